#include "report/predictiveness.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "report/selected_tiebreaks.h"
#include "report/statistics_lines.h"
#include "report/text_format.h"

namespace tiebreak {

namespace {

struct MethodSpec {
    std::string_view word;
    int tiebreakId;  // the value the method reads; 0 for the combined order
    size_t indirectWidth1;
    size_t indirectWidth2;
    size_t directWidth1;
    size_t directWidth2;
};

MethodSpec SpecOf(PredictedMethod method) {
    switch (method) {
        case PredictedMethod::Buchholz:
            return {"Buchholz", TiebreakId::Buchholz, 38, 60, 38, 60};
        case PredictedMethod::Berger:
            return {"Berger", TiebreakId::Berger, 38, 60, 38, 60};
        case PredictedMethod::Kalveron:
            return {"Kalveron", TiebreakId::Kalveron, 38, 60, 40, 66};
        case PredictedMethod::Progressive:
            return {"Progressive", TiebreakId::Progressive, 40, 66, 40, 66};
        case PredictedMethod::Combined:
            return {"Combined", 0, 40, 66, 40, 66};
    }
    RaiseRunTimeError("unknown method");
}

const std::string& LineOf(const TournamentModel& m, int p) {
    return m.PlayerLine[static_cast<size_t>(TournamentModel::PlayerIndex(p))];
}

// Appends blanks to `text` until kPairBlock bytes follow `start`; returns the length of the text
// that starts there.
size_t EndPairBlock(std::string& text, size_t start) {
    const size_t length = text.size() - start;
    if (length < kPairBlock) text.append(kPairBlock - length, ' ');
    return length;
}

// The ends of the lines of a method after the name: the game's result (direct lists), the
// verdict and, for the combined method, the label of the deciding tiebreak after some blanks.
// Each is made once, followed by blanks so that a whole block can be copied from its start.
class LineTails {
  public:
    enum Verdict { Unresolved, NoResult, Predicted, NotPredicted, Ignored };
    // The result of a direct list's game; None in the indirect list.
    enum Result { None, Win, Draw, Loss, Other };

    explicit LineTails(bool labelled) : labelled_(labelled) {}

    // The tail; a view into the buffer, good until the next call.
    [[gnu::always_inline]] std::string_view Tail(Result result, Verdict verdict, int id) {
        const size_t labelKey = labelled_ ? static_cast<size_t>(id) + 1 : 0;
        if (labelled_ && (id < 0 || id > 255)) RaiseRunTimeError("tiebreak index out of range");
        // A label's pieces are added when its first line is written: a section shows a few of
        // the labels, and an all-files section none.
        uint16_t& slot = slots_[labelKey];
        if (slot == 0) {
            at_.resize(at_.size() + kResults * kVerdicts);
            slot = static_cast<uint16_t>(at_.size() / (kResults * kVerdicts));
        }
        Piece& piece = at_[((slot - 1u) * kResults + result) * kVerdicts + verdict];
        if (piece.length == 0) Make(piece, result, verdict, labelled_ ? ReportLabel(id) : std::string_view());
        return std::string_view(text_).substr(piece.offset, piece.length);
    }

    // The start of the tails' text: moves when a tail is made.
    const char* Text() const { return text_.data(); }

  private:
    static constexpr size_t kResults = 5;
    static constexpr size_t kVerdicts = 5;
    static constexpr size_t kLabels = 257;  // no label, or the label of one of the ids 0..255

    struct Piece {
        size_t offset = 0;
        size_t length = 0;  // 0: not made yet
    };

    [[gnu::noinline]] void Make(Piece& piece, Result result, Verdict verdict, std::string_view label) {
        static constexpr std::string_view kResultTexts[] = {"", " 1-0 ", " \xBD-\xBD ", " 0-1 ", ""};
        static constexpr std::string_view kVerdictTexts[] = {
            " (Unresolved)", " (No result)", " (Predicted = 1)", " (Not Predicted = 0)", " (Ignored)"};
        // The blanks before the label; the indirect list's "No result" shows none.
        static constexpr size_t kIndirectBlanks[] = {13, 0, 10, 6, 0};
        static constexpr size_t kDirectBlanks[] = {0, 0, 5, 1, 11};
        piece.offset = text_.size();
        text_ += kResultTexts[result];
        text_ += kVerdictTexts[verdict];
        if (labelled_ && !(result == None && verdict == NoResult)) {
            text_.append(result == None ? kIndirectBlanks[verdict] : kDirectBlanks[verdict], ' ');
            text_ += label;
        }
        piece.length = EndPairBlock(text_, piece.offset);
    }

    bool labelled_;
    std::string text_;
    std::array<uint16_t, kLabels> slots_{};  // by label key: 1 + the label's place in at_, 0 if none
    std::vector<Piece> at_;                  // kResults x kVerdicts pieces a label
};

// One comparison of the method between two players.
struct PairValues {
    double valueA = 0;
    double valueB = 0;
    int order = 0;  // > 0: a's value is better, < 0: b's, 0: the method cannot separate them
    int id = 0;     // the tiebreak the values belong to
};

int Compare(double a, double b) {
    return a > b ? 1 : a < b ? -1 : 0;
}

class MethodPass {
  public:
    MethodPass(const TournamentModel& m, const Selection& selection, PredictedMethod method,
               ReportLines& lines, std::vector<bool>* predicted, PlayerPairTexts* texts)
        : m_(m),
          selection_(selection),
          method_(method),
          spec_(SpecOf(method)),
          lines_(lines),
          texts_(texts != nullptr         ? texts
                 : lines.SingleFileMode() ? &ownTexts_.emplace(m)
                                          : nullptr),
          // Made in place: an emplace into the empty member trips GCC's uninitialised-use warning.
          tails_(lines.SingleFileMode()
                     ? std::optional<LineTails>(std::in_place, method == PredictedMethod::Combined)
                     : std::nullopt),
          predicted_(predicted) {}

    PredictionCounters Run() {
        try {
            IndirectPass();
            DirectPass();
        } catch (...) {
            // The lines already made stay in the report, as when each went out on its own.
            FlushLines();
            throw;
        }
        FlushLines();
        return counters_;
    }

  private:
    bool Combined() const { return method_ == PredictedMethod::Combined; }

    // The values of a and b that the direct list compares.
    PairValues Values(int a, int b) const {
        PairValues v;
        if (Combined()) {
            FirstDiffering(a, b, v);
            return v;
        }
        v.id = spec_.tiebreakId;
        v.valueA = m_.TieValue(StageBefore, v.id, a);
        v.valueB = m_.TieValue(StageBefore, v.id, b);
        v.order = Compare(v.valueA, v.valueB);
        return v;
    }

    // The first selected tiebreak whose value before the cut differs between a and b, or the last
    // selected one; its label is looked up only when a line shows it.
    void FirstDiffering(int a, int b, PairValues& v) const {
        for (int k = 1; k <= selection_.SelectedCount; ++k) {
            // SelectedId checks the position only where it could be out of range.
            const uint8_t id = k <= MaxSelected ? selection_.SelectedTiebreaks[static_cast<size_t>(k)]
                                                : SelectedId(selection_, k);
            v.valueA = m_.TieValue(StageBefore, id, a);
            v.valueB = m_.TieValue(StageBefore, id, b);
            v.id = id;
            if (v.valueA != v.valueB) break;
        }
        v.order = Compare(v.valueA, v.valueB);
    }

    using Pieces = PlayerPairTexts::Pieces;

    // The line of a pair: each side extended to its width, the name of b and the tail. `column`:
    // a tiebreak id or the direct encounter points.
    void WritePairLine(int a, int b, int column, size_t width1, size_t width2, std::string_view tail) {
        if (column < 0 || column > PlayerPairTexts::kPointsColumn)
            RaiseRunTimeError("tiebreak index out of range");
        const Pieces pa = texts_->Made(column, a);
        WritePairLine(pa, b, column, width1, width2, tail);
    }

    // The same with a's pieces already made: the path of almost every line, so built in place.
    [[gnu::always_inline]] void WritePairLine(const Pieces& pa, int b, int column, size_t width1,
                                              size_t width2, std::string_view tail) {
        const Pieces pb = texts_->Made(column, b);
        const size_t rightStart = std::max<size_t>(pa.leftLength, width1);
        const size_t nameStart = std::max<size_t>(rightStart + pb.rightLength, width2);
        const size_t tailStart = nameStart + pb.nameLength;
        // Each block must reach the next one with its blanks.
        if ((pa.valueLength | pb.valueLength) > kValueBlock || tail.size() > kPairBlock ||
            rightStart > pa.nameLength + 1 + kValueBlock || nameStart > rightStart + 6 + kValueBlock) {
            return WriteLongPairLine(column, pa, pb, tail, width1, width2);
        }
        // Whole blocks, each past its text overwritten by the next one: the blanks after a side
        // are its padding to the next column. Lines gather in the pass's buffer.
        StartBatch();
        char* const line = batch_.get() + batchUsed_;
        const char* const text = texts_->Text(column, 0);
        std::memcpy(line, texts_->Name(pa.name), kNameBlock);
        std::memcpy(line + pa.nameLength + 1, text + pa.value, kValueBlock);
        std::memcpy(line + rightStart, kVersusBlock, sizeof kVersusBlock);
        std::memcpy(line + rightStart + 6, text + pb.value, kValueBlock);
        std::memcpy(line + nameStart, texts_->Name(pb.name), kNameBlock);
        std::memcpy(line + tailStart, tail.data(), kPairBlock);
        const size_t length = tailStart + tail.size();
        line[length] = '\r';
        line[length + 1] = '\n';
        batchUsed_ += length + 2;
        if (batchUsed_ >= kBatchSize) [[unlikely]]
            FlushLines();
    }

    // The same line, piece by piece, when a piece is longer than a block.
    [[gnu::noinline]] void WriteLongPairLine(int column, const Pieces& pa, const Pieces& pb,
                                             std::string_view tail, size_t width1, size_t width2) {
        std::string line(texts_->Name(pa.name), pa.nameLength);
        line += ' ';
        line.append(texts_->Text(column, pa.value), pa.valueLength);
        PadRightInPlace(line, width1);
        line += " -vs- ";
        line.append(texts_->Text(column, pb.value), pb.valueLength);
        PadRightInPlace(line, width2);
        line.append(texts_->Name(pb.name), pb.nameLength);
        line += tail;
        line += "\r\n";
        AddLines(line);
    }

    // Lines go out through the buffer so that they keep their order.
    void AddLines(std::string_view ended) {
        if (batch_ == nullptr || batchUsed_ + ended.size() > kBatchSize + kLongestLine) {
            FlushLines();
            lines_.WriteEnded(ended);
            return;
        }
        std::memcpy(batch_.get() + batchUsed_, ended.data(), ended.size());
        batchUsed_ += ended.size();
        // A line of blocks needs its room past the used part.
        if (batchUsed_ >= kBatchSize) FlushLines();
    }

    void StartBatch() {
        // Left as it is: only the used part is ever read.
        if (batch_ == nullptr) batch_ = std::make_unique_for_overwrite<char[]>(kBatchSize + kLongestLine);
    }

    void FlushLines() {
        if (batchUsed_ == 0) return;
        const size_t used = batchUsed_;
        batchUsed_ = 0;
        lines_.WriteEnded(std::string_view(batch_.get(), used));
    }

    // The title of a list; an all-files section does not make it.
    void WriteTitle(std::string_view kind) {
        if (!lines_.SingleFileMode()) return;
        FlushLines();
        lines_.Append(kind);
        lines_.Append(" Predictiveness of ");
        lines_.Append(spec_.word);
        lines_.Append(" (compare Tie Score before last round with last round Result):");
        lines_.EndLine();
    }

    void IndirectPass() {
        WriteTitle("Indirect");
        const int n = m_.PlayerCount;
        const double least = static_cast<double>(m_.RoundCount - m_.RoundsToCut) / 2;
        const std::vector<int> next = NextWithSameScore();
        ReadPairValues();
        const bool single = lines_.SingleFileMode();
        // Without lines (an all-files section) the pairs of a file are too few to pay for the rows.
        const bool combinedRows = Combined() && single && StartCombinedRows();
        const bool combinedCounts = Combined() && !single && ReadCombinedIds();
        const int column = spec_.tiebreakId;
        // The tails of a single method's verdicts, all made before any is viewed: making one
        // moves the others.
        std::array<std::string_view, LineTails::Ignored> tails;
        if (single && !Combined()) {
            for (int pass = 0; pass < 2; ++pass) {
                for (size_t v = 0; v < tails.size(); ++v)
                    tails[v] = tails_->Tail(LineTails::None, static_cast<LineTails::Verdict>(v), column);
            }
        }
        // Every pair a < b level on score before the cut, in player-number order.
        for (int a = 1; a <= n; ++a) {
            if (!(m_.Score(StageBefore, a) >= least)) continue;
            int b = next[static_cast<size_t>(a)];
            if (b == 0) continue;
            if (Combined() && combinedRows) {
                CombinedLines(a, b, next);
                continue;
            }
            if (combinedCounts) {
                CountCombined(a, b, next);
                continue;
            }
            if (Combined() || !single) {
                for (; b != 0; b = next[static_cast<size_t>(b)]) IndirectPair(a, b);
                continue;
            }
            SingleMethodLines(a, b, next, tails);
        }
    }

    // The lines of a single method's pairs of a with b and the players after b of the same score:
    // all show the method's own column, so a's side is looked up once.
    [[gnu::noinline]] void SingleMethodLines(int a, int b, const std::vector<int>& next,
                                             const std::array<std::string_view, LineTails::Ignored>& tails) {
        const int column = spec_.tiebreakId;
        if (column < 0 || column > ListCombined) RaiseRunTimeError("tiebreak index out of range");
        const Pieces pa = texts_->Made(column, a);
        const auto ia = static_cast<size_t>(a);
        const double valueA = value_[ia];
        const double finalA = final_[ia];
        const bool seconds = !second_.empty();
        const double secondA = seconds ? second_[ia] : 0;
        const size_t width1 = spec_.indirectWidth1;
        // a's side within the first column: each b's right side and name start where they always do.
        bool tailsFit = true;
        for (std::string_view tail : tails) tailsFit = tailsFit && tail.size() <= kVerdictCopy;
        char left[kPairBlock];
        const bool blocks = tailsFit && MakeLeft(column, a, left);
        for (; b != 0; b = next[static_cast<size_t>(b)]) {
            const auto ib = static_cast<size_t>(b);
            int order = Compare(valueA, value_[ib]);
            if (order == 0 && seconds) order = Compare(secondA, second_[ib]);
            const LineTails::Verdict verdict = Count(order, finalA, final_[ib]);
            const std::string_view tail = tails[verdict];
            const RightAndName right = blocks ? RightAndNameOf(column, b) : RightAndName{nullptr, 0};
            if (right.text == nullptr || right.length > kSideCopy) {
                WritePairLine(pa, b, column, width1, spec_.indirectWidth2, tail);
                continue;
            }
            WriteBlocks(left, right, tail.data(), tail.size(), kVerdictCopy);
        }
    }

    // A player's right side and name as the indirect list of a single method shows them after a
    // left side within the first column: " -vs- ", the scores and the value, blanks up to the
    // name's column, the name; then blanks. `length` above kPairBlock: too long for one block.
    struct RightAndName {
        const char* text;
        uint32_t length;
    };

    // The combined method's indirect lines of a with b and the players after b of the same
    // score, from the rows of StartCombinedRows: the values are read once a tiebreak and player,
    // the deciding tiebreaks once a player and the tails once a tiebreak and verdict.
    [[gnu::noinline]] void CombinedLines(int a, int b, const std::vector<int>& next) {
        const auto ia = static_cast<size_t>(a);
        const double finalA = final_[ia];
        const bool pointsA = pointsDecided_[ia] != 0;
        const size_t last = combinedIds_.size() - 1;
        const double* const first = CombinedRow(0);
        // Most lines show the first tiebreak's column: a's side in it is copied once, within the
        // first column, and each b's right side and name are made once.
        const int firstColumn = combinedIds_[0];
        char left[kPairBlock];
        bool leftMade = false;
        bool blocks = false;
        for (; b != 0; b = next[static_cast<size_t>(b)]) {
            const auto ib = static_cast<size_t>(b);
            size_t k = 0;
            double valueA = first[ia];
            double valueB = first[ib];
            while (valueA == valueB && k < last) {
                ++k;
                const double* const row = CombinedRow(k);
                valueA = row[ia];
                valueB = row[ib];
            }
            const LineTails::Verdict verdict = Count(Compare(valueA, valueB), finalA, final_[ib]);
            if (predicted_ != nullptr) predicted_->push_back(verdict == LineTails::Predicted);
            const std::string_view tail = CombinedTail(k, verdict);
            const bool points = pointsA || pointsDecided_[ib] != 0;
            const int column = points ? PlayerPairTexts::kPointsColumn : combinedIds_[k];
            if (points || k != 0) {
                WritePairLine(texts_->Made(column, a), b, column, spec_.indirectWidth1, spec_.indirectWidth2,
                              tail);
                continue;
            }
            if (!leftMade) {
                leftMade = true;
                blocks = MakeLeft(firstColumn, a, left);
            }
            const RightAndName right = blocks ? RightAndNameOf(firstColumn, b) : RightAndName{nullptr, 0};
            if (right.text == nullptr || right.length > kSideCopy) {
                WritePairLine(texts_->Made(column, a), b, column, spec_.indirectWidth1, spec_.indirectWidth2,
                              tail);
                continue;
            }
            WriteBlocks(left, right, tail.data(), tail.size(), kPairBlock);
        }
    }

    // The combined method's verdicts of a with b and the players after b of the same score where
    // no line is written (an all-files section), counted as IndirectPair counts them: the order
    // of FirstDiffering, the selected ids read once.
    [[gnu::noinline]] void CountCombined(int a, int b, const std::vector<int>& next) {
        const int* const ids = combinedIds_.data();
        const size_t last = combinedIds_.size() - 1;
        const double finalA = final_[static_cast<size_t>(a)];
        const double firstA = m_.TieValue(StageBefore, ids[0], a);
        for (; b != 0; b = next[static_cast<size_t>(b)]) {
            size_t k = 0;
            double valueA = firstA;
            double valueB = m_.TieValue(StageBefore, ids[0], b);
            while (valueA == valueB && k < last) {
                ++k;
                valueA = m_.TieValue(StageBefore, ids[k], a);
                valueB = m_.TieValue(StageBefore, ids[k], b);
            }
            const LineTails::Verdict verdict =
                Count(Compare(valueA, valueB), finalA, final_[static_cast<size_t>(b)]);
            if (predicted_ != nullptr) predicted_->push_back(verdict == LineTails::Predicted);
        }
    }

    // a's left side in `column` into `left`, followed by blanks, when it ends within the first
    // column of the indirect list and the blocks of RightAndNameOf can follow it: false if not.
    bool MakeLeft(int column, int a, char (&left)[kPairBlock]) {
        const size_t width1 = spec_.indirectWidth1;
        const Pieces pa = texts_->Made(column, a);
        if (pa.leftLength > width1 || width1 > kSideCopy) return false;
        StartRightAndName();
        StartBatch();
        // A copy of its own: making b's pieces may move the column's text.
        std::memset(left, ' ', kPairBlock);
        std::memcpy(left, texts_->Name(pa.name), pa.nameLength);
        std::memcpy(left + pa.nameLength + 1, texts_->Text(column, pa.value), pa.valueLength);
        return true;
    }

    // An indirect line of three blocks, each past its text overwritten by the next one: the left
    // side, the right side with the name from the end of the first column, and the tail
    // (`tailCopy` bytes readable).
    [[gnu::always_inline]] void WriteBlocks(const char* left, const RightAndName& right, const char* tail,
                                            size_t tailLength, size_t tailCopy) {
        const size_t width1 = spec_.indirectWidth1;
        char* const line = batch_.get() + batchUsed_;
        std::memcpy(line, left, kSideCopy);
        std::memcpy(line + width1, right.text, kSideCopy);
        if (tailCopy == kVerdictCopy) {
            std::memcpy(line + width1 + right.length, tail, kVerdictCopy);
        } else {
            std::memcpy(line + width1 + right.length, tail, kPairBlock);
        }
        const size_t length = width1 + right.length + tailLength;
        line[length] = '\r';
        line[length + 1] = '\n';
        batchUsed_ += length + 2;
        if (batchUsed_ >= kBatchSize) [[unlikely]]
            FlushLines();
    }

    // The combined method's selected tiebreaks, with a row of values before the cut for each
    // (made when first compared) and whether the direct encounter decided each player. False
    // for a selection whose ids or count a line could not show: those pairs go one by one.
    bool StartCombinedRows() {
        if (!ReadCombinedIds()) return false;
        rowStride_ = static_cast<size_t>(std::max<int>(m_.PlayerCount, 0)) + 1;
        // Room for every row, so that making one moves none.
        rows_.reserve(combinedIds_.size() * rowStride_);
        rowMade_.assign(combinedIds_.size(), false);
        rowAt_.assign(combinedIds_.size(), 0);
        tailAt_.assign(combinedIds_.size() * LineTails::Ignored, {0, 0});
        pointsDecided_.assign(rowStride_, 0);
        for (int p = 1; p <= m_.PlayerCount; ++p)
            pointsDecided_[static_cast<size_t>(p)] =
                m_.DecidingTiebreak(StageBefore, p) == TiebreakId::DirectEncounter ? 1 : 0;
        return true;
    }

    // The selected ids into combinedIds_; false for a count or an id beyond the lists.
    bool ReadCombinedIds() {
        const int count = selection_.SelectedCount;
        combinedIds_.clear();
        if (count < 1 || count > MaxSelected) return false;
        combinedIds_.reserve(static_cast<size_t>(count));
        for (int k = 1; k <= count; ++k) {
            const int id = selection_.SelectedTiebreaks[static_cast<size_t>(k)];
            if (id > ListCombined) return false;
            combinedIds_.push_back(id);
        }
        return true;
    }

    // The k-th row, made unless made before; made rows stay where they are.
    const double* CombinedRow(size_t k) {
        if (!rowMade_[k]) {
            rowMade_[k] = true;
            rowAt_[k] = rows_.size();
            rows_.resize(rows_.size() + rowStride_);
            double* const row = rows_.data() + rowAt_[k];
            for (int p = 1; p <= m_.PlayerCount; ++p)
                row[static_cast<size_t>(p)] = m_.TieValue(StageBefore, combinedIds_[k], p);
        }
        return rows_.data() + rowAt_[k];
    }

    // The tail of an indirect line decided by the k-th selected tiebreak.
    std::string_view CombinedTail(size_t k, LineTails::Verdict verdict) {
        auto& [offset, length] = tailAt_[k * LineTails::Ignored + verdict];
        if (length == 0) {
            const std::string_view tail = tails_->Tail(LineTails::None, verdict, combinedIds_[k]);
            offset = static_cast<size_t>(tail.data() - tails_->Text());
            length = tail.size();
        }
        return std::string_view(tails_->Text() + offset, length);
    }

    void StartRightAndName() {
        if (!rightLength_.empty()) return;
        const auto count = static_cast<size_t>(std::max<int>(m_.PlayerCount, 0)) + 1;
        rightLength_.assign(count, 0);
        // Left as it is: each player's block is written before it is read.
        rightText_ = std::make_unique_for_overwrite<char[]>(count * 2 * kPairBlock);
    }

    // b's block, made unless made before; StartRightAndName first.
    RightAndName RightAndNameOf(int column, int b) {
        const auto ib = static_cast<size_t>(b);
        char* const text = rightText_.get() + ib * 2 * kPairBlock;
        uint32_t& length = rightLength_[ib];
        if (length != 0) return {text, length};
        const Pieces pb = texts_->Made(column, b);
        const size_t width1 = spec_.indirectWidth1;
        const size_t nameStart = std::max<size_t>(width1 + pb.rightLength, spec_.indirectWidth2) - width1;
        const size_t made = nameStart + pb.nameLength;
        if (pb.rightLength > kPairBlock || nameStart > kPairBlock || made > kPairBlock) {
            length = kPairBlock + 1;
            return {text, length};
        }
        std::memset(text, ' ', kPairBlock);
        std::memcpy(text, " -vs- ", 6);
        std::memcpy(text + 6, texts_->Text(column, pb.value), pb.valueLength);
        std::memcpy(text + nameStart, texts_->Name(pb.name), kNameBlock);
        length = static_cast<uint32_t>(made);
        return {text, length};
    }

    // For every player the next higher-numbered player with the same score before the cut, 0 if none.
    std::vector<int> NextWithSameScore() const {
        const int n = m_.PlayerCount;
        std::vector<int> next(static_cast<size_t>(std::max(n, 0)) + 1, 0);
        if (NextWithSameHalves(next)) return next;
        std::vector<int> order(static_cast<size_t>(std::max(n, 0)));
        std::iota(order.begin(), order.end(), 1);
        std::vector<double> score(static_cast<size_t>(std::max(n, 0)) + 1);
        for (int p = 1; p <= n; ++p) score[static_cast<size_t>(p)] = m_.Score(StageBefore, p);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return score[static_cast<size_t>(a)] < score[static_cast<size_t>(b)];
        });
        for (size_t i = 0; i + 1 < order.size(); ++i) {
            const auto a = static_cast<size_t>(order[i]);
            const auto b = static_cast<size_t>(order[i + 1]);
            if (score[a] == score[b]) next[a] = order[i + 1];
        }
        return next;
    }

    // NextWithSameScore in one pass from the highest number down when every score is a whole
    // number of halves in the range of a tournament: the last player met with the same score is
    // the next one. False, with `next` untouched, for any other scores.
    bool NextWithSameHalves(std::vector<int>& next) const {
        constexpr int kMostHalves = 4 * MaxRounds;
        const int n = m_.PlayerCount;
        int most = 0;
        for (int p = 1; p <= n; ++p) {
            const double halves = 2 * m_.Score(StageBefore, p);
            if (!(halves >= 0 && halves <= kMostHalves)) return false;
            // Within the range the conversion is defined, and exact for a whole number only.
            const int whole = static_cast<int>(halves);
            if (static_cast<double>(whole) != halves) return false;
            most = std::max(most, whole);
        }
        // Only the halves met are looked up: the rest of the table is left unset.
        std::array<int, kMostHalves + 1> last;
        std::fill_n(last.begin(), most + 1, 0);
        for (int p = n; p >= 1; --p) {
            int& at = last[static_cast<size_t>(2 * m_.Score(StageBefore, p))];
            next[static_cast<size_t>(p)] = at;
            at = p;
        }
        return true;
    }

    // The final scores and the single method's values (with Buchholz for the Kalveron method)
    // that the indirect list compares, by player: read once rather than once a pair.
    void ReadPairValues() {
        const auto count = static_cast<size_t>(std::max<int>(m_.PlayerCount, 0)) + 1;
        final_.assign(count, 0);
        value_.assign(Combined() ? 0 : count, 0);
        second_.assign(method_ == PredictedMethod::Kalveron ? count : 0, 0);
        for (int p = 1; p <= m_.PlayerCount; ++p) {
            const auto i = static_cast<size_t>(p);
            final_[i] = m_.Score(StageAfter, p);
            if (!value_.empty()) value_[i] = m_.TieValue(StageBefore, spec_.tiebreakId, p);
            if (!second_.empty()) second_[i] = m_.TieValue(StageBefore, TiebreakId::Buchholz, p);
        }
    }

    // The single method's order of a and b.
    int SingleOrder(int a, int b) const {
        const auto ia = static_cast<size_t>(a);
        const auto ib = static_cast<size_t>(b);
        int order = Compare(value_[ia], value_[ib]);
        if (order == 0 && !second_.empty()) order = Compare(second_[ia], second_[ib]);
        return order;
    }

    // The verdict of a pair of the indirect list from the method's order of the two and their
    // final scores, counted.
    LineTails::Verdict Count(int order, double finalA, double finalB) {
        if (order == 0) {
            ++counters_.UnresolvedCount;
            return LineTails::Unresolved;
        }
        if (finalA == finalB) {
            ++counters_.NoResultCount;
            return LineTails::NoResult;
        }
        if ((order > 0) == (finalA > finalB)) {
            ++counters_.PredictedCount;
            return LineTails::Predicted;
        }
        ++counters_.NotPredictedCount;
        return LineTails::NotPredicted;
    }

    // The verdict of a pair of the indirect list, counted.
    LineTails::Verdict Judge(int a, int b, int order) {
        const LineTails::Verdict verdict =
            Count(order, final_[static_cast<size_t>(a)], final_[static_cast<size_t>(b)]);
        if (predicted_ != nullptr) predicted_->push_back(verdict == LineTails::Predicted);
        return verdict;
    }

    void IndirectPair(int a, int b) {
        int order = 0;
        int id = spec_.tiebreakId;
        if (Combined()) {
            PairValues v;
            FirstDiffering(a, b, v);
            order = v.order;
            id = v.id;
        } else {
            order = SingleOrder(a, b);
        }
        const LineTails::Verdict verdict = Judge(a, b, order);
        if (!lines_.SingleFileMode()) return;
        // The combined order shows the direct encounter points when that tiebreak decided either
        // player before the cut rounds.
        const bool points =
            Combined() && (m_.DecidingTiebreak(StageBefore, a) == TiebreakId::DirectEncounter ||
                           m_.DecidingTiebreak(StageBefore, b) == TiebreakId::DirectEncounter);
        const std::string_view tail = tails_->Tail(LineTails::None, verdict, id);
        if (!points && (id < 0 || id > ListCombined)) RaiseRunTimeError("tiebreak index out of range");
        WritePairLine(a, b, points ? PlayerPairTexts::kPointsColumn : id, spec_.indirectWidth1,
                      spec_.indirectWidth2, tail);
    }

    void DirectPass() {
        std::array<bool, MaxPlayers + 1> DirectSeen;
        DirectSeen.fill(false);
        WriteTitle("Direct");
        const int n = m_.PlayerCount;
        const int lastRound = m_.RoundCount;
        for (int a = 1; a <= n; ++a) {
            const int b = m_.Opponent(lastRound, a);
            const int16_t result = m_.GameResult(lastRound, a);
            const auto ia = static_cast<size_t>(TournamentModel::PlayerIndex(a));
            if (b == a || b == 0) {
                DirectSeen[ia] = true;
                continue;
            }
            const auto ib = static_cast<size_t>(TournamentModel::PlayerIndex(b));
            // A game already handled from the other side is neither counted nor listed again.
            if (!DirectSeen[ib]) {
                const PairValues v = Values(a, b);
                bool predicted = false;
                bool notPredicted = false;
                if (MethodKey(m_, a, v.valueA) >= MethodKey(m_, b, v.valueB)) {
                    // With equal values a loss of the higher-ranked player still counts as foretold.
                    predicted = result == ResultWin || (result == ResultLoss && v.valueA == v.valueB);
                    notPredicted = result == ResultLoss && v.valueA != v.valueB;
                } else {
                    predicted = result == ResultLoss;
                    notPredicted = result == ResultWin;
                }
                if (predicted) ++counters_.DirectPredictedCount;
                if (notPredicted) ++counters_.DirectNotPredictedCount;
                if (!DirectSeen[ia]) DirectLine(a, b, result, v, predicted, notPredicted);
            }
            DirectSeen[ia] = true;
            DirectSeen[ib] = true;
        }
    }

    void DirectLine(int a, int b, int16_t result, const PairValues& v, bool predicted, bool notPredicted) {
        if (result == ResultDraw) ++counters_.DrawCount;
        if (!lines_.SingleFileMode()) return;
        const LineTails::Result shown = result == ResultWin    ? LineTails::Win
                                        : result == ResultDraw ? LineTails::Draw
                                        : result == ResultLoss ? LineTails::Loss
                                                               : LineTails::Other;
        const LineTails::Verdict verdict = predicted      ? LineTails::Predicted
                                           : notPredicted ? LineTails::NotPredicted
                                                          : LineTails::Ignored;
        const std::string_view tail = tails_->Tail(shown, verdict, v.id);
        if (v.id < 0 || v.id > ListCombined) RaiseRunTimeError("tiebreak index out of range");
        WritePairLine(a, b, v.id, spec_.directWidth1, spec_.directWidth2, tail);
    }

    // The buffer of finished pair lines: handed on when it holds this many bytes, with room past
    // that for the longest line of blocks.
    static constexpr size_t kBatchSize = ReportLines::kHandOnSize;
    static constexpr size_t kLongestLine = 5 * kPairBlock + 2;
    // The parts of a single method's indirect line are copied in blocks no longer than their
    // texts need, which the widths and verdicts of these lines allow: the left side within the
    // first column and the right side with the name in this many bytes, the verdict in this many.
    static constexpr size_t kSideCopy = 48;
    static constexpr size_t kVerdictCopy = 32;
    // The start of a right side, with blanks to copy a whole word.
    static constexpr char kVersusBlock[8] = {' ', '-', 'v', 's', '-', ' ', ' ', ' '};

    const TournamentModel& m_;
    const Selection& selection_;
    PredictedMethod method_;
    MethodSpec spec_;
    ReportLines& lines_;
    // Made only for a section that writes lines: an all-files section just counts.
    std::optional<PlayerPairTexts> ownTexts_;  // when the caller shares none
    PlayerPairTexts* texts_;                   // null without lines
    std::vector<double> final_;                // by player: the final score
    std::vector<double> value_;                // the single method's value before the cut
    std::vector<double> second_;               // Buchholz before the cut, for the Kalveron method
    std::optional<LineTails> tails_;           // none without lines
    PredictionCounters counters_;
    std::vector<bool>* predicted_;
    std::unique_ptr<char[]> batch_;  // kBatchSize + kLongestLine bytes once started
    size_t batchUsed_ = 0;
    // By player, for a single method's indirect list: the blocks of RightAndNameOf and their lengths.
    std::unique_ptr<char[]> rightText_;
    std::vector<uint32_t> rightLength_;
    // For the combined method's indirect list: the selected ids, their rows of values by player
    // (rowStride_ entries each) and whether each is made, the tails by id and verdict (offset
    // and length in the tails' text, 0 when not made) and by player whether the direct
    // encounter decided them.
    std::vector<int> combinedIds_;
    size_t rowStride_ = 0;
    std::vector<double> rows_;
    std::vector<bool> rowMade_;
    std::vector<size_t> rowAt_;
    std::vector<std::pair<size_t, size_t>> tailAt_;
    std::vector<uint8_t> pointsDecided_;
};

}  // namespace

void PlayerPairTexts::Start(Column& column) const {
    column.pieces.resize(PlayerSlots());
    column.text.reserve(static_cast<size_t>(std::clamp<int>(m_.PlayerCount, 1, MaxPlayers)) * kValueBlock);
}

size_t PlayerPairTexts::PlayerSlots() const {
    return static_cast<size_t>(std::clamp<int>(m_.PlayerCount, 0, MaxPlayers)) + 1;
}

void PlayerPairTexts::Widen(Column& column) {
    column.pieces.resize(MaxPlayers + 1);
}

std::string_view PlayerPairTexts::Scores(int p) {
    const auto index = static_cast<size_t>(TournamentModel::PlayerIndex(p));
    if (scoresAt_.size() <= index) scoresAt_.resize(index < PlayerSlots() ? PlayerSlots() : MaxPlayers + 1);
    auto& [offset, length] = scoresAt_[index];
    if (length == 0) {
        const size_t start = scores_.size();
        char text[2 * kNumberRoom + kScoresBlock];
        char* end = WritePlainNumber(text, m_.Score(StageBefore, p));
        *end++ = ' ';
        end = WritePlainNumber(end, m_.Score(StageAfter, p));
        *end++ = ' ';
        const auto made = static_cast<size_t>(end - text);
        // Blanks after the text up to a whole block, so that a block can be copied from its start.
        std::memset(end, ' ', kScoresBlock);
        scores_.append(text, std::max(made, kScoresBlock));
        if (scores_.size() > UINT32_MAX) RaiseRunTimeError("pair line texts too long");
        offset = static_cast<uint32_t>(start);
        length = static_cast<uint32_t>(made);
    }
    return std::string_view(scores_).substr(offset, length);
}

void PlayerPairTexts::Make(int column, int p, Pieces& pieces) {
    const double value = column == kPointsColumn ? m_.DirectEncounterPoints(StageBefore, p)
                                                 : m_.TieValue(StageBefore, column, p);
    const std::string& line = LineOf(m_, p);
    const std::string_view name = std::string_view(line).substr(0, 20);
    // The scores and the value, followed by blanks: after the name and a blank on the left, after
    // " -vs- " on the right.
    const std::string_view scores = Scores(p);
    char scoresAndValue[3 * kNumberRoom + kPairBlock];
    if (scores.size() <= kScoresBlock) {
        std::memcpy(scoresAndValue, scores.data(), kScoresBlock);
    } else {
        std::memcpy(scoresAndValue, scores.data(), scores.size());
    }
    char* const end = WriteFixedNumber(scoresAndValue + scores.size(), value, 2);
    const auto length = static_cast<size_t>(end - scoresAndValue);
    std::memset(end, ' ', kValueBlock);
    std::string& text = columns_[static_cast<size_t>(column)].text;
    const size_t start = text.size();
    const size_t block = std::max(length, kValueBlock);
    if (start + block > UINT32_MAX) RaiseRunTimeError("pair line texts too long");
    text.append(scoresAndValue, block);
    // The name, in the player's place among the names: the same text whatever the column, after
    // blanks from the start.
    const auto index = static_cast<size_t>(TournamentModel::PlayerIndex(p));
    if (names_.size() < (index + 1) * kNameBlock)
        names_.resize((index < PlayerSlots() ? PlayerSlots() : MaxPlayers + 1) * kNameBlock, ' ');
    // Most names are a whole 20 characters: a copy of known length.
    char* const nameAt = names_.data() + index * kNameBlock;
    if (name.size() == 20) {
        std::memcpy(nameAt, name.data(), 20);
    } else {
        std::memcpy(nameAt, name.data(), name.size());
    }
    pieces.value = static_cast<uint32_t>(start);
    pieces.name = static_cast<uint32_t>(index * kNameBlock);
    pieces.valueLength = static_cast<uint32_t>(length);
    pieces.nameLength = static_cast<uint32_t>(name.size());
    pieces.leftLength = static_cast<uint32_t>(name.size() + 1 + length);
    pieces.rightLength = static_cast<uint32_t>(6 + length);
}

std::string_view MethodWord(PredictedMethod method) {
    return SpecOf(method).word;
}

double MethodKey(const TournamentModel& m, int player, double value) {
    return 20 * m.Score(StageBefore, player) + value;
}

PredictionCounters WriteMethodPredictiveness(const TournamentModel& m, const Selection& selection,
                                             PredictedMethod method, ReportLines& lines,
                                             std::vector<bool>* predicted, PlayerPairTexts* texts) {
    if (texts == nullptr && lines.SharedPairTexts() != nullptr && &lines.SharedPairTexts()->Model() == &m)
        texts = lines.SharedPairTexts();
    MethodPass pass(m, selection, method, lines, predicted, texts);
    const PredictionCounters counters = pass.Run();
    if (method != PredictedMethod::Combined) {
        lines.WriteSingleFileOnly("");
        lines.WriteSingleFileOnly(std::string(MethodWord(method)) + " statistics:");
        WriteStatisticsFigures(counters, false, lines);
        lines.WriteSingleFileOnly("");
    }
    return counters;
}

void WriteStatisticsFigures(const PredictionCounters& counters, bool predictedLineInBothModes,
                            ReportLines& lines) {
    const int64_t p = counters.PredictedCount;
    const int64_t n = counters.NotPredictedCount;
    const int64_t u = counters.UnresolvedCount;
    const int64_t r = counters.NoResultCount;
    const int64_t dp = counters.DirectPredictedCount;
    const int64_t dn = counters.DirectNotPredictedCount;
    const int64_t dr = counters.DrawCount;
    if (p + n < 1) {
        lines.WriteSingleFileOnly("  No predictions could be made");
        return;
    }
    lines.WriteSingleFileOnly("Head-to-head comparison");

    const std::string predicted = PredictedLine(p, n, dp, dn);
    if (predictedLineInBothModes) {
        lines.Write(predicted);
    } else {
        lines.WriteSingleFileOnly(predicted);
    }
    if (!lines.SingleFileMode()) return;

    std::string notPredicted =
        "   Not Predicted (" + CountText(n) + "/" + CountText(p + n) + ") = " + PercentText(n, p + n) + "%";
    if (dp + dn > 0) {
        PadRightInPlace(notPredicted, 60);
        notPredicted += "Draw percentage last round: " + DrawShareText(dr, dp, dn);
    }
    lines.WriteSingleFileOnly(notPredicted);
    if (u + r > 0) {
        const int64_t t = u + p + n + r;
        lines.WriteSingleFileOnly("Unresolved (tie failure) = (" + CountText(u) + "/" + CountText(t) +
                                  ") = " + PercentText(u, t) + "%");
        lines.WriteSingleFileOnly("No result (method failure) = (" + CountText(r) + "/" + CountText(t) +
                                  ") = " + PercentText(r, t) + "%");
    }
}

}  // namespace tiebreak
