#include "shell/report_output.h"

#include <cerrno>

#include "shell/run_error.h"

namespace tiebreak {

ReportOutput::ReportOutput(const std::string& path, std::ostream* stream) : stream_(stream) {
    if (stream_ != nullptr) return;
    if (const int error = output_.Open(path); error != 0)
        throw RunError{RunFailure::ReportNotWritten, path, error};
}

void ReportOutput::append(std::string_view text) {
    if (text.empty() || closed_) return;
    int error = 0;
    if (stream_ != nullptr) {
        errno = 0;
        if (!stream_->write(text.data(), static_cast<std::streamsize>(text.size())))
            error = errno != 0 ? errno : EIO;
    } else {
        error = output_.Write(text);
    }
    if (error != 0) throw RunError{RunFailure::ReportNotWritten, std::string(), error};
}

int ReportOutput::Close() {
    if (closed_) return 0;
    closed_ = true;
    if (stream_ == nullptr) return output_.Commit();
    errno = 0;
    if (!stream_->flush()) return errno != 0 ? errno : EIO;
    return 0;
}

}  // namespace tiebreak
