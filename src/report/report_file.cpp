#include "report/report_file.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <exception>
#include <optional>
#include <string_view>
#include <vector>

#include "report/combined_standing.h"
#include "report/predictiveness.h"
#include "report/report_lines.h"
#include "report/text_format.h"

namespace tiebreak {

namespace {

constexpr const char* kReportFailure =
    "Unexpected error in Showing the result file. Maybe WORDPAD.EXE wasn't found.\r"
    "As a last resort you might include the line 'Editor=Notepad' in the TIEBREAK.INI file.";

// More than an all-files section usually holds: its name line, the Predicted line and a blank.
constexpr size_t kAllFilesSectionRoom = 1000;

const std::string& LineOf(const TournamentModel& m, int p) {
    return m.PlayerLine[static_cast<size_t>(TournamentModel::PlayerIndex(p))];
}

// The rows of the final standing and of the overview start with the player line extended to
// the longest player line of the file.
size_t LineWidth(const TournamentModel& m) {
    size_t width = 0;
    for (int p = 1; p <= m.PlayerCount; ++p) width = std::max(width, LineOf(m, p).size());
    return width;
}

struct KalveronField {
    int decimals;
    size_t width;
    bool dropFirst;
};

// The smallest step between neighbours of the Kalveron standing chooses the decimals that still
// show it; values below 100 at the top leave the field's first character unused.
KalveronField ChooseKalveronField(const TournamentModel& m) {
    auto value = [&](int i) {
        return m.TieValue(StageAfter, TiebreakId::Kalveron, m.RankList(StageAfter, ListKalveron, i));
    };
    double gap = 100;
    for (int i = 1; i <= m.PlayerCount - 1; ++i) gap = std::min(gap, value(i) - value(i + 1));
    KalveronField field{4, 8, false};
    if (gap >= 0.005) {
        field = {2, 6, false};
    } else if (gap >= 0.0005) {
        field = {3, 7, false};
    }
    field.dropFirst = value(1) < 100;
    return field;
}

// The player line extended to `lineWidth`, written from `at`.
char* WritePlayerLine(char* at, const std::string& line, size_t lineWidth) {
    std::memcpy(at, line.data(), line.size());
    if (line.size() < lineWidth) std::memset(at + line.size(), ' ', lineWidth - line.size());
    return at + std::max(line.size(), lineWidth);
}

void WriteKalveronStanding(const TournamentModel& m, size_t lineWidth, ReportLines& lines) {
    lines.WriteSingleFileOnly("Kalveron tiebreak Final Standing:");
    const KalveronField field = ChooseKalveronField(m);
    // Each row is put together here: the player line, then fields of at most a number's text.
    std::vector<char> row(lineWidth + 2 * kNumberRoom + 128);
    char number[kNumberRoom];
    for (int i = 1; i <= m.PlayerCount; ++i) {
        const int p = m.RankList(StageAfter, ListKalveron, i);
        char* at = WritePlayerLine(row.data(), LineOf(m, p), lineWidth);
        at = WriteLiteral(at, "  Kalv: ");
        char* const kalveron = at;
        at = WriteRightAligned(
            at, number,
            WriteFixedNumber(number, m.TieValue(StageAfter, TiebreakId::Kalveron, p), field.decimals),
            field.width);
        if (field.dropFirst) {
            std::memmove(kalveron, kalveron + 1, field.width - 1);
            --at;
        }
        at = WriteLiteral(at, " place : ");
        // The place is a whole number from 1: its digits, as the trimmed number would show them.
        at = WriteRightAligned(at, number, std::to_chars(number, number + sizeof number, i).ptr, 3);
        *at++ = ' ';
        at = WriteScoreText(at, m.Score(StageAfter, p));
        char* const buchholz = at;
        at = WriteLiteral(at, " Buch:");
        at = WriteRightAligned(
            at, number, WriteFixedNumber(number, m.TieValue(StageAfter, TiebreakId::Buchholz, p), 2), 6);
        at = WriteLiteral(at, " Berg:");
        at = WriteRightAligned(at, number,
                               WriteFixedNumber(number, m.TieValue(StageAfter, TiebreakId::Berger, p), 2), 6);
        // A short Kalveron field and a one-digit score: one blank keeps " Buch:" in its column.
        if (static_cast<size_t>(at - row.data()) < lineWidth + 54) {
            std::memmove(buchholz + 2, buchholz + 1, 23);
            buchholz[1] = ' ';
            ++at;
        }
        at = WriteLiteral(at, " Win: ");
        at = WriteFixedNumber(at, m.TieValue(StageAfter, TiebreakId::Winbonus, p), 2);
        *at++ = ' ';
        lines.Append(std::string_view(row.data(), static_cast<size_t>(at - row.data())));
        lines.Append(m.SortedResultText[static_cast<size_t>(TournamentModel::PlayerIndex(p))]);
        lines.EndLine();
    }
}

// The games of the file, played or not; a file whose games were never counted has no share of
// unplayed games and fails its section in both modes.
int64_t CountedGames(const TournamentModel& m) {
    const int64_t entries = static_cast<int64_t>(m.PlayedGameCount) + m.UnplayedGameCount;
    if (entries == 0) RaiseRunTimeError("division by zero: no games counted");
    return entries;
}

std::string KindLine(const TournamentModel& m, size_t lineWidth) {
    std::string line = m.IsDoubleRoundRobin != FlagFalse ? "Double Round Robin ("
                       : m.IsRoundRobin != FlagFalse     ? "Round Robin ("
                                                         : "Swiss (";
    line += TrimmedNumber(m.RoundCount) + " rounds)";
    const int64_t entries = CountedGames(m);
    const double unplayedShare =
        static_cast<double>(static_cast<int64_t>(m.UnplayedGameCount) * 100) / static_cast<double>(entries);
    line += "     (Unplayed games: " + TrimmedNumber(m.UnplayedGameCount) + "/" +
            TrimmedNumber(static_cast<double>(entries)) + " = " + FixedNumber(unplayedShare, 2) + "%)";
    PadRightInPlace(line, lineWidth + 9);
    if (m.IsSwiss != FlagFalse) line += "Buchholz      Berger        Kalveron     Progressive";
    return line;
}

// One value of the overview: a blank in front of values below 10 keeps the points aligned.
char* WriteOverviewValue(char* at, double value) {
    if (value < 10) *at++ = ' ';
    return WriteFixedNumber(at, value, 2);
}

void WriteOverviewRows(const TournamentModel& m, size_t lineWidth, ReportLines& lines) {
    // The player line, then ten fields of at most a number's text and a few blanks each.
    std::vector<char> row(lineWidth + 10 * (kNumberRoom + 4));
    for (int i = 1; i <= m.PlayerCount; ++i) {
        const int p = m.RankList(StageBefore, ListBuchholz, i);
        char* at = WritePlayerLine(row.data(), LineOf(m, p), lineWidth);
        *at++ = ' ';
        at = WriteScoreText(at, m.Score(StageBefore, p));
        *at++ = ' ';
        at = WriteScoreText(at, m.Score(StageAfter, p));
        *at++ = ' ';
        const int ids[] = {TiebreakId::Buchholz, TiebreakId::Berger, TiebreakId::Kalveron,
                           TiebreakId::Progressive};
        for (size_t k = 0; k < 4; ++k) {
            if (k > 0) at = WriteLiteral(at, "   ");
            at = WriteOverviewValue(at, m.TieValue(StageBefore, ids[k], p));
            *at++ = ' ';
            at = WriteOverviewValue(at, m.TieValue(StageAfter, ids[k], p));
        }
        lines.Write(std::string_view(row.data(), static_cast<size_t>(at - row.data())));
    }
    lines.Write("");
}

// Shares the texts through `lines` while it lives.
class SharedPairTexts {
  public:
    SharedPairTexts(ReportLines& lines, PlayerPairTexts* texts) : lines_(lines) {
        lines_.SharePairTexts(texts);
    }
    ~SharedPairTexts() { lines_.SharePairTexts(nullptr); }
    SharedPairTexts(const SharedPairTexts&) = delete;
    SharedPairTexts& operator=(const SharedPairTexts&) = delete;

  private:
    ReportLines& lines_;
};

// A file's path as the report shows it, appended to `line`: control characters (a CR or LF in a
// file name could forge report lines) are replaced by '?'.
void AppendReportedPath(std::string& line, const std::string& directory, const std::string& fileName) {
    const size_t start = line.size();
    line.reserve(start + directory.size() + 1 + fileName.size());
    line += directory;
    line += '/';
    line += fileName;
    for (size_t i = start; i < line.size(); ++i) {
        const auto b = static_cast<unsigned char>(line[i]);
        if (b < 0x20 || b == 0x7F) line[i] = '?';
    }
}

BatchCounters WriteSection(const ReportContext& context, const std::string& directory,
                           const std::string& fileName, ReportLines& lines) {
    const TournamentModel& m = context.model;
    const bool single = lines.SingleFileMode();
    const bool swiss = m.IsSwiss != FlagFalse;
    if (context.figures != nullptr) {
        context.figures->kind = m.IsDoubleRoundRobin != FlagFalse ? 2 : m.IsRoundRobin != FlagFalse ? 1 : 0;
        context.figures->players = m.PlayerCount;
        context.figures->rounds = m.RoundCount;
    }
    std::string analyzing = "Analyzing input file: ";
    AppendReportedPath(analyzing, directory, fileName);
    lines.Write(analyzing);
    lines.WriteSingleFileOnly("");
    // Only the single-file report's rows use it.
    const size_t lineWidth = single ? LineWidth(m) : 0;
    if (single) {
        WriteKalveronStanding(m, lineWidth, lines);
        lines.Write("");
        if (swiss)
            lines.Write("Overview of Buchholz, Berger, Kalveron, Progressive before/after the last round:");
    }
    // A file without counted games ends its section here in both modes.
    if (single) {
        lines.Write(KindLine(m, lineWidth));
    } else {
        CountedGames(m);
    }
    if (single && swiss) WriteOverviewRows(m, lineWidth, lines);
    // In all-files mode the four single methods write nothing and feed no total: only the single-file
    // report makes them. Figures asked for count them in both modes.
    // One set of pair line texts for every method of the section, the combined one's too; an
    // all-files section writes no pair lines.
    std::optional<PlayerPairTexts> texts;
    if (single) texts.emplace(m);
    PlayerPairTexts* const shared = texts ? &*texts : nullptr;
    SharedPairTexts sharing(lines, shared);
    if (swiss && (single || context.figures != nullptr)) {
        for (PredictedMethod method : {PredictedMethod::Buchholz, PredictedMethod::Berger,
                                       PredictedMethod::Kalveron, PredictedMethod::Progressive}) {
            const PredictionCounters counters =
                WriteMethodPredictiveness(m, context.selection, method, lines, nullptr, shared);
            if (context.figures != nullptr) context.figures->methods.push_back({method, counters});
        }
    }
    return WriteCombinedPart(context, lines);
}

}  // namespace

namespace {

ReportResult WriteReportSection(const ReportContext& context, const std::string& directory,
                                const std::string& fileName, ReportLines& lines) {
    ReportResult result;
    try {
        const BatchCounters counters = WriteSection(context, directory, fileName, lines);
        lines.HandOn();
        result.counters = counters;
    } catch (const std::exception&) {
        // RunTimeError from an explicit check, or any other failure while the section is built.
        // A failed section adds nothing to the totals: said here in so many words, because a
        // ThreadSanitizer build was seen to return other counters from this path.
        lines.DropUnfinishedLine();
        context.messages.show(kReportFailure);
        lines.HandOn();
        result.status = ReportStatus::Failed;
        result.counters = BatchCounters{};
        if (context.figures != nullptr) *context.figures = SectionFigures{};
    }
    return result;
}

}  // namespace

ReportResult ReportFile(const ReportContext& context, const std::string& directory,
                        const std::string& fileName, std::string& out) {
    ReportLines lines(out, context.SingleFileMode);
    return WriteReportSection(context, directory, fileName, lines);
}

ReportResult ReportFile(const ReportContext& context, const std::string& directory,
                        const std::string& fileName, ReportSink& sink) {
    std::string pending;
    // Room for what gathers before it is handed on, and a line more; an all-files section is a
    // few short lines, which a small piece of memory is quicker to get for.
    pending.reserve(context.SingleFileMode ? ReportLines::kHandOnSize + 2048 : kAllFilesSectionRoom);
    ReportLines lines(pending, context.SingleFileMode, &sink);
    return WriteReportSection(context, directory, fileName, lines);
}

}  // namespace tiebreak
