// Where the report of a run goes as it is produced: a file that takes its target's place only at
// Close (written to a temporary file and renamed), or an open stream such as the command line's
// standard output, written as it is.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "report/report_lines.h"

namespace tiebreak {

// Any failure is an error of the run itself: append and the constructor throw RunError.
class ReportOutput : public ReportSink {
  public:
    // The report goes to `stream` when it is set (never closed here), to the file `path` otherwise.
    // `utf8`: the Windows-1252 report text is written as UTF-8 with LF line ends.
    ReportOutput(const std::string& path, std::ostream* stream, bool utf8 = false);
    ReportOutput(const ReportOutput&) = delete;
    ReportOutput& operator=(const ReportOutput&) = delete;
    ~ReportOutput() override = default;

    void append(std::string_view text) override;

    // Ends the report: what was written is the report, also after a failure part-way. Returns the
    // errno of a failure, 0 when all went well.
    int Close();

  private:
    void write(std::string_view text);
    std::string asUtf8WithLf(std::string_view text);

    std::ostream* stream_ = nullptr;
    bool utf8_ = false;
    bool pendingCr_ = false;  // a CR at the end of one piece waits for the LF the next may start with
    OutputFile output_;
    bool closed_ = false;
};

}  // namespace tiebreak
