#include "methods/counting_methods.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "methods/stage_rounds.h"
#include "model/base_tiebreaks.h"

namespace tiebreak {

namespace {

// A lowest counted rating holding this has seen no rating yet.
constexpr int NoLowestRating = 20000;

// A row of up to this many rounds is counted over a fixed block of entries, whatever its length.
constexpr int CountBlock = 16;
static_assert(CountBlock <= MaxRounds, "the block lies within a row");

// Which entries of rounds 1..CountBlock a stage takes: all ones for rounds 1..last, else zero.
using BlockMask = std::array<int16_t, CountBlock>;

BlockMask RoundsUpTo(int last) {
    BlockMask mask{};
    for (int r = 1; r <= CountBlock; ++r)
        mask[static_cast<size_t>(r - 1)] = r <= last ? int16_t{-1} : int16_t{0};
    return mask;
}

// The count of `code` in the rounds of a row of at most CountBlock rounds that `mask` takes.
// Every entry of rounds 1..CountBlock is looked at, and those the mask leaves out (past the
// stage's last round, holding anything) count nothing: a loop of known length without a branch,
// in 16-bit lanes, which the compiler runs eight entries at a time.
int CountInBlock(const int16_t* row, int16_t code, const BlockMask& mask) {
    int16_t count = 0;
    for (int r = 1; r <= CountBlock; ++r) {
        const auto hit = static_cast<int16_t>(row[r] == code ? 1 : 0);
        count = static_cast<int16_t>(count + (hit & mask[static_cast<size_t>(r - 1)]));
    }
    return count;
}

// Counts the rounds whose entry in the player's row (`rowOf`) is `code`; stage 1 takes the count at
// the last before-stage round and is left as it is when no round is that one. Whole counts far
// below 2^53 are the same doubles as sums of ones.
template <typename RowOf>
void CalcRoundCount(TournamentModel& m, int id, RowOf rowOf, int16_t code) {
    const int before = BeforeStageRounds(m);
    const int rounds = m.RoundCount;
    m.CheckRowRounds(rounds);
    const bool writesBefore = before >= 1 && before <= rounds;
    const BlockMask roundsMask = RoundsUpTo(rounds);
    const BlockMask beforeMask = RoundsUpTo(before);
    for (int p = 1; p <= m.PlayerCount; ++p) {
        const int16_t* row = rowOf(p);
        int count = 0;
        int countBefore = 0;
        if (rounds <= CountBlock) {
            // The count at the cut is the literal one when the cut is one of the rounds; it is
            // not stored otherwise.
            count = CountInBlock(row, code, roundsMask);
            countBefore = CountInBlock(row, code, beforeMask);
        } else {
            // One loop that notes the count at the cut.
            for (int r = 1; r <= rounds; ++r) {
                count += row[r] == code ? 1 : 0;
                if (r == before) countBefore = count;
            }
        }
        if (writesBefore) m.TieValue(StageBefore, id, p) = countBefore;
        m.TieValue(StageAfter, id, p) = count;
    }
}

// The running average of the rated opponents; with `cutLowest` the lowest rating is left out
// once there are two or more. Nothing is written while no rated opponent was met.
void CalcRatingAverage(TournamentModel& m, int id, bool cutLowest) {
    const int before = BeforeStageRounds(m);
    for (int p = 1; p <= m.PlayerCount; ++p) {
        int count = 0;
        double sum = 0;
        int lowest = NoLowestRating;
        auto average = [&]() {
            if (cutLowest && lowest < NoLowestRating && count > 1) return (sum - lowest) / (count - 1);
            return sum / count;
        };
        for (int r = 1; r <= m.RoundCount; ++r) {
            const int q = m.Opponent(r, p);
            if (q != p && m.Rating(q) > 0) {
                ++count;
                sum += m.Rating(q);
                if (m.Rating(q) < lowest) lowest = m.Rating(q);
            }
            if (r == before && count > 0) m.TieValue(StageBefore, id, p) = average();
        }
        if (count > 0) m.TieValue(StageAfter, id, p) = average();
    }
}

// Pass 2 of Smerdon for one stage: each player's win count plus 0.2 of the win count of every
// opponent he beat, read from the plain counts before any result is stored.
void AddSmerdonBonus(TournamentModel& m, int s, int rounds) {
    std::array<double, MaxPlayers + 1> result{};
    for (int p = 1; p <= m.PlayerCount; ++p) {
        double value = m.TieValue(s, TiebreakId::Smerdon, p);
        for (int r = 1; r <= rounds; ++r) {
            if (m.GameResult(r, p) == ResultWin)
                value += 0.2 * m.TieValue(s, TiebreakId::Smerdon, m.Opponent(r, p));
        }
        result[static_cast<size_t>(p)] = RoundToFifteenDigits(value);
    }
    for (int p = 1; p <= m.PlayerCount; ++p)
        m.TieValue(s, TiebreakId::Smerdon, p) = result[static_cast<size_t>(p)];
}

}  // namespace

namespace {

// A value within a hundredth of a unit of the 15th significant digit of a multiple of 0.2 (N / 5,
// below 10^13) rounds to the digits of N / 5, also when it lies just below N / 5's decade, so
// its rounding is the double nearest N / 5, which the division gives. Smerdon's values are such
// sums of fifths. Zero when the value is not one.
double NearestFifth(double value) {
    if (!(value >= 0.1 && value < 1e13)) return 0;
    const double fifths = std::nearbyint(value * 5);
    const double candidate = fifths / 5;
    if (candidate < 0.2) return 0;
    // A hundredth of the unit of the 15th digit in the candidate's decade 10^e: 10^(e - 16).
    double tolerance = 1e-17;
    for (double decade = 1; decade <= candidate; decade *= 10) tolerance *= 10;
    return std::fabs(value - candidate) < tolerance ? candidate : 0;
}

}  // namespace

double RoundToFifteenDigits(double value) {
    const double fifth = NearestFifth(value);
    return fifth != 0 ? fifth : RoundToFifteenDigitsByText(value);
}

double RoundToFifteenDigitsByText(double value) {
    std::array<char, 64> text{};
    const auto written =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific, 14);
    double rounded = value;
    std::from_chars(text.data(), written.ptr, rounded);
    return rounded;
}

void CalcMostWins(TournamentModel& m) {
    CalcRoundCount(
        m, TiebreakId::MostWins, [&m](int p) { return m.ResultsOf(p); }, ResultWin);
}

void CalcMostBlacks(TournamentModel& m) {
    CalcRoundCount(
        m, TiebreakId::MostBlacks, [&m](int p) { return m.ColorsOf(p); }, ColorBlack);
}

void CalcKoya(TournamentModel& m) {
    const int before = BeforeStageRounds(m);
    const int n = m.PlayerCount;
    // Whether a player's score reaches half of each stage's rounds (bit 0 before, bit 1 final),
    // once per player instead of once per game against him. Only entries 0..n are written and
    // read; any other opponent is looked up in the model, which raises its run-time error.
    std::array<uint8_t, MaxPlayers + 1> reaches;
    auto reachesOf = [&m, before](int q) {
        return static_cast<uint8_t>((m.AdjustedScore(StageBefore, q) * 2 >= before ? 1 : 0) |
                                    (m.AdjustedScore(StageAfter, q) * 2 >= m.RoundCount ? 2 : 0));
    };
    const int keyed = std::min(n, MaxPlayers);
    for (int q = 0; q <= keyed; ++q) reaches[static_cast<size_t>(q)] = reachesOf(q);
    for (int p = 1; p <= n; ++p) {
        const int16_t* opponents = m.OpponentsOf(p);
        const int16_t* results = m.ResultsOf(p);
        double valueBefore = 0;
        double valueAfter = 0;
        for (int r = 1; r <= m.RoundCount; ++r) {
            // Rounds past the row go through the checked look-up and its error.
            const int q = r <= MaxRounds ? opponents[r] : m.Opponent(r, p);
            const double points = ResultPoints(results[r]);
            const uint8_t flags = static_cast<unsigned>(q) <= static_cast<unsigned>(keyed)
                                      ? reaches[static_cast<size_t>(q)]
                                      : reachesOf(q);
            if ((flags & 1) != 0) valueBefore += points;
            if ((flags & 2) != 0) valueAfter += points;
            if (r == before) m.TieValue(StageBefore, TiebreakId::Koya, p) = valueBefore;
        }
        m.TieValue(StageAfter, TiebreakId::Koya, p) = valueAfter;
    }
}

void CalcAverageRating(TournamentModel& m) {
    CalcRatingAverage(m, TiebreakId::AverageRating, false);
}

void CalcAverageRatingCut1(TournamentModel& m) {
    CalcRatingAverage(m, TiebreakId::AverageRatingCut1, true);
}

void CalcSmerdon(TournamentModel& m) {
    CalcRoundCount(
        m, TiebreakId::Smerdon, [&m](int p) { return m.ResultsOf(p); }, ResultWin);
    AddSmerdonBonus(m, StageBefore, StageRoundLimit(BeforeStageRounds(m)));
    AddSmerdonBonus(m, StageAfter, StageRoundLimit(m.RoundCount));
}

void CalcWinbonus(TournamentModel& m) {
    CalcWinbonusBeforeOnly(m);
}

}  // namespace tiebreak
