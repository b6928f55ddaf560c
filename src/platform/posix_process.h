// Viewers and helper commands as child processes of this program, started with posix_spawn and
// never through a shell.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/viewer_process.h"

namespace tiebreak {

class PosixProcessStarter final : public ProcessStarter {
  public:
    PosixProcessStarter() = default;
    PosixProcessStarter(const PosixProcessStarter&) = delete;
    PosixProcessStarter& operator=(const PosixProcessStarter&) = delete;
    ~PosixProcessStarter() override;

    std::unique_ptr<ViewerProcess> start(const std::string& program,
                                         const std::vector<std::string>& arguments) override;

  private:
    // Children let go of, reaped once they have ended; shared with the viewers, which may
    // outlive this starter.
    std::shared_ptr<std::vector<int>> ending_ = std::make_shared<std::vector<int>>();
};

// Runs a helper command to its end and gives what it wrote to its standard output; nothing when
// it could not be started or ended with a non-zero status.
std::optional<std::string> RunForOutput(const std::string& program,
                                        const std::vector<std::string>& arguments);

}  // namespace tiebreak
