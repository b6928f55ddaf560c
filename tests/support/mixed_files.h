// A mixed set of crosstable files for the determinism tests: generated tournaments of several
// sizes and notations, shipped examples, and files that stop by each check, by a parse error in
// each phase of the analysis, or for lack of data.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "generator.h"

namespace tiebreak::testing {

struct NamedFile {
    std::string name;
    std::string bytes;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string Generated(int players, int rounds, Notation notation, uint64_t seed, double unplayed) {
    GeneratorOptions options;
    options.players = players;
    options.rounds = rounds;
    options.notation = notation;
    options.seed = seed;
    options.unplayedRate = unplayed;
    return GenerateTournament(options);
}

// Replaces the first occurrence of `from` after `after` characters.
inline std::string ReplacedOnce(std::string text, const std::string& from, const std::string& to,
                                size_t after = 0) {
    const size_t at = text.find(from, after);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

inline std::vector<NamedFile> MixedFiles() {
    const std::string examples = TIEBREAK_EXAMPLES;
    const std::string fixtures = TIEBREAK_FIXTURES;
    const std::string sign40 = Generated(40, 9, Notation::SignColourNumber, 1, 0.05);
    const std::string sign12 = Generated(12, 5, Notation::SignColourNumber, 7, 0.1);
    std::string thousandAndOne;
    for (int i = 0; i < 1001; ++i) thousandAndOne += "Pl BYE\r\n";
    std::string resultTotal;
    for (int i = 0; i < 400; ++i) {
        resultTotal += "  Pl";
        for (int k = 0; k < 82; ++k) resultTotal += " +BYE";
        resultTotal += "\r\n";
    }
    return {
        {"gen_sign_40.txt", sign40},
        {"gen_number_12.txt", Generated(12, 5, Notation::NumberColourResult, 2, 0.1)},
        {"gen_colon_25.txt", Generated(25, 7, Notation::Colon, 3, 0.02)},
        {"gen_sign_number_7.txt", Generated(7, 3, Notation::SignNumberColour, 4, 0.2)},
        {"gen_sign_3.txt", Generated(3, 2, Notation::SignColourNumber, 5, 0.3)},
        {"round_robin_8.txt", ReadBytes(examples + "/round_robin_8.txt")},
        {"double_round_robin_4.txt", ReadBytes(examples + "/double_round_robin_4.txt")},
        {"swiss_open_44.txt", ReadBytes(examples + "/swiss_open_44.txt")},
        {"average_rule.txt", ReadBytes(fixtures + "/average_rule.txt")},
        // A round robin whose cells name columns beyond its players: their scores are read as the
        // model holds them, which must be 0 whatever the previous file had there.
        {"round_robin_columns.txt", "1. Ann  *  1  1  1  1\r\n2. Bob  0  *  1  1\r\n"},
        // Stopped by a check: a result both sides disagree on, both players black, an opponent
        // beyond the player count.
        {"check_result.txt", ReplacedOnce(sign40, "+W", "=W", sign40.find("\r\n") + 2)},
        {"check_colour.txt", ReplacedOnce(sign12, "-W", "-B", sign12.find("\r\n") + 2)},
        {"check_opponent.txt", ReplacedOnce(sign12, "+W", "+W9", sign12.find("\r\n") + 2)},
        // Parse errors while reading, after some players were stored.
        {"parse_opponent_16bit.txt", sign40 + "Zed 1500 40000:W\r\n"},
        {"parse_pending_32bit.txt", sign12 + "Zed 1500 999999999999:W\r\n"},
        {"parse_1001_players.txt", thousandAndOne},
        {"parse_result_total.txt", resultTotal},
        // Parse errors after reading: in the always-computed values (a round-robin opponent beyond
        // the model's capacity; no round at all, the Kalveron division).
        {"parse_round_robin_capacity.txt", "1. Ann  *  1  +W5000\r\n2. Bob  0  *\r\n  last line  \r\n"},
        {"parse_no_rounds.txt", "Ann 1500 +W\r\nBob 1400 +W\r\n"},
        // No data.
        {"nodata_title.txt", "Just a title\r\nand a note\r\n"},
        {"nodata_empty.txt", ""},
    };
}

}  // namespace tiebreak::testing
