// How well a tiebreak method's value before the cut rounds foretells what the remaining rounds
// decided: the indirect list (pairs level on score before the cut rounds), the direct list (the
// games of the last round) and the statistics block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/tournament_model.h"
#include "report/report_lines.h"

namespace tiebreak {

// The members of the method family. Combined ranks by the user's selected tiebreaks in order.
enum class PredictedMethod { Buchholz, Berger, Kalveron, Progressive, Combined };

struct PredictionCounters {
    int32_t PredictedCount = 0;
    int32_t NotPredictedCount = 0;
    int32_t UnresolvedCount = 0;
    int32_t NoResultCount = 0;
    int32_t DirectPredictedCount = 0;
    int32_t DirectNotPredictedCount = 0;
    int32_t DrawCount = 0;
};

// One method block's counters, as its statistics block counts them.
struct MethodFigures {
    PredictedMethod method = PredictedMethod::Buchholz;
    PredictionCounters counters;
};

// The word that names the method in its titles ("Buchholz", ..., "Combined").
std::string_view MethodWord(PredictedMethod method);

// 20 x the score before the cut rounds + the method value: how the direct list ranks a player.
double MethodKey(const TournamentModel& m, int player, double value);

// A pair line is put together from blocks of this many bytes copied whole, each text followed by
// blanks up to the block's end at least.
constexpr size_t kPairBlock = 64;

// Appends blanks to `text` until kPairBlock bytes follow `start`; returns the length of the text
// that starts there.
size_t EndPairBlock(std::string& text, size_t start);

// The texts of a pair line that depend on one player only, made when a written line first needs
// them, in one buffer. They are the same for every method of a file, so one set serves a whole
// section. A name is followed by its scores and blanks: kPairBlock bytes can be read from its start.
class PlayerPairTexts {
  public:
    explicit PlayerPairTexts(const TournamentModel& m) : m_(m) {}

    int PlayerCount() const { return m_.PlayerCount; }
    // Makes p's texts unless made; the views below stay valid until the next call.
    void Make(int p);
    // The first 20 characters of the player line (all of a shorter one). p's texts must be made.
    std::string_view Name(int p) const;
    // Score before, blank, final score, blank.
    std::string_view Scores(int p) const;

  private:
    struct Piece {
        size_t offset = 0;
        size_t nameLength = 0;
        size_t scoresLength = 0;  // 0: not made yet
    };

    const TournamentModel& m_;
    std::string text_;
    std::vector<Piece> pieces_;
};

// Counts and (in single-file mode) writes the indirect and direct lists of the method. For the
// four single methods the statistics block follows; the combined method's statistics are written
// by the combined part, which also hands its counters to the batch.
// `predicted`, when set, receives one flag per head-to-head comparison: predicted or not. `texts`,
// when set, are the player texts of the same model shared with the file's other methods.
PredictionCounters WriteMethodPredictiveness(const TournamentModel& m, const Selection& selection,
                                             PredictedMethod method, ReportLines& lines,
                                             std::vector<bool>* predicted = nullptr,
                                             PlayerPairTexts* texts = nullptr);

// The figures of a statistics block: "No predictions", or the head-to-head, direct and draw
// percentages and the unresolved / no-result shares. The Predicted line goes to both modes when
// predictedLineInBothModes, every other line only to the single-file report.
void WriteStatisticsFigures(const PredictionCounters& counters, bool predictedLineInBothModes,
                            ReportLines& lines);

}  // namespace tiebreak
