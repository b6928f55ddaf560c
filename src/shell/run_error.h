// The errors of a run itself (not of one file's reading or report): what failed and where.
#pragma once

#include <string>

namespace tiebreak {

enum class RunFailure {
    Unknown,
    ReportNotWritten,    // opening, writing or closing the report; `systemError` tells why
    DirectoryUnlisted,   // `path` exists but cannot be listed
    TooManyDirectories,  // more directories in the tree than the list has slots
    TooManyFiles,        // more files than a batch can number; `path` is the tree
    TotalsOverflow,      // a batch counter beyond 32 bits at the file `path`
    AnalysisFailed,      // an error escaped the analysis of the file `path`
    ReportNotShown,      // no editor could be started for the report `path`
};

// Thrown inside the run for an error of the run itself. It is no std::exception on purpose: thrown
// by the report's sink, it must pass through the report section's own failure handling. The
// window's message needs only the run's current file name; the command line's names what failed
// and why.
struct RunError {
    RunFailure failure = RunFailure::Unknown;
    std::string path;
    int systemError = 0;  // errno, 0 when the system gave none
};

// The command line's text for an error of the run; `report` is how the report is named.
std::string CommandLineFailureText(const RunError& error, const std::string& report);

// The window's second line under its fixed text: the real cause where the fixed text cannot name it
// (the path and the system's error, or that no editor was found); empty when the first line says it.
std::string WindowCauseLine(const RunError& error);

// The line that tells a window user where the report is when no editor could show it.
std::string NoEditorText(const std::string& reportPath);

}  // namespace tiebreak
