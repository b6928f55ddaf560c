// A deterministic generator of synthetic Swiss tournaments as crosstable text, consistent on
// both sides of every game, in one of the notations the reader understands.
#pragma once

#include <cstdint>
#include <string>

namespace tiebreak {

enum class Notation {
    SignColourNumber,    // +W12 =B5 -W7, byes +BYE / -BYE
    NumberColourResult,  // 12w1 5b½ 7w0, unplayed w+ / b-
    Colon,               // 12:W 5:D 7:L, unplayed :+ / :-
    SignNumberColour,    // +12W =5b -7W, unplayed >1 / <1
};

struct GeneratorOptions {
    int players = 60;
    int rounds = 9;
    Notation notation = Notation::SignColourNumber;
    uint64_t seed = 1;
    double unplayedRate = 0.02;  // share of pairings that end as forfeits
};

// Lines end in CR LF; the half sign is the byte 0xBD.
std::string GenerateTournament(const GeneratorOptions& options);

}  // namespace tiebreak
