/*
 * Adds each file's prediction counters into batch totals with an overflow check and formats the
 * block that ends a batch report. Every total is summed into a copy that replaces the totals only
 * after all five sums are made. The text lists the selected tiebreaks, then the combined
 * predictiveness line, then the draw share when direct encounters were counted.
 */
#include "report/batch_totals.h"

#include <limits>

#include "report/selected_tiebreaks.h"
#include "report/statistics_lines.h"
#include "report/text_format.h"

namespace tiebreak {

namespace {

int32_t CheckedSum(int32_t total, int32_t add) {
    // Two 32-bit values always fit in the 64-bit sum. Example: 2147483647 + 1 gives 2147483648,
    // which is above the maximum and raises the error.
    const int64_t sum = static_cast<int64_t>(total) + add;
    if (sum > std::numeric_limits<int32_t>::max() || sum < std::numeric_limits<int32_t>::min()) {
        RaiseRunTimeError("batch counter overflow");
    }
    return static_cast<int32_t>(sum);
}

}  // namespace

void AddToBatchCounters(BatchCounters& totals, const BatchCounters& file) {
    BatchCounters sum;
    sum.TotalPredicted = CheckedSum(totals.TotalPredicted, file.TotalPredicted);
    sum.TotalNotPredicted = CheckedSum(totals.TotalNotPredicted, file.TotalNotPredicted);
    sum.TotalDirectPredicted = CheckedSum(totals.TotalDirectPredicted, file.TotalDirectPredicted);
    sum.TotalDirectNotPredicted = CheckedSum(totals.TotalDirectNotPredicted, file.TotalDirectNotPredicted);
    sum.TotalDraws = CheckedSum(totals.TotalDraws, file.TotalDraws);
    // The totals change only here, after every CheckedSum has been made.
    totals = sum;
}

std::string BatchTotalsText(const Selection& selection, const BatchCounters& totals, int filesAnalysed) {
    // Widened to 64 bits so that sums such as p + n cannot overflow.
    const int64_t p = totals.TotalPredicted;
    const int64_t n = totals.TotalNotPredicted;
    const int64_t dp = totals.TotalDirectPredicted;
    const int64_t dn = totals.TotalDirectNotPredicted;

    std::string text = "\r\n";
    // Selected tiebreaks are numbered from 1, as SelectedId indexes them.
    for (int k = 1; k <= selection.SelectedCount; ++k) {
        text += TrimmedNumber(k) + ". " + TiebreakDisplayName(SelectedId(selection, k)) + "\r\n";
    }
    text += "\r\n";
    text += "Total statistics for all " + CountText(filesAnalysed) + " files:\r\n";
    // With no predicted or unpredicted game there is no line of figures.
    if (p + n < 1) {
        text += "   No predictions could be made\r\n";
        return text;
    }
    text += PredictedLine(p, n, dp, dn) + "\r\n";
    // The draw share is written only when direct encounters gave at least one verdict.
    if (dp + dn >= 1) {
        text +=
            std::string(60, ' ') + "Draw % last round: " + DrawShareText(totals.TotalDraws, dp, dn) + "\r\n";
    }
    return text;
}

}  // namespace tiebreak
