// Writing the report of one large Swiss: ReportFile only, on a model read once.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "generator.h"
#include "report/report_file.h"

namespace {

using namespace tiebreak;

// Drops every message, both while reading and while writing the report.
class SilentMessages : public Messages {
  public:
    void show(const std::string&) override {}
};

// Reads the generated tournament once, in the constructor, so the benchmarks time ReportFile
// alone. The constructor throws rather than leave a model that did not read. The selection is
// built in the initialiser list and the other members by their defaults before the body uses them.
struct PreparedTournament {
    std::unique_ptr<TournamentModel> model = std::make_unique<TournamentModel>();
    MethodWorkspace workspace;
    Selection selection;
    ReadOptions options;
    SilentMessages messages;

    PreparedTournament(int players, int rounds, std::vector<int> ids) : selection(Selection::FromIds(ids)) {
        GeneratorOptions generator;
        generator.players = players;
        generator.rounds = rounds;
        generator.seed = 7;
        const std::string text = GenerateTournament(generator);
        if (ReadInputText(ReadContext{*model, workspace, selection, options, messages}, text) !=
            ReadStatus::Read) {
            throw std::runtime_error("the generated tournament was not read");
        }
    }
};

// range(0) players over 11 rounds with seed 7. The same output string is cleared and reused each
// iteration, so its storage grows only on the first pass.
void WriteReport(benchmark::State& state, bool singleFileMode) {
    // Four selected tiebreaks, all computed for every file: Buchholz, SB, Progressive, Winbonus.
    PreparedTournament t(static_cast<int>(state.range(0)), 11, {11, 5, 17, 9});
    std::string out;
    for (auto _ : state) {
        out.clear();
        const ReportStatus status =
            ReportFile(ReportContext{*t.model, t.selection, singleFileMode, t.messages}, "bench", "swiss.txt",
                       out)
                .status;
        if (status != ReportStatus::Written) state.SkipWithError("the report failed");
        benchmark::DoNotOptimize(out.data());
    }
    // out holds the last iteration's report, so this counter is the size of one report.
    state.counters["bytes"] = static_cast<double>(out.size());
}

// Both benchmarks write the same model and selection, differing only in the single-file flag
// passed in the ReportContext.
void BM_ReportSingleFile(benchmark::State& state) {
    WriteReport(state, true);
}
void BM_ReportAllFilesMode(benchmark::State& state) {
    WriteReport(state, false);
}

BENCHMARK(BM_ReportSingleFile)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportAllFilesMode)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
