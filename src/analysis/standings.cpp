#include "analysis/standings.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "methods/registry.h"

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

constexpr size_t KalveronBlockSize = 32;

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

void BuildBuchholzStanding(TournamentModel& m) {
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

void CalcSelectedTiebreaks(TournamentModel& m, MethodWorkspace& workspace, const Selection& selection) {
    for (int k = 1; k <= selection.SelectedCount; ++k) {
        const TiebreakEntry* entry = FindTiebreak(selection.SelectedTiebreaks[static_cast<size_t>(k)]);
        if (entry != nullptr && entry->compute != nullptr) entry->compute(m, workspace);
    }
}

void BuildCombinedStanding(TournamentModel& m, const Selection& selection, int s) {
    const int n = m.PlayerCount;
    for (int p = 1; p <= n; ++p) {
        m.RankList(s, ListCombined, p) = 0;
        m.DecidingTiebreak(s, p) = 0;
    }
    auto update = [&](int player, uint8_t t) {
        m.DecidingTiebreak(s, player) = LaterSelectedTiebreak(selection, m.DecidingTiebreak(s, player), t);
    };
    for (int p = 1; p <= n; ++p) {
        int k = 1;
        for (; k < p; ++k) {
            const int e = m.RankList(s, ListCombined, k);
            bool placed = false;
            bool goOn = true;
            for (int j = 1; j <= selection.SelectedCount && goOn; ++j) {
                const uint8_t t = selection.SelectedTiebreaks[static_cast<size_t>(j)];
                const double sp = m.Score(s, p);
                const double se = m.Score(s, e);
                const double vp = m.TieValue(s, t, p);
                const double ve = m.TieValue(s, t, e);
                bool beats;
                if (t == TiebreakId::Kalveron) {
                    beats = se < sp || (sp == se && ve < vp) ||
                            (vp == ve &&
                             m.TieValue(s, TiebreakId::Buchholz, e) < m.TieValue(s, TiebreakId::Buchholz, p));
                } else {
                    beats = sp > se || (sp == se && vp > ve);
                }
                update(p, t);
                update(e, t);
                if (beats) {
                    placed = true;
                    goOn = false;
                } else if (!(sp == se && vp == ve)) {
                    goOn = false;
                }
            }
            if (placed) break;
        }
        for (int j = p; j > k; --j) m.RankList(s, ListCombined, j) = m.RankList(s, ListCombined, j - 1);
        m.RankList(s, ListCombined, k) = static_cast<int16_t>(p);
    }
}

}  // namespace tiebreak
