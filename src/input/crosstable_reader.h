// Reading one crosstable into the tournament model: lines, player lines, the notations of their
// results, the checks of the file and the kind of tournament. Knows nothing of tiebreaks: the
// analysis step computes them on the model this fills.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/read_status.h"
#include "model/tournament_model.h"

namespace tiebreak {

// What a reader leaves for the analysis step besides the model.
struct ReadResult {
    ReadStatus status = ReadStatus::Read;
    // The last line read (tabs as blanks): the line a later run-time error of the analysis names.
    std::string lastLine;
    // Why a file that ended with the parse error could not be read, in words for a terminal ("is
    // a FIFO, not a regular file", "cannot be opened: ...", "line 3 is longer than 65535 bytes");
    // empty otherwise. The window keeps the parse-error message alone.
    std::string problem;
};

// Bounds of one input: a larger file or a longer line ends the file with the parse error.
inline constexpr size_t MaxInputFileBytes = size_t{64} * 1024 * 1024;
inline constexpr size_t MaxInputLineBytes = 65535;

// Starts the model on a new file (the options, then the clearing of the previous file) and reads
// the whole file's bytes (within the bounds) into it. Shows its own messages and returns normally
// in every case.
ReadResult ReadCrosstableText(TournamentModel& m, const ReadOptions& options, Messages& messages,
                              std::string_view text);

// The same on the file directory + "/" + fileName; a file that cannot be opened or read is a
// parse error without a line. Only a regular file is opened for reading: a FIFO, a device or a
// socket is never read (nor waited for).
ReadResult ReadCrosstableFile(TournamentModel& m, const ReadOptions& options, Messages& messages,
                              const std::string& directory, const std::string& fileName);

// The bytes of one input file, within MaxInputFileBytes.
struct LoadedInput {
    std::string bytes;
    bool truncated = false;  // the file goes on beyond `bytes`
    std::string problem;     // why the file could not be opened or read (as ReadResult::problem)
};

// How a file is opened. A name the user gave is looked at before it is opened, as opening a device
// can act on it; a file an all-files listing found regular is opened at once, and the open file's
// type is checked as always (the same messages when it changed since the listing).
enum class InputOpening { LookFirst, Listed };

// Loads directory + "/" + fileName under the same rules as ReadCrosstableFile.
LoadedInput LoadInputFile(const std::string& directory, const std::string& fileName,
                          InputOpening opening = InputOpening::LookFirst);

// Reads `text`, the loaded input's bytes as the reader should see them (in Windows-1252), as
// ReadCrosstableFile would; an input that could not be loaded is the parse error without a line.
ReadResult ReadCrosstableLoaded(TournamentModel& m, const ReadOptions& options, Messages& messages,
                                const LoadedInput& input, std::string_view text);

// Sets up the model for a new file: the settings of the call, then the clearing of the previous
// file's players.
void StartInputFile(TournamentModel& m, const ReadOptions& options);

// The checks of a Swiss file that a reader has filled (every opponent within the file, results
// complementary, colours opposite; at most five wrong ones shown), then the counts of played and
// unplayed games. StoppedByCheck when a check failed (nothing counted), else Read.
// `shownLines`, when given, are the lines the messages show for players 1..PlayerCount in place
// of PlayerLine (a TRF's lines numbered as the file numbers its players).
ReadStatus CheckAndCountGames(TournamentModel& m, Messages& messages,
                              const std::vector<std::string>* shownLines = nullptr);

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
