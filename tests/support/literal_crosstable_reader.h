// The crosstable reader's former scan, one rule after another at every position of a player
// line, kept for the tests that prove the token-level scanner gives the same model, messages
// and result on every input.
#pragma once

#include <string_view>

#include "input/crosstable_reader.h"
#include "model/tournament_model.h"

namespace tiebreak::test {

// As ReadCrosstableText: starts the model on a new file and reads the text into it.
ReadResult ReadCrosstableTextLiteral(TournamentModel& m, const ReadOptions& options, Messages& messages,
                                     std::string_view text);

// The former test whether a line is a player line: every notation looked for at every position.
bool LiteralIsPlayerLine(std::string_view line);

// The former checks of a Swiss file, round by round with checked look-ups: true when the file
// passes them.
bool CheckFileLiteral(const TournamentModel& m, Messages& messages);

}  // namespace tiebreak::test
