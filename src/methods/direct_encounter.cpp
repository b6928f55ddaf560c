#include "methods/direct_encounter.h"

#include <array>
#include <cmath>

#include "methods/stage_rounds.h"

namespace tiebreak {

namespace {

// Per-player working arrays of one stage.
struct SameScoreState {
    std::array<double, MaxPlayers + 1> maxReachable{};
    std::array<int, MaxPlayers + 1> sameScoreCount{};
    std::array<int, MaxPlayers + 1> sameScoreGames{};

    double& MaxReachable(int p) { return maxReachable[static_cast<size_t>(p)]; }
    int& SameScoreCount(int p) { return sameScoreCount[static_cast<size_t>(p)]; }
    int& SameScoreGames(int p) { return sameScoreGames[static_cast<size_t>(p)]; }
};

// Raw points against the same-score players (win 1, draw 0.5, loss 0.01) and the most each
// player could still reach if every missing game of his score group were won.
void CountSameScorePoints(TournamentModel& m, int s, int rounds, SameScoreState& state) {
    const int n = m.PlayerCount;
    for (int p = 1; p <= n; ++p) {
        m.TieValue(s, TiebreakId::DirectEncounter, p) = 0;
        state.SameScoreCount(p) = 0;
        state.SameScoreGames(p) = 0;
        state.MaxReachable(p) = 0;
    }
    for (int a = 1; a <= n; ++a) {
        const double score = m.Score(s, a);
        for (int b = a + 1; b <= n; ++b) {
            if (m.Score(s, b) != score) continue;
            for (int r = 1; r <= rounds; ++r) {
                if (m.Opponent(r, a) != b) continue;
                switch (m.GameResult(r, a)) {
                    case ResultWin:
                        m.TieValue(s, TiebreakId::DirectEncounter, a) += 1;
                        m.TieValue(s, TiebreakId::DirectEncounter, b) += 0.01;
                        break;
                    case ResultDraw:
                        m.TieValue(s, TiebreakId::DirectEncounter, a) += 0.5;
                        m.TieValue(s, TiebreakId::DirectEncounter, b) += 0.5;
                        break;
                    case ResultLoss:
                        m.TieValue(s, TiebreakId::DirectEncounter, a) += 0.01;
                        m.TieValue(s, TiebreakId::DirectEncounter, b) += 1;
                        break;
                    default:
                        break;
                }
                ++state.SameScoreGames(a);
                ++state.SameScoreGames(b);
            }
            ++state.SameScoreCount(a);
            ++state.SameScoreCount(b);
        }
        // Every pair that contains a has been seen by now.
        state.MaxReachable(a) = RoundToTenths(m.TieValue(s, TiebreakId::DirectEncounter, a)) +
                                state.SameScoreCount(a) - state.SameScoreGames(a);
    }
}

// Sets to 0 every value that a missing game of the score group could still overturn.
void KeepDecidedValues(TournamentModel& m, int s, SameScoreState& state) {
    const int n = m.PlayerCount;
    for (int p = 1; p <= n; ++p)
        m.DirectEncounterPoints(s, p) = m.TieValue(s, TiebreakId::DirectEncounter, p);
    for (int a = 1; a <= n; ++a) {
        for (int b = a + 1; b <= n; ++b) {
            if (m.Score(s, b) != m.Score(s, a)) continue;
            const double v = RoundToTenths(m.DirectEncounterPoints(s, a));
            const double u = RoundToTenths(m.DirectEncounterPoints(s, b));
            const double ma = state.MaxReachable(a);
            const double mb = state.MaxReachable(b);
            // The ranges v..Ma and u..Mb overlap.
            if ((u <= ma && ma <= mb) || (v <= mb && mb <= ma)) {
                m.TieValue(s, TiebreakId::DirectEncounter, a) = 0;
                m.TieValue(s, TiebreakId::DirectEncounter, b) = 0;
            }
            if (v > u && v > mb && v != ma) m.TieValue(s, TiebreakId::DirectEncounter, b) = 0;
            if (v < u && u > ma && u != mb) m.TieValue(s, TiebreakId::DirectEncounter, a) = 0;
        }
    }
}

}  // namespace

double RoundToTenths(double value) {
    return std::nearbyint(value * 10) / 10;
}

void CalcDirectEncounter(TournamentModel& m) {
    SameScoreState state;
    const int limits[3] = {0, StageRoundLimit(BeforeStageRounds(m)), StageRoundLimit(m.RoundCount)};
    for (int s = StageBefore; s <= StageAfter; ++s) {
        CountSameScorePoints(m, s, limits[s], state);
        KeepDecidedValues(m, s, state);
    }
}

}  // namespace tiebreak
