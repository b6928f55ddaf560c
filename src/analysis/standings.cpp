#include "analysis/standings.h"

#include <algorithm>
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

}  // namespace

void BuildKalveronStanding(TournamentModel& m) {
    // Literal insertion (the rule is not an ordering, so the insertion order matters), on
    // contiguous copies of the values kept in list order so that the scan runs over plain arrays.
    const int n = m.PlayerCount;
    std::vector<double> score, kalveron, buchholz;
    std::vector<int16_t> player;
    score.reserve(static_cast<size_t>(n));
    kalveron.reserve(static_cast<size_t>(n));
    buchholz.reserve(static_cast<size_t>(n));
    player.reserve(static_cast<size_t>(n));
    for (int p = 1; p <= n; ++p) {
        const double sp = m.Score(StageAfter, p);
        const double kp = m.TieValue(StageAfter, TiebreakId::Kalveron, p);
        const double bp = m.TieValue(StageAfter, TiebreakId::Buchholz, p);
        size_t k = 0;
        const size_t listed = player.size();
        while (k < listed &&
               !((score[k] <= sp && kalveron[k] < kp) || (kalveron[k] == kp && buchholz[k] < bp)))
            ++k;
        const auto at = static_cast<std::ptrdiff_t>(k);
        score.insert(score.begin() + at, sp);
        kalveron.insert(kalveron.begin() + at, kp);
        buchholz.insert(buchholz.begin() + at, bp);
        player.insert(player.begin() + at, static_cast<int16_t>(p));
    }
    for (int k = 1; k <= n; ++k) m.RankList(StageAfter, ListKalveron, k) = player[static_cast<size_t>(k - 1)];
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
