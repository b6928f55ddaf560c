#include "report/statistics_lines.h"

#include <string>

#include "report/text_format.h"

namespace tiebreak {

std::string CountText(int64_t count) {
    return TrimmedNumber(static_cast<double>(count));
}

double Percent(int64_t part, int64_t whole) {
    return static_cast<double>(part * 100) / static_cast<double>(whole);
}

std::string PercentText(int64_t part, int64_t whole) {
    return TrimmedNumber(Percent(part, whole));
}

namespace {

// "(part/whole) = percent%", each number appended in place: a line of every file of a batch.
void AppendShare(std::string& line, int64_t part, int64_t whole) {
    line += '(';
    AppendTrimmedNumber(line, static_cast<double>(part));
    line += '/';
    AppendTrimmedNumber(line, static_cast<double>(whole));
    line += ") = ";
    AppendTrimmedNumber(line, Percent(part, whole));
    line += '%';
}

}  // namespace

std::string PredictedLine(int64_t predicted, int64_t notPredicted, int64_t directPredicted,
                          int64_t directNotPredicted) {
    std::string line = "   Predicted ";
    AppendShare(line, predicted, predicted + notPredicted);
    const int64_t direct = directPredicted + directNotPredicted;
    if (direct > 0) {
        PadRightInPlace(line, 60);
        line += "Direct prediction: ";
        AppendShare(line, directPredicted, direct);
    }
    return line;
}

std::string DrawShareText(int64_t draws, int64_t directPredicted, int64_t directNotPredicted) {
    const int64_t games = draws + directPredicted + directNotPredicted;
    return "(" + CountText(draws) + "/" + CountText(games) + ") = " + StandardNumber(Percent(draws, games)) +
           "%";
}

}  // namespace tiebreak
