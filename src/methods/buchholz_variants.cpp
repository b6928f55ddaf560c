#include "methods/buchholz_variants.h"

#include <algorithm>
#include <array>

#include "methods/stage_rounds.h"
#include "model/base_tiebreaks.h"

namespace tiebreak {

namespace {

constexpr int MaxRemoved = 2;
// A lowest-value slot holding this has seen no value: no opponent score reaches it.
constexpr double NoLowValue = 200;

// The running sum of one stage and its slots for the lowest and the highest values.
class TrimmedSum {
  public:
    TrimmedSum(int lowest, int highest)
        : lowestCount_(std::clamp(lowest, 0, MaxRemoved)), highestCount_(std::clamp(highest, 0, MaxRemoved)) {
        lowest_.fill(NoLowValue);
        highest_.fill(0);
    }

    void Offer(double value) {
        sum_ += value;
        if (lowestCount_ > 0) {
            int largest = 0;
            for (int k = 1; k < lowestCount_; ++k) {
                if (lowest_[Slot(k)] > lowest_[Slot(largest)]) largest = k;
            }
            if (value < lowest_[Slot(largest)]) lowest_[Slot(largest)] = value;
        }
        if (highestCount_ > 0) {
            int smallest = 0;
            for (int k = 1; k < highestCount_; ++k) {
                if (highest_[Slot(k)] < highest_[Slot(smallest)]) smallest = k;
            }
            if (value > highest_[Slot(smallest)]) highest_[Slot(smallest)] = value;
        }
    }

    // The sum minus the lowest slots, then minus the highest slots; an unused lowest slot
    // removes nothing.
    double Value() const {
        double value = sum_;
        for (int k = 0; k < lowestCount_; ++k) {
            const double low = lowest_[Slot(k)];
            value -= low == NoLowValue ? 0.0 : low;
        }
        for (int k = 0; k < highestCount_; ++k) value -= highest_[Slot(k)];
        return value;
    }

  private:
    static size_t Slot(int k) { return static_cast<size_t>(k); }

    int lowestCount_;
    int highestCount_;
    double sum_ = 0;
    std::array<double, MaxRemoved> lowest_{};
    std::array<double, MaxRemoved> highest_{};
};

}  // namespace

void CalcTrimmedBuchholz(TournamentModel& m, bool average, int id, int lowestRemoved, int highestRemoved) {
    const int before = BeforeStageRounds(m);
    for (int p = 1; p <= m.PlayerCount; ++p) {
        m.TieValue(StageBefore, id, p) = 0;
        m.TieValue(StageAfter, id, p) = 0;
    }
    for (int p = 1; p <= m.PlayerCount; ++p) {
        TrimmedSum stageBefore(lowestRemoved, highestRemoved);
        TrimmedSum stageAfter(lowestRemoved, highestRemoved);
        for (int r = 1; r <= m.RoundCount; ++r) {
            const int opponent = m.Opponent(r, p);
            double valueBefore = 0;
            double valueAfter = 0;
            if (opponent == p) {
                // One virtual opponent, computed with the full RoundCount, serves both stages.
                valueAfter = VirtualOpponentScore(m, p, r - 1, m.RoundCount, average);
                valueBefore = valueAfter;
            } else {
                valueAfter = m.AdjustedScore(StageAfter, opponent);
                valueBefore = m.AdjustedScore(StageBefore, opponent);
            }
            stageAfter.Offer(valueAfter);
            if (r <= before) stageBefore.Offer(valueBefore);
        }
        m.TieValue(StageBefore, id, p) = stageBefore.Value();
        m.TieValue(StageAfter, id, p) = stageAfter.Value();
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
