// Reading one crosstable file into the tournament model: lines, player lines, the scan of
// every notation, the checks and tournament kind, the always-computed values and the standings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "methods/method_workspace.h"
#include "model/tournament_model.h"

namespace tiebreak {

// How a ReadInputFile call ended. The window ignores it; the command line turns it into its
// exit code.
enum class ReadStatus {
    Read,            // the file passed its checks and every value was computed
    StoppedByCheck,  // a wrong opponent, result or colour stopped the file
    ParseError,      // a run-time error ended the call ("ParseError! Line: ...")
    NoData,          // no player line in the file
};

// Everything one file's analysis works on: the model, the scratch of the heavy methods, and the
// settings the reader takes at the start of the file.
struct ReadContext {
    TournamentModel& model;
    MethodWorkspace& workspace;
    const Selection& selection;
    const ReadOptions& options;
    Messages& messages;
};

// Bounds of one input: a larger file or a longer line ends the file with the parse error.
inline constexpr size_t MaxInputFileBytes = size_t{64} * 1024 * 1024;
inline constexpr size_t MaxInputLineBytes = 65535;

// Opens directory + "/" + fileName and analyses it. Shows its own messages and returns normally
// in every case. Only a regular file is opened for reading: a FIFO, a device or a socket is never
// read (nor waited for).
ReadStatus ReadInputFile(const ReadContext& context, const std::string& directory,
                         const std::string& fileName);

// The same; `problem` tells, in words for a terminal, why a file that ended with the parse error
// could not be read ("is a FIFO, not a regular file", "cannot be opened: ...", "line 3 is longer
// than 65535 bytes"), and is empty otherwise. The window keeps the parse-error message alone.
ReadStatus ReadInputFile(const ReadContext& context, const std::string& directory,
                         const std::string& fileName, std::string& problem);

// The same analysis on text already in memory (the whole file's bytes, within the same bounds).
ReadStatus ReadInputText(const ReadContext& context, std::string_view text);

// RoundsToCut from the text of the rounds-to-cut box: 2 unless the text is a number (optional
// blanks, sign, digits with an optional decimal part, blanks); halves round to even; held
// within 0..100.
int16_t RoundsToCutFromText(std::string_view text);

// True when the line is a player line by any of the notation tests (plain substring tests).
bool IsPlayerLine(std::string_view line);

// A blank, then one of "=-+<>", then zero or more digits, then W or B in either case.
bool HasSignedColourToken(std::string_view line);

// Reads an opponent number and a colour letter from a six-character window; updates number only
// when a letter W or B was found.
void ParseOpponentWindow(std::string_view window, int64_t& number, char& letter);
bool WindowHasColour(std::string_view window);

}  // namespace tiebreak
