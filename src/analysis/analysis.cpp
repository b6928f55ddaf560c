/*
 * Turns a tournament already read into the caller's model into its computed values and standings.
 * The read entry points decode a file or text and, only when it read, pass on to
 * AnalyseTournament. ComputeValues always runs Buchholz and Berger, adds the Kalveron/Winbonus and
 * Progressive passes as the scope or selection calls for, then computes the selected tiebreaks
 * with combined standings for both stages. A RunTimeError raised anywhere in that work becomes the
 * status that ShowParseError returns for the last line read. The model and workspace belong to the
 * caller and are reused from file to file.
 */
#include "analysis/analysis.h"

#include <utility>

#include "analysis/standings.h"
#include "input/input_reader.h"
#include "model/base_tiebreaks.h"

namespace tiebreak {

namespace {

// beforeWinbonus tells CalcSelectedTiebreaks whether the before-stage Winbonus is already in
// place. Combined standings are built only when at least one tiebreak is selected.
void ComputeSelectedValuesWith(const AnalysisContext& context, BeforeWinbonus beforeWinbonus) {
    TournamentModel& m = context.model;
    CalcSelectedTiebreaks(m, context.workspace, context.selection, beforeWinbonus);
    if (context.selection.SelectedCount > 0) {
        BuildCombinedStanding(m, context.selection, StageAfter);
        BuildCombinedStanding(m, context.selection, StageBefore);
    }
}

// Scans positions 1 to SelectedCount; position 0 is never compared.
bool IsSelected(const Selection& selection, uint8_t id) {
    for (int k = 1; k <= selection.SelectedCount; ++k) {
        if (selection.SelectedTiebreaks[static_cast<size_t>(k)] == id) return true;
    }
    return false;
}

void ComputeValues(const AnalysisContext& context) {
    TournamentModel& m = context.model;
    const bool everything = context.scope == ValueScope::Everything;
    // The Kalveron passes run for Kalveron or Winbonus, since their final and before computations
    // go together here.
    const bool kalveron = everything || IsSelected(context.selection, TiebreakId::Kalveron) ||
                          IsSelected(context.selection, TiebreakId::Winbonus);
    const bool progressive = everything || IsSelected(context.selection, TiebreakId::Progressive);
    CalcBuchholzAndBerger(m);
    // The tournament is Swiss only when both round-robin flags are FlagFalse; any other flag value
    // makes it not Swiss.
    m.IsSwiss = (m.IsRoundRobin == FlagFalse && m.IsDoubleRoundRobin == FlagFalse) ? FlagTrue : FlagFalse;
    if (kalveron) {
        CalcWinbonusFinal(m);
        CalcKalveronFinal(m);
    } else {
        // A file that Kalveron cannot divide fails the same way whether or not it is computed.
        CheckKalveronDivisor(m);
    }
    // The Kalveron and Buchholz standings are built only when the scope is Everything.
    if (everything) {
        BuildKalveronStanding(m);
        BuildBuchholzStanding(m);
    }
    if (kalveron && progressive) {
        // Progressive needs nothing of the before stage's Kalveron: it goes with the Winbonus pass
        // over the same rows.
        CalcWinbonusBeforeAndProgressive(m);
    } else if (kalveron) {
        CalcWinbonusBefore(m);
    } else if (progressive) {
        CalcProgressive(m);
    }
    // Runs after whichever Winbonus pass ran above.
    if (kalveron) CalcKalveronBefore(m);
    // The Winbonus pass above ran whenever Winbonus is selected.
    ComputeSelectedValuesWith(context, kalveron ? BeforeWinbonus::InPlace : BeforeWinbonus::Compute);
}

}  // namespace

// Public entry point for recomputing only the selection; it never assumes the before-stage
// Winbonus exists.
void ComputeSelectedValues(const AnalysisContext& context) {
    // The caller's always-computed values may come from a scope without Winbonus.
    ComputeSelectedValuesWith(context, BeforeWinbonus::Compute);
}

namespace {

// Any status other than Read is returned as it is, with no analysis.
ReadStatus AnalyseWhenRead(const ReadContext& context, const ReadResult& read) {
    if (read.status != ReadStatus::Read) return read.status;
    return AnalyseTournament(
        AnalysisContext{context.model, context.workspace, context.selection, context.messages, context.scope},
        read.lastLine);
}

}  // namespace

ReadStatus AnalyseTournament(const AnalysisContext& context, std::string_view lastLine) {
    // Only RunTimeError is turned into a status; any other exception reaches the caller.
    try {
        ComputeValues(context);
        return ReadStatus::Read;
    } catch (const RunTimeError&) {
        return ShowParseError(context.messages, lastLine);
    }
}

ReadStatus AnalyseSelection(const AnalysisContext& context, std::string_view lastLine) {
    try {
        ComputeSelectedValues(context);
        return ReadStatus::Read;
    } catch (const RunTimeError&) {
        return ShowParseError(context.messages, lastLine);
    }
}

// For callers that do not need the problem text, which is dropped.
ReadStatus ReadInputFile(const ReadContext& context, const std::string& directory,
                         const std::string& fileName) {
    std::string problem;
    return ReadInputFile(context, directory, fileName, problem);
}

ReadStatus ReadInputFile(const ReadContext& context, const std::string& directory,
                         const std::string& fileName, std::string& problem) {
    // problem is handed over before analysis, so the caller gets it whatever the analysis returns.
    ReadResult read =
        ReadInputPath(context.model, context.options, context.messages, directory, fileName, context.opening);
    problem = std::move(read.problem);
    return AnalyseWhenRead(context, read);
}

// The same path as a file, but from text in memory, with no file system involved.
ReadStatus ReadInputText(const ReadContext& context, std::string_view text) {
    return AnalyseWhenRead(context, ReadInputBytes(context.model, context.options, context.messages, text));
}

}  // namespace tiebreak
