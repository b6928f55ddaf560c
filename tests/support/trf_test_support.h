// Helpers for tests that write TRF records and read fixture files.
#pragma once

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace tiebreak::testing {

struct TrfRound {
    int opponent;  // 0 writes "0000", or a blank block when colour and result are blank too
    char color;
    char result;
};

inline std::string RightAligned(const std::string& text, size_t width) {
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}
inline std::string LeftAligned(std::string text, size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// A 001 record in the TRF columns: start number 5-8, name 15-47, rating 49-52 (blank for 0),
// points 81-84, rank 86-89, then a 10-column block per round from column 90.
inline std::string TrfRecord(int startNumber, const std::string& name, int rating, const std::string& points,
                             const std::vector<TrfRound>& rounds) {
    std::string line = "001 " + RightAligned(std::to_string(startNumber), 4) + " m    " +
                       LeftAligned(name, 33) + " " +
                       RightAligned(rating > 0 ? std::to_string(rating) : "", 4) + " NOR " +
                       std::string(11, ' ') + " " + std::string(10, ' ') + " " + RightAligned(points, 4) +
                       " " + RightAligned(std::to_string(startNumber), 4);
    for (const TrfRound& round : rounds) {
        const bool blank = round.opponent == 0 && round.color == ' ' && round.result == ' ';
        const std::string opponent = blank                 ? ""
                                     : round.opponent == 0 ? "0000"
                                                           : std::to_string(round.opponent);
        line += "  " + RightAligned(opponent, 4) + " " + round.color + " " + round.result;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// The bytes of a file under tests/fixtures.
inline std::string ReadFixture(const std::string& relative) {
    std::ifstream in(std::string(TIEBREAK_FIXTURES) + "/" + relative, std::ios::binary);
    if (!in) throw std::runtime_error("missing fixture " + relative);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace tiebreak::testing
