#include "shell/run_error.h"

#include <cstring>

#include "platform/text_encoding.h"
#include "shell/batch_listing.h"

namespace tiebreak {

std::string CommandLineFailureText(const RunError& error, const std::string& reportLabel) {
    const std::string report = EscapeControls(reportLabel);
    const std::string path = EscapeControls(error.path.empty() ? std::string("/") : error.path);
    const std::string reason =
        error.systemError != 0 ? std::string(": ") + std::strerror(error.systemError) : "";
    switch (error.failure) {
        case RunFailure::ReportNotWritten:
            return "cannot write " + report + reason;
        case RunFailure::DirectoryUnlisted:
            return "cannot list directory " + path + reason;
        case RunFailure::TooManyDirectories:
            return "more than " + std::to_string(MaxDirectories) + " directories in the tree of " + path;
        case RunFailure::TooManyFiles:
            return "more than " + std::to_string(MaxBatchFiles) + " files in the tree of " + path;
        case RunFailure::TotalsOverflow:
            return "the batch totals overflow at " + path;
        case RunFailure::AnalysisFailed:
            return "the analysis of " + path + " failed" + reason;
        case RunFailure::ReportNotShown:
            return "no text editor was found for " + path;
        case RunFailure::Unknown:
            break;
    }
    return "the run failed" + reason;
}

std::string NoEditorText(const std::string& reportPath) {
    return "No text editor was found. The report is in " + Utf8ToCp1252(reportPath) + ".";
}

std::string WindowCauseLine(const RunError& error) {
    const std::string path = Utf8ToCp1252(error.path.empty() ? std::string("/") : error.path);
    switch (error.failure) {
        case RunFailure::ReportNotWritten:
        case RunFailure::DirectoryUnlisted:
            if (error.systemError == 0) return path;
            return path + ": " + std::strerror(error.systemError);
        case RunFailure::ReportNotShown:
            return NoEditorText(error.path);
        default:
            return {};
    }
}

}  // namespace tiebreak
