// One file of the study: read once, the always-computed values once, then every method of the
// study as if it were the only selected tiebreak, counted by the report's own predictiveness code.
#pragma once

#include <string>

#include "methods/method_workspace.h"
#include "model/tournament_model.h"
#include "output/study.h"

namespace tiebreak {

// The reader's messages go to `messages` once per file; the report's messages of the per-method
// passes are not repeated there (a failed section marks the file stopped).
FileStudy StudyFile(TournamentModel& model, MethodWorkspace& workspace, const StudyOptions& options,
                    Messages& messages, const std::string& directory, const std::string& fileName);

// The same on text already in memory.
FileStudy StudyText(TournamentModel& model, MethodWorkspace& workspace, const StudyOptions& options,
                    Messages& messages, const std::string& text);

}  // namespace tiebreak
