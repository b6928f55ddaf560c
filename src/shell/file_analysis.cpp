#include "shell/file_analysis.h"

#include <exception>

namespace tiebreak {

AnalysisWorker::AnalysisWorker() : model(std::make_unique<TournamentModel>()) {}

FileResult AnalyseFile(AnalysisWorker& worker, const FileAnalysisSettings& settings,
                       const std::string& directory, const std::string& name, Messages& messages,
                       ReportSink* sink) {
    FileResult result;
    try {
        worker.model->ClearForNextFile();
        // An all-files section without its figures reads only the selected tiebreaks.
        const ValueScope scope = settings.singleFileMode || settings.collectFigures ? ValueScope::Everything
                                                                                    : ValueScope::Selected;
        // The files of an all-files run were found regular by the listing.
        const InputOpening opening = settings.singleFileMode ? InputOpening::LookFirst : InputOpening::Listed;
        const ReadContext read{
            *worker.model, worker.workspace, settings.selection, settings.options, messages, scope, opening};
        result.read = ReadInputFile(read, directory, name);
        const ReportContext report{*worker.model,
                                   settings.selection,
                                   settings.singleFileMode,
                                   messages,
                                   nullptr,
                                   settings.collectFigures ? &result.figures : nullptr};
        const ReportResult written = sink != nullptr ? ReportFile(report, directory, name, *sink)
                                                     : ReportFile(report, directory, name, result.text);
        result.report = written.status;
        result.counters = written.counters;
    } catch (const std::exception&) {
        result.failed = true;
    }
    return result;
}

}  // namespace tiebreak
