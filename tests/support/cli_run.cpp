#include "support/cli_run.h"

#include <sstream>

#include "cli/run_cli.h"

namespace tiebreak::test {

namespace {

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream stream(text);
    std::string word;
    while (stream >> word) words.push_back(word);
    return words;
}

// Changes the working directory for its lifetime.
class WorkingDirectory {
  public:
    explicit WorkingDirectory(const std::filesystem::path& directory)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(directory);
    }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;
    ~WorkingDirectory() {
        std::error_code error;
        std::filesystem::current_path(previous_, error);
    }

  private:
    std::filesystem::path previous_;
};

}  // namespace

CliRun RunTiebreak(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    CliRun run;
    run.exitCode = cli::RunCli(args, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

CliRun RunTiebreak(const std::filesystem::path& directory, const std::string& arguments) {
    const WorkingDirectory inside(directory);
    return RunTiebreak(Words(arguments));
}

}  // namespace tiebreak::test
