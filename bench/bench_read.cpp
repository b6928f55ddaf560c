// Reading a crosstable with the five always-computed tiebreaks and the standings.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <string_view>

#include "analysis/analysis.h"
#include "generator.h"

namespace {

// Swallows every message the reader shows, so that output costs the timing nothing.
class NullMessages : public tiebreak::Messages {
  public:
    void show(const std::string&) override {}
};

// A default Selection selects nothing, so each iteration reads the text and computes only what is
// computed regardless of selection. The text is generated once, outside timing, from range(0)
// players and range(1) rounds.
void BM_ReadInputFile(benchmark::State& state) {
    tiebreak::GeneratorOptions options;
    options.players = static_cast<int>(state.range(0));
    options.rounds = static_cast<int>(state.range(1));
    options.seed = 7;
    const std::string text = tiebreak::GenerateTournament(options);
    auto model = std::make_unique<tiebreak::TournamentModel>();
    auto workspace = std::make_unique<tiebreak::MethodWorkspace>();
    const tiebreak::Selection selection;
    const tiebreak::ReadOptions readOptions;
    NullMessages messages;
    const tiebreak::ReadContext context{*model, *workspace, selection, readOptions, messages};
    for (auto _ : state) {
        const auto status = tiebreak::ReadInputText(context, text);
        if (status != tiebreak::ReadStatus::Read) state.SkipWithError("the generated file did not read");
        // Taking one value from the model keeps the read from being optimised away.
        benchmark::DoNotOptimize(model->TieValue(2, 1, 1));
    }
    // Throughput is the generated file's size times the iteration count, as in BM_SplitLines, so
    // the two rates at the same arguments compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["file_bytes"] = static_cast<double>(text.size());
}

// The reference of the same run: a plain pass that splits the same bytes into lines (CR, CR LF
// or LF) and touches each line once.
void BM_SplitLines(benchmark::State& state) {
    tiebreak::GeneratorOptions options;
    options.players = static_cast<int>(state.range(0));
    options.rounds = static_cast<int>(state.range(1));
    options.seed = 7;
    const std::string text = tiebreak::GenerateTournament(options);
    for (auto _ : state) {
        size_t lines = 0;
        size_t bytes = 0;
        std::string_view rest(text);
        while (!rest.empty()) {
            // Stops at either CR or LF, whichever comes first, so all three line endings are found
            // by one search.
            const size_t end = rest.find_first_of("\r\n");
            const std::string_view line = rest.substr(0, end);
            bytes += line.size();
            ++lines;
            // A last line with no terminator ends the walk here. A text ending in a terminator
            // leaves rest empty instead, so no empty final line is counted.
            if (end == std::string_view::npos) break;
            // CR followed by LF is one break of two bytes, while a lone CR or LF is one byte. For
            // example, "a\r\nb" gives end 1 and next 3, leaving "b".
            const size_t next =
                end + 1 < rest.size() && rest[end] == '\r' && rest[end + 1] == '\n' ? end + 2 : end + 1;
            rest.remove_prefix(next);
        }
        benchmark::DoNotOptimize(lines);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["file_bytes"] = static_cast<double>(text.size());
}

// The second size, 320 players over 100 rounds, gives fewer but much longer lines than 1000
// players over 11 rounds.
BENCHMARK(BM_SplitLines)->Args({1000, 11})->Args({320, 100})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadInputFile)->Args({1000, 11})->Args({320, 100})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
