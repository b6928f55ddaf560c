// One file's section of the report TIEBREAK.TXT, written from the model only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/tournament_model.h"
#include "report/report_lines.h"

namespace tiebreak {

// The totals of an all-files run, added to by every file's combined statistics.
struct BatchCounters {
    int32_t TotalPredicted = 0;
    int32_t TotalNotPredicted = 0;
    int32_t TotalDirectPredicted = 0;
    int32_t TotalDirectNotPredicted = 0;
    int32_t TotalDraws = 0;
};

struct ReportContext {
    const TournamentModel& model;
    const Selection& selection;
    bool SingleFileMode;
    BatchCounters& counters;
    Messages& messages;
    // When set, the combined pass records for each head-to-head comparison, in order, whether
    // it was predicted (the study pairs the methods' outcomes with these).
    std::vector<bool>* combinedPredicted = nullptr;
};

enum class ReportStatus { Written, Failed };

// Appends the section of one file to `out`: Windows-1252 bytes, every line ended by CR LF.
// On a failure the lines already appended stay, the counters keep what they had, the fixed
// failure message is shown, and the call returns normally.
ReportStatus ReportFile(const ReportContext& context, const std::string& directory,
                        const std::string& fileName, std::string& out);

// The same, handing the section to `sink` line by line as it is produced.
ReportStatus ReportFile(const ReportContext& context, const std::string& directory,
                        const std::string& fileName, ReportSink& sink);

// A file's path as the report shows it: control characters (a CR or LF in a file name could forge
// report lines) are replaced by '?'.
std::string ReportedPath(const std::string& directory, const std::string& fileName);

}  // namespace tiebreak
