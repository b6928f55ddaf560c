// Scratch matrices of the heavy methods (missing points, Zermelo). Owned by the caller, one per
// worker, allocated on first use and reused for every file.
#pragma once

namespace tiebreak {

struct MethodWorkspace {
};

}  // namespace tiebreak
