/*
 * Finds the text editor and the PDF reader from stored paths and the key store, and starts them.
 * ReadRegistryString turns one stored value into plain text and is the lookup that FindEditor and
 * FindAcrobatReader build on. Viewers::Start turns a chosen command into a process, and ShowReport
 * and ShowManual keep the started process as the newest editor or reader.
 */
#include "shell/viewers.h"

#include <filesystem>

#include "platform/text_encoding.h"

namespace tiebreak {

namespace {

// Values whose raw data is longer than this are refused rather than cut short.
constexpr size_t ValueBufferSize = 256;
constexpr std::string_view ProgramFilesVariable = "%ProgramFiles%";

// Raw bytes and numbers read as text: each byte from the last to the first, in upper-case
// hexadecimal without a leading zero.
std::string HexFromLastByte(const std::string& data) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (auto it = data.rbegin(); it != data.rend(); ++it) {
        const auto byte = static_cast<unsigned char>(*it);
        // Only a byte of 16 or more writes its high digit, so the bytes 0x34, 0x12 give "1234" and
        // a lone 0x05 gives "5".
        if (byte >= 16) text += digits[byte / 16];
        text += digits[byte % 16];
    }
    return text;
}

}  // namespace

bool ReadRegistryString(const KeyStore& store, uint32_t root, std::string_view keyPath,
                        std::string_view valueName, std::string& result) {
    result.clear();
    const auto value = store.queryValue(root, keyPath, valueName);
    // Any failed lookup leaves the result empty, because it was cleared on entry.
    if (!value || value->data.size() > ValueBufferSize) return false;
    std::string text = value->data;
    // Strings are stored with a terminating zero, which would otherwise end up inside the path.
    if (!text.empty() && text.back() == '\0') text.pop_back();
    if (value->type == KeyTypeBinary || value->type == KeyTypeNumber) text = HexFromLastByte(text);
    if (!text.empty() && text.front() == '"' && text.back() == '"') {
        // A value that is only one quote character matches the test with size 1 and so becomes
        // empty.
        text = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
    }
    result = std::move(text);
    return true;
}

void FindEditor(std::string& EditorPath, const KeyStore& store) {
    std::error_code error;
    // The error_code overload keeps a bad or unreadable path from throwing; it simply fails the
    // check and clears the path.
    if (EditorPath != "Notepad" && !std::filesystem::is_regular_file(EditorPath, error)) EditorPath.clear();
    if (EditorPath.empty()) {
        std::string registered;
        // An empty value name reads the key's default value.
        if (ReadRegistryString(store, KeyRootLocalMachine, WordpadKey, "", registered))
            EditorPath = registered;
    }
    const auto at = EditorPath.find(ProgramFilesVariable);
    if (at != std::string::npos) {
        std::string programFiles;
        // Only the first "%ProgramFiles%" is replaced; when that folder can't be read, the path is
        // dropped rather than left with the variable in it.
        if (!ReadRegistryString(store, KeyRootLocalMachine, CurrentVersionKey, ProgramFilesValue,
                                programFiles)) {
            EditorPath.clear();
            return;
        }
        EditorPath.replace(at, ProgramFilesVariable.size(), programFiles);
    }
}

void FindAcrobatReader(std::string& AcrobatReaderPath, const KeyStore& store) {
    if (!AcrobatReaderPath.empty()) return;
    std::string installPath;
    if (ReadRegistryString(store, KeyRootCurrentUser, AcrobatInstallPathKey, "", installPath)) {
        AcrobatReaderPath = installPath + std::string(ReaderProgramSuffix);
    }
}

void CloseViewer(std::unique_ptr<ViewerProcess>& viewer) {
    // requestClose runs before reset, so the process is asked to end while it is still held.
    if (viewer) viewer->requestClose();
    viewer.reset();
}

std::string NoPdfViewerText(const std::string& manualPath) {
    return "No PDF viewer was found. The manual is in " + Utf8ToCp1252(manualPath) + ".";
}

std::unique_ptr<ViewerProcess> Viewers::Start(const std::vector<std::string>& command) {
    if (command.empty()) return nullptr;
    // The first element is the program and the remaining ones are its arguments; an empty command
    // starts nothing.
    return starter_.start(command.front(), std::vector<std::string>(command.begin() + 1, command.end()));
}

Viewers::Outcome Viewers::ShowReport(const std::string& EditorPath, const std::string& reportPath) {
    ViewerChoice choice = ChooseViewer(TextEditorKind(), EditorPath, reportPath, environment_);
    Outcome outcome;
    outcome.notes = std::move(choice.notes);
    auto started = Start(choice.command);
    outcome.started = started != nullptr;
    // The previous editor is let go of, not ended.
    if (started) editor_ = std::move(started);
    return outcome;
}

void Viewers::ShowManual(const std::string& AcrobatReaderPath, const std::string& manualPath,
                         Messages& messages) {
    ViewerChoice choice = ChooseViewer(PdfReaderKind(), AcrobatReaderPath, manualPath, environment_);
    for (const std::string& note : choice.notes) messages.show(note);
    auto started = Start(choice.command);
    if (!started) {
        // The fixed text and the cause go into one message, split by a newline.
        messages.show(std::string(ManualFailedMessage) + "\n" + NoPdfViewerText(manualPath));
        return;
    }
    reader_ = std::move(started);
}

}  // namespace tiebreak
