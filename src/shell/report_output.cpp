#include "shell/report_output.h"

#include <cerrno>

#include "platform/text_encoding.h"
#include "shell/run_error.h"

namespace tiebreak {

ReportOutput::ReportOutput(const std::string& path, std::ostream* stream, bool utf8)
    : stream_(stream), utf8_(utf8) {
    if (stream_ != nullptr) return;
    if (const int error = output_.Open(path); error != 0)
        throw RunError{RunFailure::ReportNotWritten, path, error};
}

void ReportOutput::append(std::string_view text) {
    if (text.empty() || closed_) return;
    if (!utf8_) return write(text);
    const std::string converted = asUtf8WithLf(text);
    write(converted);
}

std::string ReportOutput::asUtf8WithLf(std::string_view text) {
    std::string crlf;
    if (pendingCr_) crlf += '\r';
    crlf.append(text);
    pendingCr_ = !crlf.empty() && crlf.back() == '\r';
    if (pendingCr_) crlf.pop_back();
    std::string lf;
    lf.reserve(crlf.size());
    for (size_t i = 0; i < crlf.size(); ++i) {
        if (crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n') continue;
        lf += crlf[i];
    }
    return Cp1252ToUtf8(lf);
}

void ReportOutput::write(std::string_view text) {
    if (text.empty()) return;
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
    if (pendingCr_) {
        pendingCr_ = false;
        write("\r");  // a CR that no LF followed stays as it was
    }
    closed_ = true;
    if (stream_ == nullptr) return output_.Commit();
    errno = 0;
    if (!stream_->flush()) return errno != 0 ? errno : EIO;
    return 0;
}

}  // namespace tiebreak
