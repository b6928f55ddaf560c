#include "report/combined_standing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "methods/registry.h"
#include "report/text_format.h"

namespace tiebreak {

namespace {

// A selected tiebreak is named by its label: one without fails the section in both modes.
void CheckLabel(int id) {
    if (ReportLabel(id).size() < 2) RaiseRunTimeError("a selected id without a label");
}

// The display name of a tiebreak: its report label without the brackets.
std::string DisplayName(int id) {
    CheckLabel(id);
    return TiebreakDisplayName(id);
}

// The value a combined row shows: the raw points for Direct Encounter, the tiebreak value otherwise.
double ShownValue(const TournamentModel& m, int stage, int id, int p) {
    return id == TiebreakId::DirectEncounter ? m.DirectEncounterPoints(stage, p) : m.TieValue(stage, id, p);
}

}  // namespace

bool IsScoreUnique(const TournamentModel& m, int player, int round) {
    const int stage = round == m.RoundCount ? StageAfter : StageBefore;
    const double score = m.Score(stage, player);
    for (int q = 1; q <= m.PlayerCount; ++q) {
        if (q != player && m.Score(stage, q) == score) return false;
    }
    return true;
}

namespace {

// UniqueScores when every score is a whole number of halves from 0 to the limit: the players of
// each half counted, a count of one being a unique score. False, with nothing written, otherwise.
bool UniqueByHalves(const TournamentModel& m, int stage, std::vector<bool>& unique) {
    constexpr int kMaxKey = 4 * MaxRounds;
    const int n = static_cast<int>(unique.size()) - 1;
    std::array<int, kMaxKey + 1> count{};
    std::array<int, MaxPlayers + 1> key;
    if (n > MaxPlayers) return false;  // the checked look-ups raise the error
    for (int p = 1; p <= n; ++p) {
        const double doubled = 2 * m.Score(stage, p);
        if (!(doubled >= 0 && doubled <= kMaxKey)) return false;
        const int k = static_cast<int>(doubled);
        if (static_cast<double>(k) != doubled) return false;
        key[static_cast<size_t>(p)] = k;
        ++count[static_cast<size_t>(k)];
    }
    for (int p = 1; p <= n; ++p)
        unique[static_cast<size_t>(p)] = count[static_cast<size_t>(key[static_cast<size_t>(p)])] == 1;
    return true;
}

}  // namespace

std::vector<bool> UniqueScores(const TournamentModel& m, int round) {
    const int stage = round == m.RoundCount ? StageAfter : StageBefore;
    const int n = std::max<int>(m.PlayerCount, 0);
    std::vector<bool> unique(static_cast<size_t>(n) + 1, false);
    if (UniqueByHalves(m, stage, unique)) return unique;
    std::vector<std::pair<double, int>> scores;
    scores.reserve(static_cast<size_t>(n));
    for (int p = 1; p <= n; ++p) scores.emplace_back(m.Score(stage, p), p);
    // A score that equals nothing, not even itself, is unique; the order below needs comparable values.
    if (std::any_of(scores.begin(), scores.end(), [](const auto& s) { return std::isnan(s.first); })) {
        for (int p = 1; p <= n; ++p) unique[static_cast<size_t>(p)] = IsScoreUnique(m, p, round);
        return unique;
    }
    std::sort(scores.begin(), scores.end());
    for (size_t i = 0; i < scores.size(); ++i) {
        const bool samePrevious = i > 0 && scores[i - 1].first == scores[i].first;
        const bool sameNext = i + 1 < scores.size() && scores[i + 1].first == scores[i].first;
        unique[static_cast<size_t>(scores[i].second)] = !samePrevious && !sameNext;
    }
    return unique;
}

int ColumnCount(const TournamentModel& m, const Selection& selection, int stage) {
    std::array<bool, 256> collected{};
    int count = 0;
    for (int p = 1; p <= m.PlayerCount; ++p) {
        const uint8_t deciding = m.DecidingTiebreak(stage, p);
        if (!collected[deciding]) {
            collected[deciding] = true;
            ++count;
        }
    }
    bool metDeciding = false;
    for (int k = selection.SelectedCount; k >= 1; --k) {
        const uint8_t id = SelectedId(selection, k);
        if (collected[id]) {
            metDeciding = true;
        } else if (metDeciding) {
            ++count;
        }
    }
    return count;
}

int NameWidth(int columnCount) {
    const int width = 90 - 8 * columnCount;
    return width < 0 ? 0 : width;
}

namespace {}  // namespace

void WriteCombinedStanding(const TournamentModel& m, const Selection& selection, int stage,
                           ReportLines& lines) {
    if (!lines.SingleFileMode()) return;
    const auto nameWidth = static_cast<size_t>(NameWidth(ColumnCount(m, selection, stage)));
    const int round = stage == StageAfter ? m.RoundCount : m.RoundCount - m.RoundsToCut;
    const std::vector<bool> unique = UniqueScores(m, round);
    // Each row is put together here up to its label: the name part, 8 characters a value, the
    // padding to 90 and the place, then a score of at most a number's text.
    const size_t values = selection.SelectedCount;
    std::vector<char> row(nameWidth + 8 * values + 90 + 32 + kNumberRoom);
    char number[kNumberRoom];
    for (int i = 1; i <= m.PlayerCount; ++i) {
        const int p = m.RankList(stage, ListCombined, i);
        const uint8_t deciding = m.DecidingTiebreak(stage, p);
        const std::string& line = m.PlayerLine[static_cast<size_t>(TournamentModel::PlayerIndex(p))];
        // The line with 80 blanks, cut only: a line shorter than NameWidth - 80 keeps its shorter
        // name part.
        const size_t kept = std::min(line.size(), nameWidth);
        char* at = row.data();
        std::memcpy(at, line.data(), kept);
        at += kept;
        const size_t blanks = std::min<size_t>(80, nameWidth - kept);
        std::memset(at, ' ', blanks);
        at += blanks;
        // The values up to the tiebreak that decided the place; all of them when none did.
        for (int k = 1; k <= selection.SelectedCount; ++k) {
            const uint8_t id = SelectedId(selection, k);
            *at++ = ' ';
            at = WriteRightAligned(at, number, WriteFixedNumber(number, ShownValue(m, stage, id, p), 2), 7);
            if (id == deciding) break;
        }
        const auto length = static_cast<size_t>(at - row.data());
        if (length < 90) {
            std::memset(at, ' ', 90 - length);
            at += 90 - length;
        }
        std::memcpy(at, " place : ", 9);
        at += 9;
        // The place is a whole number from 1: its digits, as the trimmed number would show them.
        std::array<char, 16> digits;
        const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), i);
        at = WriteRightAligned(at, digits.data(), written.ptr, 3);
        std::memcpy(at, " score: ", 8);
        at = WriteScoreText(at + 8, m.Score(stage, p));
        const bool listed = p >= 1 && p <= m.PlayerCount;
        const bool scoreUnique = listed ? unique[static_cast<size_t>(p)] : IsScoreUnique(m, p, round);
        const std::string_view label = scoreUnique ? std::string_view("[Score]") : ReportLabel(deciding);
        *at++ = ' ';
        lines.Append(std::string_view(row.data(), static_cast<size_t>(at - row.data())));
        lines.Append(label);
        lines.EndLine();
    }
}

BatchCounters BatchShare(const PredictionCounters& counters) {
    BatchCounters share;
    share.TotalPredicted = counters.PredictedCount;
    share.TotalNotPredicted = counters.NotPredictedCount;
    share.TotalDirectPredicted = counters.DirectPredictedCount;
    share.TotalDirectNotPredicted = counters.DirectNotPredictedCount;
    share.TotalDraws = counters.DrawCount;
    return share;
}

BatchCounters WriteCombinedPart(const ReportContext& context, ReportLines& lines) {
    const TournamentModel& m = context.model;
    const Selection& selection = context.selection;
    BatchCounters share;
    if (selection.SelectedCount == 0) return share;
    const bool swiss = m.IsSwiss != FlagFalse;

    lines.WriteSingleFileOnly("Combined tiebreak Final Standing:");
    WriteCombinedStanding(m, selection, StageAfter, lines);
    lines.WriteSingleFileOnly("");

    PredictionCounters counters;
    if (swiss) {
        counters = WriteMethodPredictiveness(m, selection, PredictedMethod::Combined, lines,
                                             context.combinedPredicted);
        if (context.figures != nullptr)
            context.figures->methods.push_back({PredictedMethod::Combined, counters});
    }

    lines.WriteSingleFileOnly("");
    lines.WriteSingleFileOnly("Combined statistics:");
    for (int k = 1; k <= selection.SelectedCount; ++k) {
        const uint8_t id = SelectedId(selection, k);
        if (lines.SingleFileMode()) {
            lines.Write(TrimmedNumber(k) + ". " + DisplayName(id));
        } else {
            CheckLabel(id);
        }
    }
    if (swiss) {
        WriteStatisticsFigures(counters, true, lines);
        // Only files with at least one head-to-head verdict feed the totals of a batch.
        if (!lines.SingleFileMode() && counters.PredictedCount + counters.NotPredictedCount >= 1) {
            share = BatchShare(counters);
        }
        lines.WriteSingleFileOnly("");
        lines.WriteSingleFileOnly("Combined Standing before last round:");
        WriteCombinedStanding(m, selection, StageBefore, lines);
        lines.Write("");
    }
    return share;
}

}  // namespace tiebreak
