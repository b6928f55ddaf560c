// Appends report lines, each ended by CR LF, to the text of the report. Most lines of a file's
// section are written only when one file is analysed; a few are written in both modes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tiebreak {

class ReportLines {
  public:
    ReportLines(std::string& out, bool singleFileMode)
        : out_(out), singleFileMode_(singleFileMode), finished_(out.size()) {}

    bool SingleFileMode() const { return singleFileMode_; }

    // A line of both modes.
    void Write(std::string_view line) {
        out_ += line;
        EndLine();
    }

    // A line that only the single-file report carries.
    void WriteSfm(std::string_view line) {
        if (singleFileMode_) Write(line);
    }

    // A long line can be built in place: append its pieces to BeginLine(), then EndLine().
    std::string& BeginLine() { return out_; }
    void EndLine() {
        out_ += "\r\n";
        finished_ = out_.size();
    }
    // After a failure only whole lines stay in the report.
    void DropUnfinishedLine() { out_.resize(finished_); }

  private:
    std::string& out_;
    bool singleFileMode_;
    size_t finished_;  // the report's size after its last finished line
};

}  // namespace tiebreak
