#include "analysis/standings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "methods/registry.h"
#include "model/half_score_counts.h"

namespace tiebreak {

namespace {

// Builds a standing by insertion in player-number order: each player goes in front of the first
// listed player it beats, or into the first empty position.
template <typename Beats>
void BuildByInsertion(TournamentModel& m, int s, int list, Beats beats) {
    const int n = m.PlayerCount;
    for (int k = 1; k <= n; ++k) m.RankList(s, list, k) = 0;
    for (int p = 1; p <= n; ++p) {
        int k = 1;
        while (k < p && !beats(p, m.RankList(s, list, k))) ++k;
        for (int j = p; j > k; --j) m.RankList(s, list, j) = m.RankList(s, list, j - 1);
        m.RankList(s, list, k) = static_cast<int16_t>(p);
    }
}

struct KalveronEntry {
    double score;
    double kalveron;
    double buchholz;
    int16_t player;
};

// Whether the new entry p goes in front of the listed entry e.
bool KalveronBeats(const KalveronEntry& p, const KalveronEntry& e) {
    return (e.score <= p.score && e.kalveron < p.kalveron) ||
           (e.kalveron == p.kalveron && e.buchholz < p.buchholz);
}

constexpr size_t KalveronBlockSize = 16;

// A run of the list with bounds of its values: when the smallest score is above the new score or
// the smallest Kalveron value is not below the new one, no entry meets the first clause; when the
// new Kalveron value lies outside the block's range, none equals it. The bounds only take values
// that compare, so a value that compares with nothing never widens them.
struct KalveronBlock {
    std::vector<KalveronEntry> entries;
    double minScore = std::numeric_limits<double>::infinity();
    double minKalveron = std::numeric_limits<double>::infinity();
    double maxKalveron = -std::numeric_limits<double>::infinity();

    void Widen(const KalveronEntry& e) {
        if (e.score < minScore) minScore = e.score;
        if (e.kalveron < minKalveron) minKalveron = e.kalveron;
        if (e.kalveron > maxKalveron) maxKalveron = e.kalveron;
    }

    bool MayHoldBeaten(const KalveronEntry& p) const {
        return (minScore <= p.score && minKalveron < p.kalveron) ||
               (minKalveron <= p.kalveron && p.kalveron <= maxKalveron);
    }
};

struct KalveronList {
    std::vector<KalveronBlock> blocks;

    // Puts p in front of the first listed entry it beats, or at the end.
    void Insert(const KalveronEntry& p) {
        for (size_t b = 0; b < blocks.size(); ++b) {
            KalveronBlock& block = blocks[b];
            if (!block.MayHoldBeaten(p)) continue;
            for (size_t k = 0; k < block.entries.size(); ++k) {
                if (KalveronBeats(p, block.entries[k])) {
                    InsertInto(b, k, p);
                    return;
                }
            }
        }
        if (blocks.empty() || blocks.back().entries.size() >= KalveronBlockSize) blocks.emplace_back();
        InsertInto(blocks.size() - 1, blocks.back().entries.size(), p);
    }

  private:
    void InsertInto(size_t b, size_t k, const KalveronEntry& p) {
        KalveronBlock& block = blocks[b];
        block.entries.insert(block.entries.begin() + static_cast<std::ptrdiff_t>(k), p);
        block.Widen(p);
        if (block.entries.size() >= 2 * KalveronBlockSize) Split(b);
    }

    void Split(size_t b) {
        KalveronBlock back;
        std::vector<KalveronEntry>& entries = blocks[b].entries;
        const auto half = entries.begin() + static_cast<std::ptrdiff_t>(entries.size() / 2);
        back.entries.assign(half, entries.end());
        entries.erase(half, entries.end());
        KalveronBlock front;
        front.entries = std::move(entries);
        for (const KalveronEntry& e : front.entries) front.Widen(e);
        for (const KalveronEntry& e : back.entries) back.Widen(e);
        blocks[b] = std::move(front);
        blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(b + 1), std::move(back));
    }
};

}  // namespace

void BuildKalveronStanding(TournamentModel& m) {
    // Insertion in player-number order (the rule is not an ordering, so the insertion order
    // matters), over the list kept in blocks so that blocks without a candidate are skipped whole.
    const int n = m.PlayerCount;
    KalveronList list;
    list.blocks.reserve(static_cast<size_t>(n / KalveronBlockSize + 2));
    for (int p = 1; p <= n; ++p) {
        list.Insert({m.Score(StageAfter, p), m.TieValue(StageAfter, TiebreakId::Kalveron, p),
                     m.TieValue(StageAfter, TiebreakId::Buchholz, p), static_cast<int16_t>(p)});
    }
    int k = 0;
    for (const KalveronBlock& block : list.blocks) {
        for (const KalveronEntry& e : block.entries) m.RankList(StageAfter, ListKalveron, ++k) = e.player;
    }
}

namespace {

// Half points of a value as a count below 2^20, or -1 for any other value (quarters, negative,
// huge, NaN).
int64_t HalvesOf(double value) {
    const double halves = value * 2;
    if (!(halves >= 0 && halves < static_cast<double>(int64_t{1} << 20)) || halves != std::floor(halves))
        return -1;
    return static_cast<int64_t>(halves);
}

// The usual file has scores and Buchholz values in whole halves: then one integer per player,
// higher score first, then higher Buchholz, then lower number, sorts like the stable sort of the
// two values. False (and nothing written) when a value is not in halves.
bool BuchholzStandingByKeys(TournamentModel& m) {
    constexpr int64_t Largest = (int64_t{1} << 20) - 1;
    const int n = m.PlayerCount;
    if (n > MaxPlayers) return false;  // the checked look-ups raise the error
    std::vector<uint64_t> keys(static_cast<size_t>(std::max(n, 0)));
    const double* scores = &m.Score(StageBefore, 0);
    const double* buchholz = &m.TieValue(StageBefore, TiebreakId::Buchholz, 0);
    for (int p = 1; p <= n; ++p) {
        const int64_t score = HalvesOf(scores[p]);
        const int64_t value = HalvesOf(buchholz[p]);
        if (score < 0 || value < 0) return false;
        keys[static_cast<size_t>(p - 1)] =
            static_cast<uint64_t>((Largest - score) << 31 | (Largest - value) << 11 | p);
    }
    std::sort(keys.begin(), keys.end());
    for (int k = 1; k <= n; ++k)
        m.RankList(StageBefore, ListBuchholz, k) =
            static_cast<int16_t>(keys[static_cast<size_t>(k - 1)] & 2047);
    return true;
}

}  // namespace

void BuildBuchholzStanding(TournamentModel& m) {
    if (BuchholzStandingByKeys(m)) return;
    // Score, then Buchholz, is a strict ordering: insertion in number order is a stable sort.
    const int n = m.PlayerCount;
    struct Entry {
        double score;
        double buchholz;
        int16_t player;
    };
    std::vector<Entry> entries;
    entries.reserve(static_cast<size_t>(n));
    for (int p = 1; p <= n; ++p) {
        entries.push_back({m.Score(StageBefore, p), m.TieValue(StageBefore, TiebreakId::Buchholz, p),
                           static_cast<int16_t>(p)});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& p, const Entry& e) {
        return e.score < p.score || (e.score == p.score && e.buchholz < p.buchholz);
    });
    for (int k = 1; k <= n; ++k)
        m.RankList(StageBefore, ListBuchholz, k) = entries[static_cast<size_t>(k - 1)].player;
}

uint8_t LaterSelectedTiebreak(const Selection& selection, uint8_t current, uint8_t candidate) {
    for (int k = selection.SelectedCount; k >= 1; --k) {
        const uint8_t id = selection.SelectedTiebreaks[static_cast<size_t>(k)];
        if (id == current) return current;
        if (id == candidate) return candidate;
    }
    return 0;
}

void CalcSelectedTiebreaks(TournamentModel& m, MethodWorkspace& workspace, const Selection& selection,
                           BeforeWinbonus beforeWinbonus) {
    for (int k = 1; k <= selection.SelectedCount; ++k) {
        const uint8_t id = selection.SelectedTiebreaks[static_cast<size_t>(k)];
        if (id == TiebreakId::Winbonus && beforeWinbonus == BeforeWinbonus::InPlace) continue;
        const TiebreakEntry* entry = FindTiebreak(id);
        if (entry != nullptr && entry->compute != nullptr) entry->compute(m, workspace);
    }
}

namespace {

// The selected tiebreaks of one stage as they are consulted between two players of equal score.
// A deciding tiebreak only ever moves to the later of two ids, and is kept here as its rank:
// with the ranks of the selection the later of two ids is the one of the higher rank, so
// consulting the first j tiebreaks one by one leaves the highest rank among them, latest[j].
class EqualScoreComparison {
  public:
    EqualScoreComparison(TournamentModel& m, const Selection& selection, int s, uint8_t deciding)
        : count_(selection.SelectedCount), buchholz_(&m.TieValue(s, TiebreakId::Buchholz, 0)) {
        for (int k = 1; k <= count_; ++k)
            rank_[selection.SelectedTiebreaks[static_cast<size_t>(k)]] = static_cast<uint8_t>(k);
        // Only ids of the selection and the starting one ever stand in a player's place.
        idOfRank_[static_cast<size_t>(rank_[deciding])] = deciding;
        uint8_t latest = rank_[deciding];
        for (int j = 1; j <= count_; ++j) {
            const auto at = static_cast<size_t>(j);
            const uint8_t t = selection.SelectedTiebreaks[at];
            values_[at] = &m.TieValue(s, t, 0);
            kalveron_[at] = t == TiebreakId::Kalveron;
            hasKalveron_ |= kalveron_[at];
            idOfRank_[static_cast<size_t>(rank_[t])] = t;
            latest = std::max(latest, rank_[t]);
            latest_[at] = latest;
        }
        decidingRank_.fill(rank_[deciding]);
    }

    bool HasKalveron() const { return hasKalveron_; }

    // True when the new player p beats the listed player e of the same score; both deciding
    // tiebreaks take every tiebreak consulted. Without Kalveron in the selection (Kalveron false)
    // each tiebreak is one comparison of its values.
    template <bool Kalveron>
    bool Beats(int p, int e) {
        const auto ip = static_cast<size_t>(p);
        const auto ie = static_cast<size_t>(e);
        int j = 1;
        bool beats = false;
        for (;; ++j) {
            const auto at = static_cast<size_t>(j);
            const double vp = values_[at][ip];
            const double ve = values_[at][ie];
            beats = vp > ve;
            if constexpr (Kalveron) {
                if (kalveron_[at]) beats = ve < vp || (vp == ve && buchholz_[ie] < buchholz_[ip]);
            }
            if (beats || vp != ve || j == count_) break;
        }
        const uint8_t latest = latest_[static_cast<size_t>(j)];
        decidingRank_[ip] = std::max(decidingRank_[ip], latest);
        decidingRank_[ie] = std::max(decidingRank_[ie], latest);
        return beats;
    }

    // The deciding tiebreak of player p.
    uint8_t Deciding(int p) const { return idOfRank_[decidingRank_[static_cast<size_t>(p)]]; }

  private:
    int count_;
    const double* buchholz_;
    bool hasKalveron_ = false;
    std::array<uint8_t, 256> rank_{};  // where each id stands last in the selection, 0 if not
    std::array<uint8_t, MaxSelected + 1> idOfRank_{};
    std::array<const double*, MaxSelected + 1> values_{};
    std::array<bool, MaxSelected + 1> kalveron_{};
    std::array<uint8_t, MaxSelected + 1> latest_{};
    std::array<uint8_t, MaxPlayers + 1> decidingRank_;
};

// The players in order of score, highest first, and by number within a score, and where each
// score's players begin: group g is byScore[groupStart[g]..groupStart[g + 1] - 1], groups 0..groups - 1.
struct ScoreOrder {
    std::array<int16_t, MaxPlayers> byScore;
    std::array<int16_t, MaxPlayers + 1> groupStart;
    int groups = 0;

    void StartGroup(int at) { groupStart[static_cast<size_t>(groups++)] = static_cast<int16_t>(at); }
};

// Orders the players by score; false when a score is no number (it equals nothing, not even
// itself, and so forms no group).
bool OrderByScore(const double* score, int n, ScoreOrder& order) {
    int16_t* byScore = order.byScore.data();
    order.groups = 0;
    // Scores in whole halves are counted into place, each key one group.
    HalfScoreCounts counts;
    if (CountByHalfScore(score, n, counts)) {
        // Highest key first: each key's count becomes its first place.
        auto& first = counts.count;
        int at = 0;
        for (int key = counts.maxKey; key >= 0; --key) {
            const int players = first[static_cast<size_t>(key)];
            if (players > 0) order.StartGroup(at);
            first[static_cast<size_t>(key)] = at;
            at += players;
        }
        for (int p = 1; p <= n; ++p) byScore[first[HalfScoreKey(score[p])]++] = static_cast<int16_t>(p);
    } else {
        if (std::any_of(score + 1, score + n + 1, [](double value) { return value != value; })) return false;
        for (int p = 1; p <= n; ++p) byScore[p - 1] = static_cast<int16_t>(p);
        std::stable_sort(byScore, byScore + n, [&](int16_t a, int16_t b) { return score[a] > score[b]; });
        for (int i = 0; i < n; ++i) {
            if (i == 0 || score[byScore[i]] != score[byScore[i - 1]]) order.StartGroup(i);
        }
    }
    order.groupStart[static_cast<size_t>(order.groups)] = static_cast<int16_t>(n);
    return true;
}

constexpr int CombinedBlockSize = 16;

// A run of the combined list with bounds of its players' values. A block whose lowest score is
// above the new player's holds nobody of his score or below, and, when Kalveron comes first, one
// whose range of Kalveron values misses his holds nobody of his Kalveron value: such a block holds
// neither his place nor anybody he is compared with one tiebreak after another, and is passed
// whole. The bounds only take values that compare, so a value that compares with nothing never
// widens them.
struct CombinedBlock {
    std::array<int16_t, 2 * CombinedBlockSize> players;
    int count = 0;
    double minScore = std::numeric_limits<double>::infinity();
    double minKalveron = std::numeric_limits<double>::infinity();
    double maxKalveron = -std::numeric_limits<double>::infinity();

    void Widen(double score, double kalveron) {
        if (score < minScore) minScore = score;
        if (kalveron < minKalveron) minKalveron = kalveron;
        if (kalveron > maxKalveron) maxKalveron = kalveron;
    }
};

class CombinedList {
  public:
    CombinedList(TournamentModel& m, EqualScoreComparison& equal, bool kalveronFirst, int s)
        : equal_(equal),
          kalveronFirst_(kalveronFirst),
          score_(&m.Score(s, 0)),
          kalveron_(&m.TieValue(s, TiebreakId::Kalveron, 0)),
          buchholz_(&m.TieValue(s, TiebreakId::Buchholz, 0)) {
        blocks_.reserve(static_cast<size_t>(m.PlayerCount / CombinedBlockSize + 2));
    }

    // Puts p in front of the first listed player it beats, or at the end.
    void Insert(int p) {
        const double sp = score_[p];
        const double kp = kalveron_[p];
        for (size_t b = 0; b < blocks_.size(); ++b) {
            const CombinedBlock& block = blocks_[b];
            if (block.minScore > sp &&
                !(kalveronFirst_ && block.minKalveron <= kp && kp <= block.maxKalveron))
                continue;
            for (int k = 0; k < block.count; ++k) {
                const int e = block.players[static_cast<size_t>(k)];
                const bool beats = score_[e] == sp
                                       ? equal_.Beats<true>(p, e)
                                       : score_[e] < sp || (kalveronFirst_ && kp == kalveron_[e] &&
                                                            buchholz_[e] < buchholz_[p]);
                if (beats) {
                    InsertInto(b, k, p);
                    return;
                }
            }
        }
        if (blocks_.empty() || blocks_.back().count >= CombinedBlockSize) blocks_.emplace_back();
        InsertInto(blocks_.size() - 1, blocks_.back().count, p);
    }

    // The list from the top into order[0..].
    void CopyTo(int16_t* order) const {
        for (const CombinedBlock& block : blocks_) {
            order = std::copy_n(block.players.begin(), block.count, order);
        }
    }

  private:
    void InsertInto(size_t b, int k, int p) {
        CombinedBlock& block = blocks_[b];
        const auto at = block.players.begin() + k;
        std::copy_backward(at, block.players.begin() + block.count, block.players.begin() + block.count + 1);
        *at = static_cast<int16_t>(p);
        ++block.count;
        block.Widen(score_[p], kalveron_[p]);
        if (block.count == 2 * CombinedBlockSize) Split(b);
    }

    void Split(size_t b) {
        CombinedBlock front;
        CombinedBlock back;
        const CombinedBlock& full = blocks_[b];
        for (int k = 0; k < full.count; ++k) {
            CombinedBlock& half = k < CombinedBlockSize ? front : back;
            const int16_t p = full.players[static_cast<size_t>(k)];
            half.players[static_cast<size_t>(half.count++)] = p;
            half.Widen(score_[p], kalveron_[p]);
        }
        blocks_[b] = front;
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b + 1), back);
    }

    EqualScoreComparison& equal_;
    bool kalveronFirst_;
    const double* score_;
    const double* kalveron_;
    const double* buchholz_;
    std::vector<CombinedBlock> blocks_;
};

// The insertion when scores alone do not order the list (Kalveron first, or a score that is no
// number): every new player compared with the listed ones from the top, in blocks that are
// passed whole when they hold no candidate.
void InsertAll(TournamentModel& m, EqualScoreComparison& equal, bool kalveronFirst, int s, int16_t* order) {
    CombinedList list(m, equal, kalveronFirst, s);
    for (int p = 1; p <= m.PlayerCount; ++p) list.Insert(p);
    list.CopyTo(order);
}

// The insertion when the list stays in order of score: each score's players form their list
// among themselves, in number order.
template <bool Kalveron>
void InsertByScoreGroups(EqualScoreComparison& equal, const ScoreOrder& byScore, int16_t* order) {
    // Each group's list is linked (next[p] follows p, 0 ends the list): a player is put in place
    // without moving those after him.
    std::array<int16_t, MaxPlayers + 1> next;
    for (int g = 0; g < byScore.groups; ++g) {
        const int start = byScore.groupStart[static_cast<size_t>(g)];
        const int end = byScore.groupStart[static_cast<size_t>(g + 1)];
        int16_t head = 0;
        for (int i = start; i < end; ++i) {
            const int16_t p = byScore.byScore[static_cast<size_t>(i)];
            int16_t before = 0;
            int16_t e = head;
            while (e != 0 && !equal.Beats<Kalveron>(p, e)) {
                before = e;
                e = next[static_cast<size_t>(e)];
            }
            next[static_cast<size_t>(p)] = e;
            (before == 0 ? head : next[static_cast<size_t>(before)]) = p;
        }
        for (int i = start; i < end; ++i) {
            order[i] = head;
            head = next[static_cast<size_t>(head)];
        }
    }
}

}  // namespace

// Players are compared with the listed ones from the top. Where the scores differ, only the
// first selected tiebreak is consulted and the scores decide, but for Kalveron first, whose equal
// values let the higher Buchholz pass; that consultation gives each player the first selected
// tiebreak once for all (in a file of two or more players everyone takes part in one), so only
// players of equal score go through the tiebreaks one by one. Otherwise the list stays in order
// of score, and a new player passes the higher scores without a comparison that tells anything:
// each score's players form their list among themselves.
void BuildCombinedStanding(TournamentModel& m, const Selection& selection, int s) {
    // Every place and every deciding tiebreak of players 1..n is written below, and nothing on
    // the way can fail once the player count is known to fit the model.
    const int n = m.PlayerCount;
    if (n > MaxPlayers) RaiseRunTimeError("player index out of range");
    if (selection.SelectedCount == 0) {
        // Without a tiebreak nobody beats anybody: the number order, decided by none.
        for (int k = 1; k <= n; ++k) {
            m.RankList(s, ListCombined, k) = static_cast<int16_t>(k);
            m.DecidingTiebreak(s, k) = 0;
        }
        return;
    }
    const uint8_t first = selection.SelectedTiebreaks[1];
    EqualScoreComparison equal(m, selection, s, n >= 2 ? LaterSelectedTiebreak(selection, 0, first) : 0);
    std::array<int16_t, MaxPlayers> order;  // positions 0..n - 1 written below
    ScoreOrder byScore;
    const bool kalveronFirst = first == TiebreakId::Kalveron;
    if (kalveronFirst || !OrderByScore(&m.Score(s, 0), n, byScore)) {
        InsertAll(m, equal, kalveronFirst, s, order.data());
    } else if (equal.HasKalveron()) {
        InsertByScoreGroups<true>(equal, byScore, order.data());
    } else {
        InsertByScoreGroups<false>(equal, byScore, order.data());
    }
    for (int k = 1; k <= n; ++k) {
        m.RankList(s, ListCombined, k) = order[static_cast<size_t>(k - 1)];
        m.DecidingTiebreak(s, k) = equal.Deciding(k);
    }
}

}  // namespace tiebreak
