// Appends report lines, each ended by CR LF, to the text of the report. Most lines of a file's
// section are written only when one file is analysed; a few are written in both modes.
#pragma once

#include <string>
#include <string_view>

namespace tiebreak {

class ReportLines {
public:
    ReportLines(std::string& out, bool singleFileMode) : out_(out), singleFileMode_(singleFileMode) {}

    bool SingleFileMode() const { return singleFileMode_; }

    // A line of both modes.
    void Write(std::string_view line) {
        out_ += line;
        out_ += "\r\n";
    }

    // A line that only the single-file report carries.
    void WriteSfm(std::string_view line) {
        if (singleFileMode_) Write(line);
    }

private:
    std::string& out_;
    bool singleFileMode_;
};

}  // namespace tiebreak
