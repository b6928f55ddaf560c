#include "cli/batch_console.h"

#include <ostream>

#include "platform/text_encoding.h"

namespace tiebreak::cli {

namespace {

// The progress line is redrawn at most this often, so that fast batches do not spend their time on it.
constexpr std::chrono::milliseconds kRedrawInterval{100};
constexpr size_t kShownPathLength = 60;

}  // namespace

BatchConsole::BatchConsole(std::ostream& err, std::string runLabel, bool showProgress)
    : err_(err), runLabel_(std::move(runLabel)), messages_(err, runLabel_), showProgress_(showProgress) {}

BatchConsole::~BatchConsole() {
    Finish();
}

void BatchConsole::fileStarted(int, int, const std::string& directory, const std::string& fileName) {
    messages_.setFile(JoinPath(directory, fileName));
}

void BatchConsole::fileFinished(int index, int count, const std::string& directory,
                                const std::string& fileName) {
    messages_.setFile(runLabel_);
    if (!showProgress_) return;
    const auto now = std::chrono::steady_clock::now();
    if (index != count && lineShown_ && now - lastDrawn_ < kRedrawInterval) return;
    lastDrawn_ = now;
    std::string path = EscapeControls(JoinPath(directory, fileName));
    if (path.size() > kShownPathLength) path = "..." + path.substr(path.size() - kShownPathLength + 3);
    const std::string line =
        "\r" + std::to_string(index) + "/" + std::to_string(count) + " files  " + path + "\033[K";
    err_ << line << std::flush;
    lineShown_ = true;
}

void BatchConsole::show(const std::string& text) {
    ClearLine();
    messages_.show(text);
}

void BatchConsole::Finish() {
    ClearLine();
}

void BatchConsole::ClearLine() {
    if (!lineShown_) return;
    err_ << "\r\033[K" << std::flush;
    lineShown_ = false;
}

}  // namespace tiebreak::cli
