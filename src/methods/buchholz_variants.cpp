#include "methods/buchholz_variants.h"

#include <algorithm>

#include "methods/stage_rounds.h"
#include "model/base_tiebreaks.h"

namespace tiebreak {

namespace {

constexpr int MaxRemoved = 2;
// A lowest-value slot holding this has seen no value: no opponent score reaches it.
constexpr double NoLowValue = 200;

// The running sum of one stage and its slots for the lowest and the highest values; the numbers
// of slots are fixed for the loop over the rounds. A new value goes to the slot that holds the
// largest lowest (the first of equal ones) or the smallest highest value, if it passes it; the
// slots are kept apart, not in an array, so that they stay in registers.
template <int LowestCount, int HighestCount>
class TrimmedSum {
    static_assert(LowestCount >= 0 && LowestCount <= MaxRemoved && HighestCount >= 0 &&
                  HighestCount <= MaxRemoved);

  public:
    void Offer(double value) {
        sum_ += value;
        if constexpr (LowestCount == 1) {
            if (value < low0_) low0_ = value;
        } else if constexpr (LowestCount == 2) {
            if (low1_ > low0_) {
                if (value < low1_) low1_ = value;
            } else if (value < low0_) {
                low0_ = value;
            }
        }
        if constexpr (HighestCount == 1) {
            if (value > high0_) high0_ = value;
        } else if constexpr (HighestCount == 2) {
            if (high1_ < high0_) {
                if (value > high1_) high1_ = value;
            } else if (value > high0_) {
                high0_ = value;
            }
        }
    }

    // The sum minus the lowest slots, then minus the highest slots, each in slot order; an unused
    // lowest slot removes nothing.
    double Value() const {
        double value = sum_;
        if constexpr (LowestCount >= 1) value -= low0_ == NoLowValue ? 0.0 : low0_;
        if constexpr (LowestCount >= 2) value -= low1_ == NoLowValue ? 0.0 : low1_;
        if constexpr (HighestCount >= 1) value -= high0_;
        if constexpr (HighestCount >= 2) value -= high1_;
        return value;
    }

  private:
    double sum_ = 0;
    double low0_ = NoLowValue;
    double low1_ = NoLowValue;
    double high0_ = 0;
    double high1_ = 0;
};

template <int LowestCount, int HighestCount>
void CalcTrimmed(TournamentModel& m, bool average, int id) {
    const int before = BeforeStageRounds(m);
    const int rounds = m.RoundCount;
    // The value rows of players 0..MaxPlayers lie side by side in the model. Every player's values
    // are zero before the first is computed, so that a run-time error on the way leaves no value
    // of an earlier call; a player beyond the rows fails once they are.
    if (m.PlayerCount < 1) return;
    double* valuesBefore = &m.TieValue(StageBefore, id, 0);
    double* valuesAfter = &m.TieValue(StageAfter, id, 0);
    const int n = std::min<int>(m.PlayerCount, MaxPlayers);
    std::fill_n(valuesBefore + 1, n, 0.0);
    std::fill_n(valuesAfter + 1, n, 0.0);
    if (m.PlayerCount > MaxPlayers) RaiseRunTimeError("player index out of range");
    m.CheckRowRounds(rounds);
    const double* adjustedAfter = &m.AdjustedScore(StageAfter, 0);
    const double* adjustedBefore = &m.AdjustedScore(StageBefore, 0);
    // Rounds 1..split count at both stages, the rest only at the final one.
    const int split = std::clamp(before, 0, std::max(rounds, 0));
    for (int p = 1; p <= m.PlayerCount; ++p) {
        const int16_t* opponents = m.OpponentsOf(p);
        TrimmedSum<LowestCount, HighestCount> stageBefore;
        TrimmedSum<LowestCount, HighestCount> stageAfter;
        // The opponent's value of round r at the final stage, and at the before stage in `valueBefore`.
        auto valueOf = [&](int r, double* valueBefore) {
            const int opponent = opponents[r];
            if (opponent == p) {
                // One virtual opponent, computed with the full RoundCount, serves both stages.
                const double value = VirtualOpponentScore(m, p, r - 1, rounds, average);
                *valueBefore = value;
                return value;
            }
            const auto at = static_cast<size_t>(TournamentModel::PlayerIndex(opponent));
            *valueBefore = adjustedBefore[at];
            return adjustedAfter[at];
        };
        for (int r = 1; r <= split; ++r) {
            double valueBefore = 0;
            stageAfter.Offer(valueOf(r, &valueBefore));
            stageBefore.Offer(valueBefore);
        }
        for (int r = split + 1; r <= rounds; ++r) {
            double unused = 0;
            stageAfter.Offer(valueOf(r, &unused));
        }
        valuesBefore[p] = stageBefore.Value();
        valuesAfter[p] = stageAfter.Value();
    }
}

}  // namespace

void CalcTrimmedBuchholz(TournamentModel& m, bool average, int id, int lowestRemoved, int highestRemoved) {
    const int lowest = std::clamp(lowestRemoved, 0, MaxRemoved);
    const int highest = std::clamp(highestRemoved, 0, MaxRemoved);
    switch (lowest * (MaxRemoved + 1) + highest) {
        case 0:
            return CalcTrimmed<0, 0>(m, average, id);
        case 1:
            return CalcTrimmed<0, 1>(m, average, id);
        case 2:
            return CalcTrimmed<0, 2>(m, average, id);
        case 3:
            return CalcTrimmed<1, 0>(m, average, id);
        case 4:
            return CalcTrimmed<1, 1>(m, average, id);
        case 5:
            return CalcTrimmed<1, 2>(m, average, id);
        case 6:
            return CalcTrimmed<2, 0>(m, average, id);
        case 7:
            return CalcTrimmed<2, 1>(m, average, id);
        default:
            return CalcTrimmed<2, 2>(m, average, id);
    }
}

void CalcBuchholzCut1(TournamentModel& m, bool average) {
    CalcTrimmedBuchholz(m, average, 12, 1, 0);
}
void CalcBuchholzCut2(TournamentModel& m, bool average) {
    CalcTrimmedBuchholz(m, average, 13, 2, 0);
}
void CalcMedianBuchholz1(TournamentModel& m, bool average) {
    CalcTrimmedBuchholz(m, average, 14, 1, 1);
}
void CalcMedianBuchholz2(TournamentModel& m, bool average) {
    CalcTrimmedBuchholz(m, average, 15, 2, 2);
}

}  // namespace tiebreak
