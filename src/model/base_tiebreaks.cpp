#include "model/base_tiebreaks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace tiebreak {

namespace {

// The win-order list: pairs (result code, opponent score) ordered by opponent score, then by
// result code; a pair whose code is 0 is a free position that a later pair may take. A round
// without an entry makes the pair (0, 0), the same as an untouched position, so only the first
// `used` positions can differ from (0, 0) and scans and shifts stop there.
struct WinOrder {
    std::array<int16_t, MaxRounds + 2> code{};
    std::array<double, MaxRounds + 2> score{};
    int size = 0;
    int used = 0;

    void Reset(int positions) {
        for (int k = 1; k <= used; ++k) {
            code[static_cast<size_t>(k)] = 0;
            score[static_cast<size_t>(k)] = 0;
        }
        size = positions;
        used = 0;
    }

    void Place(int16_t resultCode, double opponentScore) {
        const int last = std::min(used + 1, size);
        for (int k = 1; k <= last; ++k) {
            const auto slot = static_cast<size_t>(k);
            if (code[slot] == 0) {
                code[slot] = resultCode;
                score[slot] = opponentScore;
                used = std::max(used, k);
                return;
            }
            if (score[slot] > opponentScore || (score[slot] == opponentScore && code[slot] > resultCode)) {
                for (int j = last; j > k; --j) {
                    code[static_cast<size_t>(j)] = code[static_cast<size_t>(j - 1)];
                    score[static_cast<size_t>(j)] = score[static_cast<size_t>(j - 1)];
                }
                code[slot] = resultCode;
                score[slot] = opponentScore;
                used = last;
                return;
            }
        }
    }

    // Places the pairs of `count` rounds, in round order, into an order of `count` positions.
    void PlaceAll(const int16_t* codes, const double* scores, int count) {
        Reset(count);
        if (PlaceByRank(codes, scores, count)) return;
        for (int r = 1; r <= count; ++r) Place(codes[r], scores[r]);
    }

    // Without a round that lacks a result code there is never a free position, and each pair is
    // inserted after every pair that is not greater: the order is the one by (opponent score,
    // result code), which sorting integer keys of doubled score and code gives (equal keys hold
    // equal codes, so their order among themselves shows nowhere). Other scores and codes are
    // left to the placing itself.
    bool PlaceByRank(const int16_t* codes, const double* scores, int count) {
        constexpr double KeyScoreLimit = 1099511627776.0;   // 2^40: the key stays within 64 bits
        constexpr int64_t kNarrowLimit = int64_t{1} << 25;  // x 32 + 24 stays within 32 bits
        std::array<int64_t, MaxRounds + 2> key;             // positions 1..count written below
        // Every round is keyed, and whether all could be is known at the end: the pairs follow no
        // pattern an early exit could learn.
        bool keyed = true;
        bool narrow = true;
        for (int r = 1; r <= count; ++r) {
            const int16_t c = codes[r];
            const double doubled = 2 * scores[r];
            const bool inRange = (static_cast<unsigned>(c - ResultLoss) <= ResultWin - ResultLoss) &
                                 (std::fabs(doubled) < KeyScoreLimit);
            // Within the limit the conversion is exact for whole numbers and drops any fraction;
            // out of it nothing is converted.
            const double convertible = inRange ? doubled : 0;
            const auto whole = static_cast<int64_t>(convertible);
            keyed &= inRange & (static_cast<double>(whole) == doubled);
            const int64_t k = whole * 4 + c;
            narrow &= (k > -kNarrowLimit) & (k < kNarrowLimit);
            key[static_cast<size_t>(r)] = k;
        }
        if (!keyed) return false;
        // Only the codes are read from a finished order; the scores matter only while pairs are
        // placed one by one, so they stay as Reset left them.
        if (count <= kRankedRounds) {
            if (narrow) {
                PlaceDistinct<int32_t>(key.data(), count);
            } else {
                PlaceDistinct<int64_t>(key.data(), count);
            }
        } else {
            std::sort(key.begin() + 1, key.begin() + 1 + count);
            for (int k = 1; k <= count; ++k)
                code[static_cast<size_t>(k)] = static_cast<int16_t>(key[static_cast<size_t>(k)] & 3);
        }
        used = count;
        return true;
    }

    // Up to this many rounds the keys are placed by counting, without the mispredicted branches
    // of a sort.
    static constexpr int kRankedRounds = 24;

    // Key r goes to the position after every smaller key and every equal key of an earlier
    // round: the sorted order, in which equal keys, holding equal codes, are interchangeable.
    // With the round appended below the key's bits every key is distinct, and the position is one
    // count of smaller keys. Keys of ordinary scores fit 32 bits that way, which lets the counting
    // go several keys at a time.
    template <typename Key>
    void PlaceDistinct(const int64_t* key, int count) {
        if (count <= 8) {
            PlaceDistinctIn<Key, 8>(key, count);
        } else if (count <= 12) {
            PlaceDistinctIn<Key, 12>(key, count);
        } else if (count <= 16) {
            PlaceDistinctIn<Key, 16>(key, count);
        } else {
            PlaceDistinctIn<Key, kRankedRounds>(key, count);
        }
    }

    // The counts go over a fixed number of keys, those beyond `count` the largest key there is,
    // which is smaller than none: each key of the row is compared with all at once, in a loop of
    // known length that runs several keys at a time.
    template <typename Key, int Width>
    void PlaceDistinctIn(const int64_t* key, int count) {
        std::array<Key, Width> distinct;
        distinct.fill(std::numeric_limits<Key>::max());
        for (int r = 1; r <= count; ++r)
            distinct[static_cast<size_t>(r - 1)] = static_cast<Key>(key[r] * 32 + r);
        std::array<Key, Width> smaller{};  // per key, the keys smaller than it
        for (int j = 0; j < count; ++j) {
            const Key other = distinct[static_cast<size_t>(j)];
            for (size_t r = 0; r < Width; ++r) smaller[r] += distinct[r] > other ? 1 : 0;
        }
        for (int r = 1; r <= count; ++r) {
            const auto rank = static_cast<size_t>(smaller[static_cast<size_t>(r - 1)]) + 1;
            code[rank] = static_cast<int16_t>(key[r] & 3);
        }
    }

    // The same order from the opponents' score keys (ScoreKeys) of one player's row: false, with
    // nothing placed, when a round has no result code, an opponent outside the keyed players or
    // one whose score has no key, or the row is too long to be counted; the caller then places
    // the pairs themselves.
    bool PlaceByScoreKeys(const int16_t* results, const int16_t* opponents, const int32_t* scoreKeys,
                          int players, int count) {
        if (count > kRankedRounds) return false;
        std::array<int64_t, kRankedRounds + 1> key;  // positions 1..count written below
        bool keyed = true;
        for (int r = 1; r <= count; ++r) {
            const int c = results[r];
            const int o = opponents[r];
            const bool known = static_cast<unsigned>(o) <= static_cast<unsigned>(players);
            const int32_t scoreKey = scoreKeys[known ? o : 0];
            keyed &= known & (scoreKey != kNoScoreKey) &
                     (static_cast<unsigned>(c - ResultLoss) <= ResultWin - ResultLoss);
            key[static_cast<size_t>(r)] = int64_t{scoreKey} * 4 + c;
        }
        if (!keyed) return false;
        Reset(count);
        PlaceDistinct<int32_t>(key.data(), count);
        used = count;
        return true;
    }

    // The key of a score that has none: a fraction, or too far from zero for a narrow key.
    static constexpr int32_t kNoScoreKey = std::numeric_limits<int32_t>::min();

    // The sum of the positions that hold a win.
    int WinPositionSum() const {
        int sum = 0;
        for (int k = 1; k <= used; ++k) {
            if (code[static_cast<size_t>(k)] == ResultWin) sum += k;
        }
        return sum;
    }
};

// The doubled scores of players 0..PlayerCount at stage s as narrow keys, the same as the keys of
// the placing by rank: whole numbers of doubled score below 2^22 in size (times 4 plus a code and
// times 32 plus a round they stay within 32 bits), else kNoScoreKey.
std::vector<int32_t> ScoreKeys(const TournamentModel& m, int s) {
    constexpr double kLimit = 4194304.0;  // 2^22
    std::vector<int32_t> keys(static_cast<size_t>(std::max<int>(m.PlayerCount, 0)) + 1);
    for (int p = 0; p <= m.PlayerCount; ++p) {
        const double doubled = 2 * m.AdjustedScore(s, p);
        const bool inRange = std::fabs(doubled) < kLimit;
        const auto whole = static_cast<int32_t>(inRange ? doubled : 0);
        keys[static_cast<size_t>(p)] =
            inRange && static_cast<double>(whole) == doubled ? whole : WinOrder::kNoScoreKey;
    }
    return keys;
}

}  // namespace

double VirtualOpponentScore(const TournamentModel& m, int player, int roundsBefore, int totalRounds,
                            bool useAverage) {
    const int n = roundsBefore;
    if (useAverage) {
        double sum = 0;
        int count = 0;
        const double own = m.Score(StageAfter, player);
        for (int j = 1; j <= m.PlayerCount; ++j) {
            if (j == player || m.Score(StageAfter, j) != own || m.Opponent(n + 1, j) == j) continue;
            sum += m.Score(StageAfter, m.Opponent(n + 1, j));
            ++count;
        }
        if (count > 0) {
            const double average = sum / count;
            if (average != 0) return average;
        }
    }
    // The checked look-up of round n + 1 fails for every n whose rounds 1..n leave the row.
    const int16_t result = m.GameResult(n + 1, player);
    const int16_t* results = m.ResultsOf(player);
    double s = 0;
    for (int r = 1; r <= n; ++r) s += ResultPoints(results[r]);
    double start = s;
    if (result == ResultLoss) start = s + 1;
    if (result == ResultDraw) start = s + 0.5;
    return start + 0.5 * (totalRounds - n - 1);
}

void CalcBuchholzAndBerger(TournamentModel& m) {
    const int before = BeforeStageRounds(m);
    const int rounds = m.RoundCount;
    m.CheckRowRounds(rounds);
    const double* adjustedAfter = &m.AdjustedScore(StageAfter, 0);
    const double* adjustedBefore = &m.AdjustedScore(StageBefore, 0);
    // Rounds 1..split count at both stages, the rest only at the final one.
    const int split = std::clamp(before, 0, std::max(rounds, 0));
    // The value rows of players 0..MaxPlayers lie side by side in the model; a player beyond them
    // fails at his rows of rounds below, before any value of his is read.
    double* buchholzAfterRow = &m.TieValue(StageAfter, TiebreakId::Buchholz, 0);
    double* buchholzBeforeRow = &m.TieValue(StageBefore, TiebreakId::Buchholz, 0);
    double* bergerAfterRow = &m.TieValue(StageAfter, TiebreakId::Berger, 0);
    double* bergerBeforeRow = &m.TieValue(StageBefore, TiebreakId::Berger, 0);
    for (int p = 1; p <= m.PlayerCount; ++p) {
        const int16_t* opponents = m.OpponentsOf(p);
        const int16_t* results = m.ResultsOf(p);
        // The sums grow in round order from the values the model holds, as the entries would.
        double buchholzAfter = buchholzAfterRow[p];
        double buchholzBefore = buchholzBeforeRow[p];
        double bergerAfter = bergerAfterRow[p];
        double bergerBefore = bergerBeforeRow[p];
        // The opponent's score of round r at both stages; an unplayed round counts the virtual
        // opponent, one value for both stages.
        auto opponentScores = [&](int r, double& after, double& beforeScore) {
            const int o = opponents[r];
            if (o == p) {
                after = VirtualOpponentScore(m, p, r - 1, rounds, m.UnplayedAverage);
                beforeScore = after;
            } else {
                const auto at = static_cast<size_t>(TournamentModel::PlayerIndex(o));
                after = adjustedAfter[at];
                beforeScore = adjustedBefore[at];
            }
        };
        for (int r = 1; r <= split; ++r) {
            double after = 0;
            double beforeScore = 0;
            opponentScores(r, after, beforeScore);
            buchholzAfter += after;
            buchholzBefore += beforeScore;
            if (results[r] == ResultWin) {
                bergerAfter += after;
                bergerBefore += beforeScore;
            } else if (results[r] == ResultDraw) {
                bergerAfter += after / 2;
                bergerBefore += beforeScore / 2;
            }
        }
        for (int r = split + 1; r <= rounds; ++r) {
            double after = 0;
            double beforeScore = 0;
            opponentScores(r, after, beforeScore);
            buchholzAfter += after;
            if (results[r] == ResultWin) {
                bergerAfter += after;
            } else if (results[r] == ResultDraw) {
                bergerAfter += after / 2;
            }
        }
        buchholzAfterRow[p] = buchholzAfter;
        buchholzBeforeRow[p] = buchholzBefore;
        bergerAfterRow[p] = bergerAfter;
        bergerBeforeRow[p] = bergerBefore;
    }
}

void CalcWinbonusFinal(TournamentModel& m) {
    WinOrder order;
    std::array<int16_t, MaxRounds + 2> codes;  // rounds 1..RoundCount written for each player
    std::array<double, MaxRounds + 2> scores;
    const int rounds = m.RoundCount;
    m.CheckRowRounds(rounds);
    const std::vector<int32_t> scoreKeys = ScoreKeys(m, StageAfter);
    for (int p = 1; p <= m.PlayerCount; ++p) {
        const int16_t* results = m.ResultsOf(p);
        const int16_t* opponents = m.OpponentsOf(p);
        if (!order.PlaceByScoreKeys(results, opponents, scoreKeys.data(), m.PlayerCount, rounds)) {
            for (int r = 1; r <= rounds; ++r) {
                codes[static_cast<size_t>(r)] = results[r];
                scores[static_cast<size_t>(r)] = m.AdjustedScore(StageAfter, opponents[r]);
            }
            order.PlaceAll(codes.data(), scores.data(), rounds);
        }
        // The result signs in the order's sequence, free positions left out; by table, as the
        // codes follow no pattern a branch could learn.
        constexpr std::array<char, 4> kSign = {' ', '0', '\xBD', '1'};
        std::array<char, MaxRounds + 1> sorted;
        size_t length = 0;
        for (int k = 1; k <= order.used; ++k) {
            const auto code = static_cast<unsigned>(order.code[static_cast<size_t>(k)]);
            const bool shown = code - ResultLoss <= static_cast<unsigned>(ResultWin - ResultLoss);
            sorted[length] = kSign[code & 3];
            length += shown ? 1 : 0;
        }
        m.SortedResultText[static_cast<size_t>(p)].append(sorted.data(), length);
        const double value = order.WinPositionSum() / 100.0;
        m.TieValue(StageAfter, TiebreakId::Winbonus, p) = value;
        m.TieValue(StageAfter, TiebreakId::Kalveron, p) = value;
    }
}

void CheckKalveronDivisor(const TournamentModel& m) {
    if (m.PlayerCount > 0 && m.RoundCount == 0) RaiseRunTimeError("division by zero");
}

void CalcKalveronFinal(TournamentModel& m) {
    CheckKalveronDivisor(m);
    for (int p = 1; p <= m.PlayerCount; ++p) {
        const double increment =
            (2 * m.TieValue(StageAfter, TiebreakId::Buchholz, p) +
             m.TieValue(StageAfter, TiebreakId::Berger, p) + 12 * m.RoundCount * m.Score(StageAfter, p)) /
            m.RoundCount;
        m.TieValue(StageAfter, TiebreakId::Kalveron, p) += increment;
    }
}

namespace {

// The before stage's Winbonus of player p, in an order that the caller may reuse for the next
// player.
double WinbonusBeforeIn(WinOrder& order, const TournamentModel& m, int p) {
    std::array<int16_t, MaxRounds + 2> codes;  // rounds 1..before written
    std::array<double, MaxRounds + 2> scores;
    const int before = std::max(BeforeStageRounds(m), 0);
    m.CheckRowRounds(before);
    const int16_t* results = m.ResultsOf(p);
    const int16_t* opponents = m.OpponentsOf(p);
    for (int r = 1; r <= before; ++r) {
        codes[static_cast<size_t>(r)] = results[r];
        scores[static_cast<size_t>(r)] = m.AdjustedScore(StageBefore, opponents[r]);
    }
    order.PlaceAll(codes.data(), scores.data(), before);
    return order.WinPositionSum() / 100.0;
}

}  // namespace

double WinbonusBefore(const TournamentModel& m, int p) {
    WinOrder order;
    return WinbonusBeforeIn(order, m, p);
}

namespace {

// The before stage's Winbonus of player p from the before stage's score keys.
double WinbonusBeforeByKeys(const TournamentModel& m, WinOrder& order, const std::vector<int32_t>& scoreKeys,
                            int p, int before) {
    return order.PlaceByScoreKeys(m.ResultsOf(p), m.OpponentsOf(p), scoreKeys.data(), m.PlayerCount, before)
               ? order.WinPositionSum() / 100.0
               : WinbonusBeforeIn(order, m, p);
}

// The before stage's Winbonus of player p and its Kalveron part.
void StoreWinbonusBefore(TournamentModel& m, WinOrder& order, const std::vector<int32_t>& scoreKeys, int p,
                         int before) {
    const double value = WinbonusBeforeByKeys(m, order, scoreKeys, p, before);
    m.TieValue(StageBefore, TiebreakId::Winbonus, p) = value;
    m.TieValue(StageBefore, TiebreakId::Kalveron, p) = value;
}

}  // namespace

void CalcWinbonusBefore(TournamentModel& m) {
    WinOrder order;
    const int before = std::max(BeforeStageRounds(m), 0);
    m.CheckRowRounds(before);
    const std::vector<int32_t> scoreKeys = ScoreKeys(m, StageBefore);
    for (int p = 1; p <= m.PlayerCount; ++p) StoreWinbonusBefore(m, order, scoreKeys, p, before);
}

void CalcWinbonusBeforeOnly(TournamentModel& m) {
    WinOrder order;
    const int before = std::max(BeforeStageRounds(m), 0);
    m.CheckRowRounds(before);
    const std::vector<int32_t> scoreKeys = ScoreKeys(m, StageBefore);
    for (int p = 1; p <= m.PlayerCount; ++p)
        m.TieValue(StageBefore, TiebreakId::Winbonus, p) =
            WinbonusBeforeByKeys(m, order, scoreKeys, p, before);
}

void CalcKalveronBefore(TournamentModel& m) {
    CheckKalveronDivisor(m);
    for (int p = 1; p <= m.PlayerCount; ++p) {
        const double increment = (2 * m.TieValue(StageBefore, TiebreakId::Buchholz, p) +
                                  m.TieValue(StageBefore, TiebreakId::Berger, p)) /
                                     m.RoundCount +
                                 12 * m.Score(StageBefore, p);
        m.TieValue(StageBefore, TiebreakId::Kalveron, p) += increment;
    }
}

namespace {

// Progressive of player p at both stages, the before stage ending with round `before`. Counted in
// halves: every running score and every sum of them is a whole number of halves far below 2^53,
// so the sums in doubles would be exact and the same.
void ProgressiveOf(TournamentModel& m, int p, int before) {
    const int16_t* results = m.ResultsOf(p);
    int running = 0;
    int sum = 0;
    for (int r = 1; r <= m.RoundCount; ++r) {
        const int16_t result = results[r];
        running += (result == ResultWin ? 2 : 0) + (result == ResultDraw ? 1 : 0);
        sum += running;
        if (r == before) m.TieValue(StageBefore, TiebreakId::Progressive, p) = sum * 0.5;
    }
    m.TieValue(StageAfter, TiebreakId::Progressive, p) = sum * 0.5;
}

}  // namespace

void CalcProgressive(TournamentModel& m) {
    const int before = BeforeStageRounds(m);
    m.CheckRowRounds(m.RoundCount);
    for (int p = 1; p <= m.PlayerCount; ++p) ProgressiveOf(m, p, before);
}

void CalcWinbonusBeforeAndProgressive(TournamentModel& m) {
    WinOrder order;
    const int before = BeforeStageRounds(m);
    const int winBefore = std::max(before, 0);
    m.CheckRowRounds(winBefore);
    m.CheckRowRounds(m.RoundCount);
    const std::vector<int32_t> scoreKeys = ScoreKeys(m, StageBefore);
    for (int p = 1; p <= m.PlayerCount; ++p) {
        StoreWinbonusBefore(m, order, scoreKeys, p, winBefore);
        ProgressiveOf(m, p, before);
    }
}

}  // namespace tiebreak
