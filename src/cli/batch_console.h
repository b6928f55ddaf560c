// What an all-files run shows on stderr: every message with the file it concerns, and while stderr
// is a terminal a progress line (files done of total, the current file) that messages clear first.
#pragma once

#include <chrono>
#include <string>

#include "cli/cli_support.h"
#include "shell/analysis_run.h"

namespace tiebreak::cli {

class BatchConsole : public RunObserver, public Messages {
  public:
    BatchConsole(std::ostream& err, std::string runLabel, bool showProgress);
    ~BatchConsole() override;
    BatchConsole(const BatchConsole&) = delete;
    BatchConsole& operator=(const BatchConsole&) = delete;

    void fileStarted(int index, int count, const std::string& directory,
                     const std::string& fileName) override;
    void fileFinished(int index, int count, const std::string& directory,
                      const std::string& fileName) override;
    void show(const std::string& text) override;

    // Removes the progress line.
    void Finish();

  private:
    void ClearLine();

    std::ostream& err_;
    std::string runLabel_;
    ConsoleMessages messages_;
    bool showProgress_;
    bool lineShown_ = false;
    std::chrono::steady_clock::time_point lastDrawn_{};
};

}  // namespace tiebreak::cli
