// How reading and analysing one file ended, shared by every reader and the analysis step.
#pragma once

#include <string_view>

#include "model/tournament_model.h"

namespace tiebreak {

// The window ignores it; the command line turns it into its exit code.
enum class ReadStatus {
    Read,            // the file passed its checks and every value was computed
    StoppedByCheck,  // a wrong opponent, result or colour stopped the file
    ParseError,      // a run-time error ended the call ("ParseError! Line: ...")
    NoData,          // no player line in the file
};

// The error path of a run-time error while a file is read or analysed: shows "ParseError! Line: "
// with the last line read, blanks trimmed, and returns ReadStatus::ParseError.
ReadStatus ShowParseError(Messages& messages, std::string_view lastLine);

}  // namespace tiebreak
