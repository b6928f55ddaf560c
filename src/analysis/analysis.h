// The analysis step of one file, above the model and the methods: the always-computed values,
// the selected tiebreaks in the user's order, and the standings, on a model that a reader filled.
// ReadInputFile and ReadInputText chain a reader and this step for the callers that start from
// a file or its text.
#pragma once

#include <string>
#include <string_view>

#include "input/crosstable_reader.h"
#include "methods/method_workspace.h"
#include "model/read_status.h"
#include "model/tournament_model.h"

namespace tiebreak {

// Which values the analysis of one file computes. A section of an all-files report shows
// neither the Kalveron nor the Buchholz standing, nor the values of the four single methods: it
// needs only the selected tiebreaks and what they are built on.
enum class ValueScope {
    Everything,
    // Buchholz and SB (other methods are built on them), Winbonus and Kalveron only when one of
    // them is selected, Progressive only when selected, the selected tiebreaks and the combined
    // standings; neither the Kalveron nor the Buchholz standing.
    Selected,
};

// What the analysis of one file works on: the model, the scratch of the heavy methods, the
// user's selection and where its messages go.
struct AnalysisContext {
    TournamentModel& model;
    MethodWorkspace& workspace;
    const Selection& selection;
    Messages& messages;
    ValueScope scope = ValueScope::Everything;
    InputOpening opening = InputOpening::LookFirst;  // how ReadInputFile opens the file
};

// Computes every value and standing of the model that a reader has read (ReadStatus::Read).
// A run-time error takes the reader's error path with lastLine, the last line the reader read.
// Returns ReadStatus::Read or ReadStatus::ParseError.
ReadStatus AnalyseTournament(const AnalysisContext& context, std::string_view lastLine);

// The part of AnalyseTournament that depends on the selection: the selected tiebreaks and the
// combined standings, on a model whose always-computed values are in place. AnalyseSelection
// takes the same error path; ComputeSelectedValues lets a RunTimeError pass.
void ComputeSelectedValues(const AnalysisContext& context);
ReadStatus AnalyseSelection(const AnalysisContext& context, std::string_view lastLine);

// Everything a file's reading and analysis work on, with the settings the reader takes at the
// start of the file.
struct ReadContext {
    TournamentModel& model;
    MethodWorkspace& workspace;
    const Selection& selection;
    const ReadOptions& options;
    Messages& messages;
    ValueScope scope = ValueScope::Everything;
    InputOpening opening = InputOpening::LookFirst;  // how ReadInputFile opens the file
};

// Reads the input file directory + "/" + fileName (a crosstable or a TRF, in Windows-1252, UTF-8
// or UTF-16) and, when it was read, analyses it. Shows its
// own messages and returns normally in every case.
ReadStatus ReadInputFile(const ReadContext& context, const std::string& directory,
                         const std::string& fileName);

// The same; `problem` tells, in words for a terminal, why a file that ended with the parse error
// could not be read (ReadResult::problem), and is empty otherwise.
ReadStatus ReadInputFile(const ReadContext& context, const std::string& directory,
                         const std::string& fileName, std::string& problem);

// The same on text already in memory (the whole file's bytes, within the same bounds).
ReadStatus ReadInputText(const ReadContext& context, std::string_view text);

}  // namespace tiebreak
