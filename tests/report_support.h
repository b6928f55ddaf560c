// Shared by the report tests: one analysis (model, selection, options) with recorded messages,
// and the conversion of expected text written in UTF-8 with LF into the report's bytes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "methods/method_workspace.h"
#include "platform/text_encoding.h"
#include "report/report_file.h"
#include "support/recording_messages.h"

namespace tiebreak::report_test {

using RecordingMessages = test::RecordingMessages;

inline const std::string kReportFailure =
    "Unexpected error in Showing the result file. Maybe WORDPAD.EXE wasn't found.\r"
    "As a last resort you might include the line 'Editor=Notepad' in the TIEBREAK.INI file.";

struct Analysis {
    std::unique_ptr<TournamentModel> model = std::make_unique<TournamentModel>();
    MethodWorkspace workspace;
    Selection selection;
    ReadOptions options;
    RecordingMessages readMessages;
    RecordingMessages reportMessages;
    BatchCounters counters;
    ReportStatus status = ReportStatus::Written;

    explicit Analysis(std::vector<int> ids = {}) : selection(Selection::FromIds(ids)) {}

    ReadStatus Read(const std::string& fixture) {
        return ReadInputFile(ReadContext{*model, workspace, selection, options, readMessages},
                             TIEBREAK_FIXTURES, fixture);
    }

    std::string Report(const std::string& fixture, bool singleFileMode) {
        std::string out;
        const ReportResult result =
            ReportFile(ReportContext{*model, selection, singleFileMode, reportMessages}, TIEBREAK_FIXTURES,
                       fixture, out);
        status = result.status;
        // As a batch does: the totals take what each file's section returns.
        AddToBatchCounters(counters, result.counters);
        return out;
    }
};

// Expected text is written as a raw literal that starts with a line break: UTF-8 ("½") and LF
// there, Windows-1252 bytes and CR LF in the report.
inline std::string ReportText(std::string_view utf8) {
    if (!utf8.empty() && utf8.front() == '\n') utf8.remove_prefix(1);
    const std::string bytes = Utf8ToCp1252(utf8);
    std::string text;
    for (char c : bytes) {
        if (c == '\n') text += '\r';
        text += c;
    }
    return text;
}

inline std::string HeaderLine(const std::string& fixture) {
    return std::string("Analyzing input file: ") + TIEBREAK_FIXTURES + "/" + fixture + "\r\n";
}

}  // namespace tiebreak::report_test
