#include "report/statistics_lines.h"

#include <cstddef>
#include <cstring>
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

// "(part/whole) = percent%" written from `at`: a line of every file of a batch, put together in
// a buffer rather than appended piece by piece.
char* WriteShare(char* at, int64_t part, int64_t whole) {
    *at++ = '(';
    at = WriteTrimmedNumber(at, static_cast<double>(part));
    *at++ = '/';
    at = WriteTrimmedNumber(at, static_cast<double>(whole));
    std::memcpy(at, ") = ", 4);
    at = WriteTrimmedNumber(at + 4, Percent(part, whole));
    *at++ = '%';
    return at;
}

}  // namespace

std::string PredictedLine(int64_t predicted, int64_t notPredicted, int64_t directPredicted,
                          int64_t directNotPredicted) {
    // Six numbers of at most kNumberRoom bytes each, the words and the padding.
    char line[6 * kNumberRoom + 128];
    char* at = WriteLiteral(line, "   Predicted ");
    at = WriteShare(at, predicted, predicted + notPredicted);
    const int64_t direct = directPredicted + directNotPredicted;
    if (direct > 0) {
        constexpr std::ptrdiff_t kDirectColumn = 60;
        if (at - line < kDirectColumn) {
            std::memset(at, ' ', static_cast<size_t>(kDirectColumn - (at - line)));
            at = line + kDirectColumn;
        }
        at = WriteLiteral(at, "Direct prediction: ");
        at = WriteShare(at, directPredicted, direct);
    }
    return std::string(line, at);
}

std::string DrawShareText(int64_t draws, int64_t directPredicted, int64_t directNotPredicted) {
    const int64_t games = draws + directPredicted + directNotPredicted;
    return "(" + CountText(draws) + "/" + CountText(games) + ") = " + StandardNumber(Percent(draws, games)) +
           "%";
}

}  // namespace tiebreak
