// One file's section of the report TIEBREAK.TXT, written from the model only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/tournament_model.h"
#include "report/batch_totals.h"
#include "report/predictiveness.h"
#include "report/report_lines.h"

namespace tiebreak {

// What a section counted, for the report's figures as data: the file's kind and size and every
// method block's counters in the order of the report (the four single methods, then Combined).
struct SectionFigures {
    int kind = 0;  // 0 Swiss, 1 round robin, 2 double round robin
    int players = 0;
    int rounds = 0;
    std::vector<MethodFigures> methods;
};

struct ReportContext {
    const TournamentModel& model;
    const Selection& selection;
    bool SingleFileMode;
    Messages& messages;
    // When set, the combined pass records for each head-to-head comparison, in order, whether
    // it was predicted (the study pairs the methods' outcomes with these).
    std::vector<bool>* combinedPredicted = nullptr;
    // When set, receives what the section counted. The four single methods are then counted in
    // all-files mode too, where they write nothing. Left empty when the section fails.
    SectionFigures* figures = nullptr;
};

enum class ReportStatus { Written, Failed };

struct ReportResult {
    ReportStatus status = ReportStatus::Written;
    BatchCounters counters;  // what the file adds to the totals of a batch; nothing after a failure
};

// Appends the section of one file to `out`: Windows-1252 bytes, every line ended by CR LF.
// On a failure the lines already appended stay, the fixed failure message is shown, and the call
// returns normally.
ReportResult ReportFile(const ReportContext& context, const std::string& directory,
                        const std::string& fileName, std::string& out);

// The same, handing the section to `sink` line by line as it is produced.
ReportResult ReportFile(const ReportContext& context, const std::string& directory,
                        const std::string& fileName, ReportSink& sink);

}  // namespace tiebreak
