// The whole analysis of one file (reading, the always-computed values, all 22 tiebreaks at both
// stages, the standings) on synthetic Swiss tournaments, and the two heavy methods alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "generator.h"
#include "methods/method_workspace.h"

namespace {

using namespace tiebreak;

// Discards every message so that message text costs each timed read nothing beyond the call.
class SilentMessages : public Messages {
  public:
    void show(const std::string&) override {}
};

// Ids 1 through TiebreakCount in ascending order, one of each, so the selection holds every
// tiebreak.
std::vector<int> AllIds() {
    std::vector<int> ids(TiebreakCount);
    std::iota(ids.begin(), ids.end(), 1);
    return ids;
}

// Generates the tournament once, before timing, with range(0) players, range(1) rounds and seed 7,
// so benchmarks of the same size read identical text. The model, workspace and selection are
// reused, so each iteration times one full read and analysis of the whole text into the same
// model.
void RunAnalysis(benchmark::State& state, const std::vector<int>& ids) {
    GeneratorOptions generator;
    generator.players = static_cast<int>(state.range(0));
    generator.rounds = static_cast<int>(state.range(1));
    generator.seed = 7;
    const std::string text = GenerateTournament(generator);
    auto model = std::make_unique<TournamentModel>();
    MethodWorkspace workspace;
    const Selection selection = Selection::FromIds(ids);
    const ReadOptions options;
    SilentMessages messages;
    const ReadContext context{*model, workspace, selection, options, messages};
    for (auto _ : state) {
        const ReadStatus status = ReadInputText(context, text);
        if (status != ReadStatus::Read) state.SkipWithError("the generated file was not read");
        // Reading a ranking out of the model keeps the compiler from dropping the analysis as
        // unused.
        benchmark::DoNotOptimize(model->RankList(StageAfter, ListCombined, 1));
    }
}

void BM_AnalysisAllTiebreaks(benchmark::State& state) {
    RunAnalysis(state, AllIds());
}
void BM_AnalysisNoSelection(benchmark::State& state) {
    RunAnalysis(state, {});
}
void BM_AnalysisMissingPoints(benchmark::State& state) {
    RunAnalysis(state, {20});
}
void BM_AnalysisZermelo(benchmark::State& state) {
    RunAnalysis(state, {21});
}

// Every id except 20 and 21, which the two benchmarks above time alone, so their share of the full
// run can be set against the rest.
void BM_AnalysisOtherTiebreaks(benchmark::State& state) {
    std::vector<int> ids;
    for (int id = 1; id <= TiebreakCount; ++id) {
        if (id != 20 && id != 21) ids.push_back(id);
    }
    RunAnalysis(state, ids);
}

// Each benchmark runs at two sizes: 200 players over 9 rounds, and 1000 players over 11 rounds.
void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({200, 9})->Args({1000, 11})->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_AnalysisAllTiebreaks)->Apply(Sizes);
BENCHMARK(BM_AnalysisNoSelection)->Apply(Sizes);
BENCHMARK(BM_AnalysisMissingPoints)->Apply(Sizes);
BENCHMARK(BM_AnalysisZermelo)->Apply(Sizes);
BENCHMARK(BM_AnalysisOtherTiebreaks)->Apply(Sizes);

BENCHMARK_MAIN();
