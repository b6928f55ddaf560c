// Helpers for the tests of the tiebreak methods: whole files analysed from text, and models
// filled by hand for one procedure.
#pragma once

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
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

}  // namespace tiebreak::methods_test
