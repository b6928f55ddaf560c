// How well a tiebreak method's value before the cut rounds foretells what the remaining rounds
// decided: the indirect list (pairs level on score before the cut rounds), the direct list (the
// games of the last round) and the statistics block.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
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

// A pair line is put together from blocks copied whole, each text followed by blanks up to the
// block's end at least: the line's tail in blocks of this many bytes,
constexpr size_t kPairBlock = 64;
// a player's name (at most 20 characters) and, in a column, the scores and value in these.
constexpr size_t kNameBlock = 32;
constexpr size_t kValueBlock = 32;

// The texts of the pair lines of a file: every player's name (the first 20 characters of the
// player line) and, for each column of values before the cut rounds (a tiebreak's, or the direct
// encounter points), every player's scores and value (score before, blank, final score, blank,
// value). A line's left side is the name, a blank and the scores and value; its right side
// " -vs- " and the scores and value. Each text is made when a written line first needs it and is
// the same for every method of the file, so one set serves a whole section.
class PlayerPairTexts {
  public:
    // The column of the direct encounter points; a tiebreak's column is its id, 0..ListCombined.
    static constexpr int kPointsColumn = ListCombined + 1;

    struct Pieces {
        uint32_t value = 0;  // offset in the column's text (see Text)
        uint32_t name = 0;   // offset in the names (see Name)
        uint32_t valueLength = 0;
        uint32_t nameLength = 0;
        uint32_t leftLength = 0;   // name, blank, value; 0: not made yet
        uint32_t rightLength = 0;  // " -vs- ", value
    };

    explicit PlayerPairTexts(const TournamentModel& m) : m_(m) {}

    const TournamentModel& Model() const { return m_; }

    // p's pieces in `column` (0..kPointsColumn), made unless made before.
    [[gnu::always_inline]] Pieces Made(int column, int p) {
        Column& c = columns_[static_cast<size_t>(column)];
        if (c.pieces.empty()) Start(c);
        const auto index = static_cast<size_t>(TournamentModel::PlayerIndex(p));
        // A number beyond the file's players (no line shows one) widens the column to them all.
        if (index >= c.pieces.size()) [[unlikely]]
            Widen(c);
        Pieces& pieces = c.pieces[index];
        if (pieces.leftLength == 0) Make(column, p, pieces);
        return pieces;
    }
    // Where a value text of `column` starts: kValueBlock bytes can be read from there, the text
    // followed by blanks. Good until the next piece of the column is made.
    const char* Text(int column, uint32_t offset) const {
        return columns_[static_cast<size_t>(column)].text.data() + offset;
    }
    // Where a name starts: kNameBlock bytes can be read from there, the name followed by blanks.
    // Good until the next piece of any column is made.
    const char* Name(uint32_t offset) const { return names_.data() + offset; }

  private:
    struct Column {
        std::string text;
        std::vector<Pieces> pieces;  // by player, 0..PlayerCount once started
    };

    void Start(Column& column) const;
    static void Widen(Column& column);
    size_t PlayerSlots() const;  // 0..PlayerCount
    void Make(int column, int p, Pieces& pieces);
    // Score before, blank, final score, blank: the same in every column. Followed by blanks up
    // to kScoresBlock bytes at least.
    std::string_view Scores(int p);
    static constexpr size_t kScoresBlock = 32;

    const TournamentModel& m_;
    std::array<Column, kPointsColumn + 1> columns_;
    std::string names_;  // by player: kNameBlock bytes each, for the players made so far at least
    std::string scores_;
    std::vector<std::pair<uint32_t, uint32_t>> scoresAt_;  // by player: offset and length, 0 when not made
};

// Counts and (in single-file mode) writes the indirect and direct lists of the method. For the
// four single methods the statistics block follows; the combined method's statistics are written
// by the combined part, which also hands its counters to the batch.
// `predicted`, when set, receives one flag per head-to-head comparison: predicted or not. `texts`,
// when set, are the player texts of the same model shared with the file's other methods; else
// those that `lines` shares for the same model, if any.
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
