#include "methods/opponent_sums.h"

#include "methods/stage_rounds.h"

namespace tiebreak {

namespace {

constexpr int IdBerger = 5;
constexpr int IdBuchholz = 11;
constexpr int IdSumOfOpponentsBuchholz = 16;
constexpr int IdRincewind1 = 18;
constexpr int IdKalveron2 = 19;
constexpr int IdPepechuy = 22;

// Wins and draws weighted by the opponent's value `sourceId` times his score; the stage-1 value
// is taken at round RoundCount - RoundsToCut only, so it stays as it is when no round is that one.
void CalcWeightedResults(TournamentModel& m, int sourceId, int id) {
    const int before = BeforeStageRounds(m);
    for (int p = 1; p <= m.PlayerCount; ++p) {
        double sumBefore = 0;
        double sumAfter = 0;
        for (int r = 1; r <= m.RoundCount; ++r) {
            const int q = m.Opponent(r, p);
            const int16_t result = m.GameResult(r, p);
            if (result == ResultWin) {
                sumAfter += m.TieValue(StageAfter, sourceId, q) * m.Score(StageAfter, q);
                sumBefore += m.TieValue(StageBefore, sourceId, q) * m.Score(StageBefore, q);
            } else if (result == ResultDraw) {
                sumAfter += m.TieValue(StageAfter, sourceId, q) * m.Score(StageAfter, q) * 0.25;
                sumBefore += m.TieValue(StageBefore, sourceId, q) * m.Score(StageBefore, q) * 0.25;
            }
            if (r == before) m.TieValue(StageBefore, id, p) = sumBefore * 4 / 25;
        }
        m.TieValue(StageAfter, id, p) = sumAfter * 4 / 25;
    }
}

}  // namespace

void CalcSumOfOpponentsBuchholz(TournamentModel& m) {
    for (int p = 1; p <= m.PlayerCount; ++p) {
        m.TieValue(StageBefore, IdSumOfOpponentsBuchholz, p) = 0;
        m.TieValue(StageAfter, IdSumOfOpponentsBuchholz, p) = 0;
    }
    const int limits[3] = {0, StageRoundLimit(BeforeStageRounds(m)), StageRoundLimit(m.RoundCount)};
    for (int s = StageBefore; s <= StageAfter; ++s) {
        for (int p = 1; p <= m.PlayerCount; ++p) {
            for (int r = 1; r <= limits[s]; ++r) {
                m.TieValue(s, IdSumOfOpponentsBuchholz, p) += m.TieValue(s, IdBuchholz, m.Opponent(r, p));
            }
        }
    }
}

void CalcPepechuy(TournamentModel& m) {
    for (int p = 1; p <= m.PlayerCount; ++p) {
        for (int s = StageBefore; s <= StageAfter; ++s) {
            m.TieValue(s, IdPepechuy, p) = m.TieValue(s, IdBuchholz, p) - m.TieValue(s, IdBerger, p);
        }
    }
}

void CalcKalveron2(TournamentModel& m) {
    CalcWeightedResults(m, IdBerger, IdKalveron2);
}

void CalcRincewind1(TournamentModel& m) {
    CalcWeightedResults(m, IdBuchholz, IdRincewind1);
}

}  // namespace tiebreak
