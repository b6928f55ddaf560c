#include "model/tournament_model.h"

namespace tiebreak {

void RaiseRunTimeError(const char* what) {
    throw RunTimeError(what);
}

TournamentModel::TournamentModel()
    : PlayerLine(MaxPlayers + 1),
      SortedResultText(MaxPlayers + 1),
      rating_(MaxPlayers + 1),
      opponent_(static_cast<size_t>(MaxPlayers + 1) * (MaxRounds + 1)),
      result_(opponent_.size()),
      color_(opponent_.size()),
      kind_(opponent_.size()),
      paired_(opponent_.size()),
      startNumber_(MaxPlayers + 1),
      score_(3 * (MaxPlayers + 1)),
      adjusted_(score_.size()),
      directPoints_(score_.size()),
      deciding_(score_.size()),
      tieValue_(static_cast<size_t>(3) * (ListCombined + 1) * (MaxPlayers + 1)),
      rankList_(tieValue_.size()) {}

void TournamentModel::ClearForNextFile() {
    // Everything a file can write, for the previous file's players only: a file that stops early
    // must show nothing of the file read before it, whatever the worker read last.
    for (int p = 1; p <= PlayerCount; ++p) {
        const size_t player = static_cast<size_t>(p);
        PlayerLine[player].clear();
        SortedResultText[player].clear();
        Rating(p) = 0;
        StartNumber(p) = 0;
        for (int r = 1; r <= MaxRounds; ++r) {
            Opponent(r, p) = 0;
            GameResult(r, p) = 0;
            GameColor(r, p) = 0;
            EntryKind(r, p) = RoundKind::None;
            PairedOpponent(r, p) = 0;
        }
        for (int s = StageBefore; s <= StageAfter; ++s) {
            for (int id = 0; id <= ListCombined; ++id) {
                RankList(s, id, p) = 0;
                TieValue(s, id, p) = 0;
            }
            Score(s, p) = 0;
            AdjustedScore(s, p) = 0;
            DirectEncounterPoints(s, p) = 0;
            DecidingTiebreak(s, p) = 0;
        }
    }
    PlayerCount = 0;
    RoundCount = 0;
    StartDate.clear();
    IsRoundRobin = FlagFalse;
    IsDoubleRoundRobin = FlagFalse;
    IsSwiss = FlagFalse;
    PlayedGameCount = 0;
    UnplayedGameCount = 0;
}

Selection Selection::FromIds(const std::vector<int>& ids) {
    Selection sel;
    for (int id : ids) {
        if (id < 1 || id > TiebreakCount || sel.SelectionPosition[static_cast<size_t>(id)] != 0) continue;
        sel.SelectedCount = static_cast<uint8_t>(sel.SelectedCount + 1);
        sel.SelectedTiebreaks[sel.SelectedCount] = static_cast<uint8_t>(id);
        sel.SelectionPosition[static_cast<size_t>(id)] = sel.SelectedCount;
    }
    return sel;
}

}  // namespace tiebreak
