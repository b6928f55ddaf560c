// Where the desktop keeps the programs that open a text file or a PDF: on Windows the registry,
// elsewhere a small store that answers the same keys from the desktop's own settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tiebreak {

constexpr uint32_t KeyRootCurrentUser = 0x80000001u;   // HKEY_CURRENT_USER
constexpr uint32_t KeyRootLocalMachine = 0x80000002u;  // HKEY_LOCAL_MACHINE

// Value types as the registry reports them.
constexpr uint32_t KeyTypeString = 1;
constexpr uint32_t KeyTypeExpandString = 2;
constexpr uint32_t KeyTypeBinary = 3;
constexpr uint32_t KeyTypeNumber = 4;

// The raw bytes of a value as stored (a string value usually ends with its terminating zero).
struct KeyValue {
    uint32_t type = KeyTypeString;
    std::string data;
};

class KeyStore {
  public:
    virtual ~KeyStore() = default;
    // The named value of a key (an empty name is the key's default value); nothing when the key
    // or the value does not exist.
    virtual std::optional<KeyValue> queryValue(uint32_t root, std::string_view keyPath,
                                               std::string_view valueName) const = 0;
};

// The keys the viewers read.
inline constexpr std::string_view WordpadKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\WORDPAD.EXE";
inline constexpr std::string_view CurrentVersionKey = "Software\\Microsoft\\Windows\\CurrentVersion";
inline constexpr std::string_view ProgramFilesValue = "ProgramFilesDir";
inline constexpr std::string_view AcrobatInstallPathKey =
    "Software\\Adobe\\Acrobat Reader\\10.0\\InstallPath";

// What follows the reader's install path to name its program. The Windows registry holds the
// install folder; the desktop store elsewhere answers with the reader program itself.
#ifdef _WIN32
inline constexpr std::string_view ReaderProgramSuffix = "\\Acrord32.exe";
#else
inline constexpr std::string_view ReaderProgramSuffix = "";
#endif

}  // namespace tiebreak
