/*
 * Reports a run-time error during reading by showing the trimmed last line and returning
 * ParseError.
 */
#include "model/read_status.h"

#include <string>

#include "model/text_util.h"

namespace tiebreak {

ReadStatus ShowParseError(Messages& messages, std::string_view lastLine) {
    messages.show("ParseError! Line: " + std::string(Trim(lastLine)));
    return ReadStatus::ParseError;
}

}  // namespace tiebreak
