// Any bytes as one input file (decoded, then read as a TRF or a crosstable), the analysis with all 22
// tiebreaks selected and the file's report section. Sanitizers turn any memory or undefined-behaviour fault
// into a finding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "methods/method_workspace.h"
#include "model/tournament_model.h"
#include "report/report_file.h"

namespace {

class DiscardedMessages : public tiebreak::Messages {
  public:
    void show(const std::string& text) override { shownBytes += text.size(); }
    size_t shownBytes = 0;
};

tiebreak::Selection AllTiebreaks() {
    std::vector<int> ids(tiebreak::TiebreakCount);
    std::iota(ids.begin(), ids.end(), 1);
    return tiebreak::Selection::FromIds(ids);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tiebreak;
    // One model for the whole process, as one worker of a batch keeps it from file to file.
    static const auto model = std::make_unique<TournamentModel>();
    static MethodWorkspace workspace;
    static const Selection selection = AllTiebreaks();

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ReadOptions options;
    // The reader's options are chosen by the input itself: both unplayed rules, 0 to 3 rounds to cut.
    options.UnplayedAsAverage = size % 2 == 1;
    options.RoundsToCutText = std::to_string(size / 2 % 4);
    DiscardedMessages messages;
    ReadInputText(ReadContext{*model, workspace, selection, options, messages}, text);

    std::string report;
    ReportFile(ReportContext{*model, selection, true, messages}, "fuzz", "input.txt", report);
    return 0;
}
