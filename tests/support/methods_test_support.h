// Helpers for the tests of the tiebreak methods: whole files analysed from text, and models
// filled by hand for one procedure.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "generator.h"
#include "methods/method_workspace.h"
#include "model/tournament_model.h"
#include "support/recording_messages.h"

namespace tiebreak::methods_test {

using RecordedMessages = test::RecordingMessages;

struct AnalysisSettings {
    std::vector<int> ids;  // the selection, in order
    std::string roundsToCut = "2";
    bool average = false;  // unplayed counted as average
};

// One worker's state: the model and the workspace are reused by every file analysed with it.
struct Analysis {
    std::unique_ptr<TournamentModel> model = std::make_unique<TournamentModel>();
    MethodWorkspace workspace;
    RecordedMessages messages;
    ReadStatus status = ReadStatus::NoData;

    TournamentModel& m() { return *model; }

    ReadStatus Read(std::string_view text, const AnalysisSettings& settings = {}) {
        const Selection selection = Selection::FromIds(settings.ids);
        ReadOptions options;
        options.RoundsToCutText = settings.roundsToCut;
        options.UnplayedAsAverage = settings.average;
        const ReadContext context{*model, workspace, selection, options, messages};
        status = ReadInputText(context, text);
        return status;
    }
};

inline std::unique_ptr<Analysis> Analyse(std::string_view text, const AnalysisSettings& settings = {}) {
    auto analysis = std::make_unique<Analysis>();
    analysis->Read(text, settings);
    return analysis;
}

inline std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A model filled directly, for checking one procedure on chosen numbers: players 1..players,
// rounds 1..rounds, no entry anywhere until the test adds one.
inline std::unique_ptr<TournamentModel> HandModel(int players, int rounds, int roundsToCut) {
    auto m = std::make_unique<TournamentModel>();
    m->PlayerCount = static_cast<int16_t>(players);
    m->RoundCount = static_cast<int16_t>(rounds);
    m->RoundsToCut = static_cast<int16_t>(roundsToCut);
    return m;
}

// Stores one side of a game (or an unplayed round when opponent == player).
inline void SetGame(TournamentModel& m, int round, int player, int opponent, int16_t result,
                    int16_t color = ColorWhite) {
    m.Opponent(round, player) = static_cast<int16_t>(opponent);
    m.GameResult(round, player) = result;
    m.GameColor(round, player) = color;
}

// A played game stored on both lines, `result` seen from `player`.
inline void SetPlayedGame(TournamentModel& m, int round, int player, int opponent, int16_t result) {
    SetGame(m, round, player, opponent, result, ColorWhite);
    SetGame(m, round, opponent, player, static_cast<int16_t>(ResultWin + ResultLoss - result), ColorBlack);
}

// Twenty hand models of 1..58 players with random games whose opponents may lie beyond the
// players (up to 6 past the last): `values` gives players 0..n + 6 the values the method reads,
// then `literal` on a copy and `fast` on the model itself must come out equal.
template <typename Values, typename Literal, typename Fast>
void ExpectTheLiteralFormOnOpponentsBeyondThePlayers(uint64_t seed, Values values, Literal literal,
                                                     Fast fast) {
    std::mt19937_64 random(seed);
    for (int variant = 0; variant < 20; ++variant) {
        const int n = 1 + variant * 3;
        auto m = HandModel(n, 1 + variant % 9, variant % 4);
        std::uniform_int_distribution<int> opponent(0, n + 6), code(0, 3);
        values(*m, n + 6, random);
        for (int p = 1; p <= n; ++p) {
            for (int r = 1; r <= m->RoundCount; ++r)
                SetGame(*m, r, p, opponent(random), static_cast<int16_t>(code(random)));
        }
        TournamentModel expected = *m;
        literal(expected);
        fast(*m);
        EXPECT_TRUE(*m == expected) << "variant " << variant;
    }
}

// Whole analyses of generated files selecting `id`, with rounds to cut 0, 1 and 3 and both unplayed
// rules: `prepare` on each model, then `literal` on a copy and `fast` on the model itself, which
// must come out equal. The cut and the rule must each change the values of `id` in some files, or
// a form that ignored them could pass; a method that does not read the rule says so with
// `ruleMatters` false, and must then give the same values under both rules.
template <typename Prepare, typename Literal, typename Fast>
void ExpectTheLiteralFormOnGeneratedFiles(int id, uint64_t seed, Prepare prepare, Literal literal, Fast fast,
                                          bool ruleMatters = true) {
    int compared = 0;
    int differByCut = 0;
    int differByRule = 0;
    for (int players : {2, 15, 64, 201}) {
        for (int rounds : {1, 4, 9, 14}) {
            GeneratorOptions options;
            options.players = players;
            options.rounds = rounds;
            options.seed = ++seed;
            options.unplayedRate = seed % 2 == 0 ? 0.2 : 0.05;
            const std::string text = GenerateTournament(options);
            std::vector<std::vector<double>> values;  // by cut, then by rule
            for (const char* cut : {"0", "1", "3"}) {
                for (bool average : {false, true}) {
                    auto analysis = Analyse(text, AnalysisSettings{{id}, cut, average});
                    if (analysis->status != ReadStatus::Read) continue;
                    TournamentModel& m = analysis->m();
                    prepare(m);
                    TournamentModel expected = m;
                    literal(expected);
                    fast(m);
                    EXPECT_TRUE(m == expected) << players << " players, " << rounds << " rounds, cut " << cut
                                               << (average ? ", average rule" : "");
                    std::vector<double> row;
                    for (int p = 1; p <= m.PlayerCount; ++p) {
                        for (int s : {StageBefore, StageAfter}) row.push_back(expected.TieValue(s, id, p));
                    }
                    values.push_back(row);
                    ++compared;
                }
            }
            if (values.size() == 6) {
                differByCut += values[0] != values[4];
                differByRule += values[0] != values[1];
            }
        }
    }
    EXPECT_GE(compared, 90);
    EXPECT_GT(differByCut, 3);
    if (ruleMatters) {
        EXPECT_GT(differByRule, 3);
    } else {
        EXPECT_EQ(differByRule, 0);
    }
}

}  // namespace tiebreak::methods_test
