// Shared helpers for tests that read crosstables.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "methods/method_workspace.h"
#include "model/tournament_model.h"
#include "support/recording_messages.h"

namespace tiebreak::testing {

using RecordingMessages = test::RecordingMessages;

// A model, its workspace and the options of one reading, kept together for tests.
struct Analysis {
    std::unique_ptr<TournamentModel> model = std::make_unique<TournamentModel>();
    std::unique_ptr<MethodWorkspace> workspace = std::make_unique<MethodWorkspace>();
    Selection selection;
    ReadOptions options;
    RecordingMessages messages;
    ReadStatus status = ReadStatus::Read;

    TournamentModel& m() { return *model; }
    ReadContext Context() { return ReadContext{*model, *workspace, selection, options, messages}; }
    ReadStatus Read(const std::string& text) { return status = ReadInputText(Context(), text); }
    ReadStatus ReadFile(const std::string& directory, const std::string& name) {
        return status = ReadInputFile(Context(), directory, name);
    }
};

// Joins lines with CR LF, as crosstable files are written.
inline std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

}  // namespace tiebreak::testing
