// tiebreak-generate PLAYERS ROUNDS [NOTATION 0-3] [SEED] [UNPLAYED_RATE] > file.txt
#include <cstdio>
#include <cstdlib>
#include <string>

#include "generator.h"

// Counts are parsed with atoi, so a non-numeric argument becomes 0. The notation is taken modulo
// 4, so 5 gives NumberColourResult. The text goes to stdout through fwrite, byte for byte, keeping
// CR LF endings and the half-sign byte.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: tiebreak-generate PLAYERS ROUNDS [NOTATION 0-3] [SEED] [UNPLAYED_RATE]\n");
        return 2;
    }
    tiebreak::GeneratorOptions options;
    options.players = std::atoi(argv[1]);
    options.rounds = std::atoi(argv[2]);
    if (argc > 3) options.notation = static_cast<tiebreak::Notation>(std::atoi(argv[3]) % 4);
    if (argc > 4) options.seed = std::strtoull(argv[4], nullptr, 10);
    if (argc > 5) options.unplayedRate = std::atof(argv[5]);
    const std::string text = tiebreak::GenerateTournament(options);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
