// The text editor that shows the report and the PDF reader that shows the user manual: finding
// them at start-up, starting them, and closing the one started before.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/tournament_model.h"
#include "platform/desktop_apps.h"
#include "platform/key_store.h"
#include "platform/viewer_process.h"
#include "platform/xdg_places.h"
#include "shell/analysis_run.h"

namespace tiebreak {

inline constexpr std::string_view ManualFileName = "Kalveron Tiebreak tool User Manual.pdf";
inline constexpr std::string_view ManualFailedMessage =
    "Unexpected error in Showing the result file. Maybe Adobe PDF Reader wasn't found.\r";

// The real causes, given on a second line after the fixed texts.
std::string NoPdfViewerText(const std::string& manualPath);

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

// The viewers this program started last, one of each kind. A viewer started before is never
// ended: the user may have typed into it, and most editors reload a report rewritten under them.
// The programs are looked up each time a document is shown, so a new desktop default counts at
// once; what the lookup finds is not stored in the settings.
class Viewers {
  public:
    explicit Viewers(ProcessStarter& starter, EnvironmentLookup environment = ProcessEnvironment())
        : starter_(starter), environment_(std::move(environment)) {}

    struct Outcome {
        bool started = false;
        std::vector<std::string> notes;  // a stored program that is gone
    };

    // Opens the report in the stored editor, else the desktop's.
    Outcome ShowReport(const std::string& EditorPath, const std::string& reportPath);

    // Opens the manual in the stored reader, else the desktop's; shows the notes and, when no
    // reader starts, the fixed message with the real cause on its second line.
    void ShowManual(const std::string& AcrobatReaderPath, const std::string& manualPath, Messages& messages);

  private:
    std::unique_ptr<ViewerProcess> Start(const std::vector<std::string>& command);

    ProcessStarter& starter_;
    EnvironmentLookup environment_;
    std::unique_ptr<ViewerProcess> editor_;  // the editor of the last report, if any
    std::unique_ptr<ViewerProcess> reader_;  // the reader of the last manual request, if any
};

}  // namespace tiebreak
