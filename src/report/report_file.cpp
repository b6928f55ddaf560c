#include "report/report_file.h"

#include <algorithm>
#include <exception>

#include "report/combined_standing.h"
#include "report/predictiveness.h"
#include "report/report_lines.h"
#include "report/text_format.h"

namespace tiebreak {

namespace {

constexpr const char* kReportFailure =
    "Unexpected error in Showing the result file. Maybe WORDPAD.EXE wasn't found.\r"
    "As a last resort you might include the line 'Editor=Notepad' in the TIEBREAK.INI file.";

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

void WriteKalveronStanding(const TournamentModel& m, size_t lineWidth, ReportLines& lines) {
    lines.WriteSingleFileOnly("Kalveron tiebreak Final Standing:");
    const KalveronField field = ChooseKalveronField(m);
    std::string row;
    std::string number;
    for (int i = 1; i <= m.PlayerCount; ++i) {
        const int p = m.RankList(StageAfter, ListKalveron, i);
        row.assign(LineOf(m, p));
        PadRightInPlace(row, lineWidth);
        row += "  Kalv: ";
        number.clear();
        AppendFixedNumber(number, m.TieValue(StageAfter, TiebreakId::Kalveron, p), field.decimals);
        const size_t kalveron = row.size();
        AppendRightAligned(row, number, field.width);
        if (field.dropFirst) row.erase(kalveron, 1);
        row += " place : ";
        number.clear();
        AppendTrimmedNumber(number, i);
        AppendRightAligned(row, number, 3);
        row += ' ';
        AppendScoreText(row, m.Score(StageAfter, p));
        for (const auto& [label, id] :
             {std::pair{" Buch:", TiebreakId::Buchholz}, {" Berg:", TiebreakId::Berger}}) {
            row += label;
            number.clear();
            AppendFixedNumber(number, m.TieValue(StageAfter, id, p), 2);
            AppendRightAligned(row, number, 6);
        }
        // A short Kalveron field and a one-digit score: one blank keeps " Buch:" in its column.
        if (row.size() < lineWidth + 54) row.insert(row.size() - 23, 1, ' ');
        row += " Win: ";
        AppendFixedNumber(row, m.TieValue(StageAfter, TiebreakId::Winbonus, p), 2);
        row += ' ';
        row += m.SortedResultText[static_cast<size_t>(TournamentModel::PlayerIndex(p))];
        lines.Write(row);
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
void AppendOverviewValue(std::string& row, double value) {
    if (value < 10) row += ' ';
    AppendFixedNumber(row, value, 2);
}

void WriteOverviewRows(const TournamentModel& m, size_t lineWidth, ReportLines& lines) {
    std::string row;
    for (int i = 1; i <= m.PlayerCount; ++i) {
        const int p = m.RankList(StageBefore, ListBuchholz, i);
        row.assign(LineOf(m, p));
        PadRightInPlace(row, lineWidth);
        row += ' ';
        AppendScoreText(row, m.Score(StageBefore, p));
        row += ' ';
        AppendScoreText(row, m.Score(StageAfter, p));
        row += ' ';
        const int ids[] = {TiebreakId::Buchholz, TiebreakId::Berger, TiebreakId::Kalveron,
                           TiebreakId::Progressive};
        for (size_t k = 0; k < 4; ++k) {
            if (k > 0) row += "   ";
            AppendOverviewValue(row, m.TieValue(StageBefore, ids[k], p));
            row += ' ';
            AppendOverviewValue(row, m.TieValue(StageAfter, ids[k], p));
        }
        lines.Write(row);
    }
    lines.Write("");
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
    lines.Write("Analyzing input file: " + ReportedPath(directory, fileName));
    lines.WriteSingleFileOnly("");
    const size_t lineWidth = LineWidth(m);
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
    if (swiss && (single || context.figures != nullptr)) {
        PlayerPairTexts texts(m);
        for (PredictedMethod method : {PredictedMethod::Buchholz, PredictedMethod::Berger,
                                       PredictedMethod::Kalveron, PredictedMethod::Progressive}) {
            const PredictionCounters counters =
                WriteMethodPredictiveness(m, context.selection, method, lines, nullptr, &texts);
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

std::string ReportedPath(const std::string& directory, const std::string& fileName) {
    std::string path = directory + "/" + fileName;
    for (char& c : path) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) c = '?';
    }
    return path;
}

ReportResult ReportFile(const ReportContext& context, const std::string& directory,
                        const std::string& fileName, std::string& out) {
    ReportLines lines(out, context.SingleFileMode);
    return WriteReportSection(context, directory, fileName, lines);
}

ReportResult ReportFile(const ReportContext& context, const std::string& directory,
                        const std::string& fileName, ReportSink& sink) {
    std::string pending;
    ReportLines lines(pending, context.SingleFileMode, &sink);
    return WriteReportSection(context, directory, fileName, lines);
}

}  // namespace tiebreak
