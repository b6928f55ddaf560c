// One input file, whatever its notation and encoding: the bytes become Windows-1252 text, a FIDE
// TRF (recognised by its content, whatever the file's name) goes to the TRF reader, anything else
// to the crosstable reader. Both end in the same checks and game counts.
#pragma once

#include <string>
#include <string_view>

#include "input/crosstable_reader.h"
#include "model/read_status.h"
#include "model/tournament_model.h"

namespace tiebreak {

// Reads the whole file's bytes (within the crosstable reader's bounds) into the model. Shows the
// encoding's note, the TRF's notes and every check's message; returns normally in every case.
ReadResult ReadInputBytes(TournamentModel& m, const ReadOptions& options, Messages& messages,
                          std::string_view bytes);

// The same on the file directory + "/" + fileName, opened as ReadCrosstableFile opens it.
ReadResult ReadInputPath(TournamentModel& m, const ReadOptions& options, Messages& messages,
                         const std::string& directory, const std::string& fileName,
                         InputOpening opening = InputOpening::LookFirst);

}  // namespace tiebreak
