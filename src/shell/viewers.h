// The text editor that shows the report and the PDF reader that shows the user manual: finding
// them at start-up, starting them, and closing the one started before.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/tournament_model.h"
#include "platform/key_store.h"
#include "platform/viewer_process.h"

namespace tiebreak {

inline constexpr std::string_view ManualFileName = "Kalveron Tiebreak tool User Manual.pdf";
inline constexpr std::string_view ManualFailedMessage =
    "Unexpected error in Showing the result file. Maybe Adobe PDF Reader wasn't found.\r";

// Reads a value as text. False, with an empty result, when the key or the value is missing or
// the data is longer than 256 bytes.
bool ReadRegistryString(const KeyStore& store, uint32_t root, std::string_view keyPath,
                        std::string_view valueName, std::string& result);

// Completes the editor path after the settings file was read: a stored path is kept only when it
// names an existing file (the bare name "Notepad" is kept as it is); otherwise the registered
// editor is taken, with "%ProgramFiles%" replaced.
void FindEditor(std::string& EditorPath, const KeyStore& store);

// Completes the reader path: a stored path is used as it is, otherwise the registered reader.
void FindAcrobatReader(std::string& AcrobatReaderPath, const KeyStore& store);

// Asks a viewer started earlier to end and forgets it; nothing when there is none.
void CloseViewer(std::unique_ptr<ViewerProcess>& viewer);

// The two viewers this program started last, one of each kind.
class Viewers {
  public:
    explicit Viewers(ProcessStarter& starter) : starter_(starter) {}

    // Closes the editor of the previous report, then opens the report. False when the editor
    // could not be started (no editor known, or the program does not run).
    bool ShowReport(const std::string& EditorPath, const std::string& reportPath);

    // Closes the reader of the previous request, then opens the manual; shows the fixed message
    // when the reader could not be started.
    void ShowManual(const std::string& AcrobatReaderPath, const std::string& manualPath, Messages& messages);

  private:
    ProcessStarter& starter_;
    std::unique_ptr<ViewerProcess> editor_;  // the editor of the last report, if any
    std::unique_ptr<ViewerProcess> reader_;  // the reader of the last manual request, if any
};

}  // namespace tiebreak
