// Starting a viewer program and later asking it to end. A viewer is started without a shell:
// the program and the document are separate arguments, so no path can change what runs.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tiebreak {

// A viewer this program started. Only our own child is ever asked to end.
class ViewerProcess {
  public:
    virtual ~ViewerProcess() = default;
    // Asks the viewer to end when it still runs; does nothing when it has ended already.
    virtual void requestClose() = 0;
};

class ProcessStarter {
  public:
    virtual ~ProcessStarter() = default;
    // Starts `program` (a path, or a name looked up on the search path) with the arguments;
    // nullptr when it could not be started.
    virtual std::unique_ptr<ViewerProcess> start(const std::string& program,
                                                 const std::vector<std::string>& arguments) = 0;
};

}  // namespace tiebreak
