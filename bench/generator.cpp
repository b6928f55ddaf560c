/*
 * Builds a Swiss-like tournament from the options alone, with every random choice drawn from one
 * mt19937_64 seeded by options.seed. Ratings are drawn first. In each round, players are shuffled,
 * then stably sorted by score and paired as neighbours. A result comes from a rating expectation
 * with a fixed draw band, or a pairing becomes a forfeit, and an odd player out gets a full-point
 * bye. Both players' Game entries are written together, so the two sides of every game agree. Each
 * player is then rendered as one CR LF line of name, rating, one token per round and score.
 */
#include "generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <random>
#include <vector>

namespace tiebreak {

namespace {

constexpr std::array<const char*, 16> kSurnames = {"Avery", "Brook", "Cole",  "Dale",  "Eden",   "Fisher",
                                                   "Gale",  "Hart",  "Irwin", "Jones", "Keller", "Lind",
                                                   "Moss",  "Nash",  "Olsen", "Price"};
constexpr std::array<const char*, 12> kGivenNames = {"Ada", "Ben",  "Cara", "Dan",  "Eva", "Finn",
                                                     "Gus", "Hana", "Ivo",  "Jade", "Kim", "Lane"};

// A result of 3, 2 or 1 gives (result − 1) / 2 points: 1, 0.5 or 0. The opponent's code is 4 −
// result.
struct Game {
    int opponent = 0;  // 0: unplayed
    int color = 1;     // 1 white, 2 black
    int result = 0;    // 3 win, 2 draw, 1 loss
};

// Unplayed games (opponent 0) render from the result alone: the win token when result is 3, the
// loss token otherwise.
std::string Token(const Game& g, Notation notation) {
    char buffer[32];
    const bool black = g.color == 2;
    if (g.opponent == 0) {
        switch (notation) {
            case Notation::SignColourNumber:
                return g.result == 3 ? "+BYE" : "-BYE";
            case Notation::NumberColourResult:
                return g.result == 3 ? "w+" : "b-";
            case Notation::Colon:
                return g.result == 3 ? ":+" : ":-";
            case Notation::SignNumberColour:
                return g.result == 3 ? ">1" : "<1";
        }
    }
    const char sign = g.result == 3 ? '+' : g.result == 2 ? '=' : '-';
    switch (notation) {
        case Notation::SignColourNumber:
            std::snprintf(buffer, sizeof buffer, "%c%c%d", sign, black ? 'B' : 'W', g.opponent);
            break;
        case Notation::NumberColourResult:
            // A draw is written as the single half-sign byte that generator.h documents.
            std::snprintf(buffer, sizeof buffer, "%d%c%s", g.opponent, black ? 'b' : 'w',
                          g.result == 3   ? "1"
                          : g.result == 2 ? "\xBD"
                                          : "0");
            break;
        case Notation::Colon:
            std::snprintf(buffer, sizeof buffer, "%d:%c", g.opponent,
                          g.result == 3   ? 'W'
                          : g.result == 2 ? 'D'
                                          : 'L');
            break;
        case Notation::SignNumberColour:
            // In this notation, black is a lowercase 'b' and white an uppercase 'W'.
            std::snprintf(buffer, sizeof buffer, "%c%d%c", sign, g.opponent, black ? 'b' : 'W');
            break;
    }
    // Every enumerator has a case above, so buffer has been filled before it is returned.
    return buffer;
}

}  // namespace

std::string GenerateTournament(const GeneratorOptions& options) {
    const int n = options.players;
    const int rounds = options.rounds;
    std::mt19937_64 random(options.seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);

    // Players are numbered 1 to n, so index 0 of every per-player vector goes unused. Ratings run
    // from 1200 up to below 2700.
    std::vector<int> rating(static_cast<size_t>(n) + 1);
    for (int p = 1; p <= n; ++p)
        rating[static_cast<size_t>(p)] = 1200 + static_cast<int>(unit(random) * 1500);
    std::vector<double> score(static_cast<size_t>(n) + 1, 0.0);
    std::vector<std::vector<Game>> games(static_cast<size_t>(n) + 1,
                                         std::vector<Game>(static_cast<size_t>(rounds)));

    std::vector<int> order(static_cast<size_t>(n));
    for (int r = 0; r < rounds; ++r) {
        std::iota(order.begin(), order.end(), 1);
        // Shuffling before the stable sort puts players with equal scores in random order.
        // Neighbours are then paired: first with second, third with fourth.
        std::shuffle(order.begin(), order.end(), random);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return score[static_cast<size_t>(a)] > score[static_cast<size_t>(b)];
        });
        size_t i = 0;
        for (; i + 1 < order.size(); i += 2) {
            const int a = order[i];
            const int b = order[i + 1];
            Game& ga = games[static_cast<size_t>(a)][static_cast<size_t>(r)];
            Game& gb = games[static_cast<size_t>(b)][static_cast<size_t>(r)];
            const bool aWhite = unit(random) < 0.5;
            // A forfeit gives neither side an opponent and sets one winner at random; the colour
            // drawn above goes unused.
            if (unit(random) < options.unplayedRate) {
                const bool aWins = unit(random) < 0.5;
                ga = {0, 1, aWins ? 3 : 1};
                gb = {0, 1, aWins ? 1 : 3};
            } else {
                // The standard rating expectation for a. For example, a at 1800 against b at 1600
                // gives 1 / (1 + 10^−0.5) ≈ 0.76. With the 0.3 draw band, x below 0.61 is a win,
                // below 0.91 a draw, and otherwise a loss.
                const double expected =
                    1.0 /
                    (1.0 + std::pow(10.0, (rating[static_cast<size_t>(b)] - rating[static_cast<size_t>(a)]) /
                                              400.0));
                const double draw = 0.3;
                const double x = unit(random);
                const int resultA = x < expected - draw / 2 ? 3 : x < expected + draw / 2 ? 2 : 1;
                ga = {b, aWhite ? 1 : 2, resultA};
                // b gets the other colour and the mirrored result.
                gb = {a, aWhite ? 2 : 1, 4 - resultA};
            }
            // Scores change inside the round, but pairing for the round was fixed by the sort, so
            // they take effect only from the next round.
            score[static_cast<size_t>(a)] += (ga.result - 1) / 2.0;
            score[static_cast<size_t>(b)] += (gb.result - 1) / 2.0;
        }
        // With an odd count, the last player in order, who has one of the lowest scores, gets a
        // bye worth a full point.
        if (i < order.size()) {
            const int a = order[i];
            games[static_cast<size_t>(a)][static_cast<size_t>(r)] = {0, 1, 3};
            score[static_cast<size_t>(a)] += 1.0;
        }
    }

    // A header line, then a blank line, each ending in CR LF.
    std::string text = "Synthetic Swiss tournament, " + std::to_string(n) + " players, " +
                       std::to_string(rounds) + " rounds\r\n\r\n";
    for (int p = 1; p <= n; ++p) {
        const auto idx = static_cast<size_t>(p);
        // The surname comes from p mod 16, plus two letters from p/16 and p/416, then a given name
        // from p mod 12. For example, p 17 gives "Brookba, Finn".
        text += kSurnames[idx % kSurnames.size()];
        text += std::string(1, static_cast<char>('a' + (p / 16) % 26)) +
                std::string(1, static_cast<char>('a' + (p / 416) % 26));
        text += ", ";
        text += kGivenNames[idx % kGivenNames.size()];
        text += "  " + std::to_string(rating[idx]);
        for (const Game& g : games[idx]) text += "  " + Token(g, options.notation);
        char buffer[16];
        // The score is printed with one decimal, so half points show as .5.
        std::snprintf(buffer, sizeof buffer, "  %.1f", score[idx]);
        text += buffer;
        text += "\r\n";
    }
    return text;
}

}  // namespace tiebreak
