#include "output/study_file.h"

#include <vector>

#include "analysis/analysis.h"
#include "analysis/standings.h"
#include "input/crosstable_reader.h"
#include "report/report_file.h"

namespace tiebreak {

namespace {

class DiscardedMessages : public Messages {
  public:
    void show(const std::string&) override { shown = true; }
    bool shown = false;
};

ReadOptions ReadOptionsOf(const StudyOptions& options) {
    ReadOptions read;
    read.RoundsToCutText = options.roundsToCutText;
    read.UnplayedAsAverage = options.unplayedAverage;
    return read;
}

int KindOf(const TournamentModel& m) {
    if (m.IsDoubleRoundRobin != FlagFalse) return 2;
    return m.IsRoundRobin != FlagFalse ? 1 : 0;
}

// The values of every tiebreak of the file's players at both stages, as the always-computed step
// left them: each method starts from them, as it would in a run where it alone is selected.
class ValueSnapshot {
  public:
    explicit ValueSnapshot(const TournamentModel& m) : players_(m.PlayerCount) {
        for (int s : {StageBefore, StageAfter}) {
            for (int id = 0; id <= TiebreakCount; ++id) {
                for (int p = 1; p <= players_; ++p) values_.push_back(m.TieValue(s, id, p));
            }
        }
    }
    void Restore(TournamentModel& m) const {
        size_t k = 0;
        for (int s : {StageBefore, StageAfter}) {
            for (int id = 0; id <= TiebreakCount; ++id) {
                for (int p = 1; p <= players_; ++p) m.TieValue(s, id, p) = values_[k++];
            }
        }
    }

  private:
    int players_;
    std::vector<double> values_;
};

// The selected step of the analysis for a one-method selection. The combined standings that
// follow it in the analysis are left out: the counts read only the method's values, and the
// standings only serve the single-file report. A run-time error ends the step where it happened,
// as it would end that file's analysis in a run with this method alone; its report is still made.
bool ComputeMethod(TournamentModel& m, MethodWorkspace& workspace, const Selection& selection) {
    try {
        // The whole analysis before it computed the before stage's Winbonus.
        CalcSelectedTiebreaks(m, workspace, selection, BeforeWinbonus::InPlace);
        return true;
    } catch (const RunTimeError&) {
        return false;
    }
}

// The always-computed values once; then each method as the only selected tiebreak, from the same
// values, and the report of the file in all-files mode for it.
FileStudy CountMethods(TournamentModel& m, MethodWorkspace& workspace, const StudyOptions& options,
                       Messages& messages, const ReadResult& read, const std::string& directory,
                       const std::string& fileName) {
    const Selection none;
    ReadStatus status = read.status;
    if (status == ReadStatus::Read) {
        status = AnalyseTournament(AnalysisContext{m, workspace, none, messages}, read.lastLine);
    }
    FileStudy file = EmptyFileStudy(options);
    file.key = GroupKeyOf(options.grouping, m.RoundCount, m.PlayerCount, KindOf(m));
    file.stopped = status != ReadStatus::Read;
    const ValueSnapshot snapshot(m);
    std::vector<std::vector<bool>> predicted(options.methods.size());
    std::string discarded;
    for (size_t i = 0; i < options.methods.size(); ++i) {
        const Selection selection = Selection::FromIds({options.methods[i]});
        DiscardedMessages reportMessages;
        if (status == ReadStatus::Read) {
            snapshot.Restore(m);
            if (!ComputeMethod(m, workspace, selection)) file.stopped = true;
        }
        const ReportContext context{m, selection, false, reportMessages, &predicted[i]};
        discarded.clear();
        const ReportResult report = ReportFile(context, directory, fileName, discarded);
        if (report.status != ReportStatus::Written) file.stopped = true;
        const BatchCounters& totals = report.counters;
        // The report adds a file to the totals only when it had a head-to-head verdict.
        MethodCounts& c = file.methods[i];
        c.predicted = totals.TotalPredicted;
        c.notPredicted = totals.TotalNotPredicted;
        c.directPredicted = totals.TotalDirectPredicted;
        c.directNotPredicted = totals.TotalDirectNotPredicted;
        c.draws = totals.TotalDraws;
        if (c.predicted + c.notPredicted > 0) {
            c.files = 1;
            c.players = m.PlayerCount;
        } else {
            predicted[i].clear();
        }
    }
    AddPairedCounts(predicted, file.onlyFirst);
    return file;
}

}  // namespace

FileStudy StudyFile(TournamentModel& model, MethodWorkspace& workspace, const StudyOptions& options,
                    Messages& messages, const std::string& directory, const std::string& fileName) {
    const ReadResult read = ReadCrosstableFile(model, ReadOptionsOf(options), messages, directory, fileName);
    return CountMethods(model, workspace, options, messages, read, directory, fileName);
}

FileStudy StudyText(TournamentModel& model, MethodWorkspace& workspace, const StudyOptions& options,
                    Messages& messages, const std::string& text) {
    const ReadResult read = ReadCrosstableText(model, ReadOptionsOf(options), messages, text);
    return CountMethods(model, workspace, options, messages, read, "", "text");
}

}  // namespace tiebreak
