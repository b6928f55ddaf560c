#include "methods/opponent_sums.h"

#include "methods/stage_rounds.h"

namespace tiebreak {

namespace {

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
        m.TieValue(StageBefore, TiebreakId::SumOfOpponentsBuchholz, p) = 0;
        m.TieValue(StageAfter, TiebreakId::SumOfOpponentsBuchholz, p) = 0;
    }
    const int limits[3] = {0, StageRoundLimit(BeforeStageRounds(m)), StageRoundLimit(m.RoundCount)};
    for (int s = StageBefore; s <= StageAfter; ++s) {
        // The row of players 0..MaxPlayers is contiguous in the model; Buchholz is written for
        // every file, so touching it marks nothing new.
        const double* buchholz = &m.TieValue(s, TiebreakId::Buchholz, 0);
        for (int p = 1; p <= m.PlayerCount; ++p) {
            const int16_t* opponents = m.OpponentsOf(p);
            // The sum grows in round order from 0 as the model's value would.
            double sum = 0;
            for (int r = 1; r <= limits[s]; ++r) {
                const int q = opponents[r];
                if (static_cast<unsigned>(q) <= static_cast<unsigned>(MaxPlayers)) {
                    sum += buchholz[q];
                } else {
                    // The checked look-up raises its error with the sum so far in place.
                    m.TieValue(s, TiebreakId::SumOfOpponentsBuchholz, p) = sum;
                    sum += m.TieValue(s, TiebreakId::Buchholz, q);
                }
            }
            m.TieValue(s, TiebreakId::SumOfOpponentsBuchholz, p) = sum;
        }
    }
}

void CalcPepechuy(TournamentModel& m) {
    for (int p = 1; p <= m.PlayerCount; ++p) {
        for (int s = StageBefore; s <= StageAfter; ++s) {
            m.TieValue(s, TiebreakId::Pepechuy, p) =
                m.TieValue(s, TiebreakId::Buchholz, p) - m.TieValue(s, TiebreakId::Berger, p);
        }
    }
}

void CalcKalveron2(TournamentModel& m) {
    CalcWeightedResults(m, TiebreakId::Berger, TiebreakId::Kalveron2);
}

void CalcRincewind1(TournamentModel& m) {
    CalcWeightedResults(m, TiebreakId::Buchholz, TiebreakId::Rincewind1);
}

}  // namespace tiebreak
