#include "input/input_reader.h"

#include <algorithm>
#include <utility>

#include "input/input_encoding.h"
#include "input/trf_file.h"
#include "input/trf_model.h"

namespace tiebreak {

namespace {

// A TRF's model: BuildTrfModel has filled players, rounds and both stages' scores (player 1's
// before stage included), so only the checks and the counts of the crosstable reader follow.
ReadResult ReadTrf(TournamentModel& m, const ReadOptions& options, Messages& messages,
                   std::string_view text) {
    TrfParseResult parsed = ParseTrf(text);
    if (parsed.error) {
        // Nothing of a half-read file may reach the analysis: the model starts afresh.
        StartInputFile(m, options);
        messages.show(parsed.error->Message());
        return ReadResult{ReadStatus::ParseError, {}, {}};
    }
    for (const std::string& note : parsed.document.notes) messages.show(note);
    for (const std::string& note : BuildTrfModel(parsed.document, options, m)) messages.show(note);
    ReadResult result;
    if (!parsed.document.players.empty()) result.lastLine = parsed.document.players.back().line;
    std::replace(result.lastLine.begin(), result.lastLine.end(), '\t', ' ');
    // The messages name players by the file's start numbers, not by their places in the model.
    const std::vector<std::string> shown = TrfShownLines(parsed.document, m);
    result.status = CheckAndCountGames(m, messages, &shown);
    return result;
}

// `bytes` are the input's bytes (input.bytes, or the caller's own): the input is read from them
// without a copy.
ReadResult ReadLoaded(TournamentModel& m, const ReadOptions& options, Messages& messages,
                      const LoadedInput& input, std::string_view bytes) {
    // An input that could not be loaded or that ends beyond the bound is the crosstable reader's
    // parse error, as before any encoding was recognised.
    if (!input.problem.empty() || input.truncated) {
        return ReadCrosstableLoaded(m, options, messages, input, bytes);
    }
    // Most files are Windows-1252 already, and are read as they are.
    DecodedInput decoded;
    std::string_view text = bytes;
    if (!IsPlainWindows1252(bytes)) {
        decoded = DecodeInputBytes(bytes);
        if (!decoded.note.empty()) messages.show(decoded.note);
        text = decoded.text;
    }
    if (LooksLikeTrf(text)) return ReadTrf(m, options, messages, text);
    return ReadCrosstableLoaded(m, options, messages, input, text);
}

}  // namespace

ReadResult ReadInputBytes(TournamentModel& m, const ReadOptions& options, Messages& messages,
                          std::string_view bytes) {
    LoadedInput input;
    input.truncated = bytes.size() > MaxInputFileBytes;
    return ReadLoaded(m, options, messages, input,
                      bytes.substr(0, std::min(bytes.size(), MaxInputFileBytes)));
}

ReadResult ReadInputPath(TournamentModel& m, const ReadOptions& options, Messages& messages,
                         const std::string& directory, const std::string& fileName, InputOpening opening) {
    const LoadedInput input = LoadInputFile(directory, fileName, opening);
    return ReadLoaded(m, options, messages, input, input.bytes);
}

}  // namespace tiebreak
