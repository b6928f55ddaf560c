// Appends report lines, each ended by CR LF, to the text of the report. Most lines of a file's
// section are written only when one file is analysed; a few are written in both modes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tiebreak {

class PlayerPairTexts;

// Where finished report lines go as they are produced, so that a long report is never held whole.
// A failure of the sink is not the section's: it must throw something that is no std::exception,
// which then passes through ReportFile to its caller.
class ReportSink {
  public:
    virtual ~ReportSink() = default;
    virtual void append(std::string_view lines) = 0;
};

class ReportLines {
  public:
    // Finished lines collect in `out`; with a sink they are handed on whenever enough have gathered.
    ReportLines(std::string& out, bool singleFileMode, ReportSink* sink = nullptr)
        : out_(out), singleFileMode_(singleFileMode), sink_(sink), finished_(out.size()) {}

    bool SingleFileMode() const { return singleFileMode_; }

    // A line of both modes.
    void Write(std::string_view line) {
        out_ += line;
        EndLine();
    }

    // A line that only the single-file report carries.
    void WriteSingleFileOnly(std::string_view line) {
        if (singleFileMode_) Write(line);
    }

    // A long line is built piece by piece: Append its pieces (PadLine fills it with blanks to a
    // column), then EndLine().
    void Append(std::string_view piece) { out_ += piece; }
    void Append(size_t count, char c) { out_.append(count, c); }
    // Appends blanks until the unfinished line has `width` characters; never cuts.
    void PadLine(size_t width) {
        const size_t length = out_.size() - finished_;
        if (length < width) out_.append(width - length, ' ');
    }
    void EndLine() {
        out_ += "\r\n";
        finished_ = out_.size();
        if (sink_ != nullptr && finished_ >= kHandOnSize) HandOn();
    }
    // Lines each already ended by CR LF. A large piece goes to the sink as it is when nothing
    // waits before it, rather than through `out`.
    void WriteEnded(std::string_view endedLines) {
        if (sink_ != nullptr && endedLines.size() >= kDirectSize && out_.size() == finished_) {
            HandOn();
            sink_->append(endedLines);
            return;
        }
        out_ += endedLines;
        finished_ = out_.size();
        if (sink_ != nullptr && finished_ >= kHandOnSize) HandOn();
    }
    // The pair line texts of the section's model, made once for all its methods; null when none
    // are shared.
    void SharePairTexts(PlayerPairTexts* texts) { pairTexts_ = texts; }
    PlayerPairTexts* SharedPairTexts() const { return pairTexts_; }

    // After a failure only whole lines stay in the report.
    void DropUnfinishedLine() { out_.resize(finished_); }

    // Hands the finished lines to the sink (if any).
    void HandOn() {
        if (sink_ == nullptr || finished_ == 0) return;
        sink_->append(std::string_view(out_).substr(0, finished_));
        out_.erase(0, finished_);
        finished_ = 0;
    }

  private:
  public:
    // With a sink, `out` holds about this much at most: its pages are used again and again.
    static constexpr size_t kHandOnSize = size_t{1} << 14;
    static constexpr size_t kDirectSize = size_t{1} << 12;

  private:
    std::string& out_;
    bool singleFileMode_;
    ReportSink* sink_;
    size_t finished_;  // the size of `out_` after its last finished line
    PlayerPairTexts* pairTexts_ = nullptr;
};

}  // namespace tiebreak
