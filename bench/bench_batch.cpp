// An all-files run over a generated tree of 10,000 crosstables (60 players, 9 rounds, the four
// notations, three tiebreaks selected) on one and two worker threads, in files per second,
// beside reading the same files whole (what `cat` over the tree does).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "generator.h"
#include "shell/analysis_run.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 10000;
constexpr int kDirectories = 100;  // 10 directories of 10 subdirectories, 100 files in each

class NullMessages : public tiebreak::Messages {
  public:
    void show(const std::string&) override {}
};

std::string Numbered(const char* prefix, int number, const char* suffix = "") {
    char name[64];
    std::snprintf(name, sizeof name, "%s%d%s", prefix, number, suffix);
    return name;
}

// The generated tree, made once per process and removed at exit.
class GeneratedTree {
  public:
    GeneratedTree() {
        std::string pattern = (fs::temp_directory_path() / "tiebreak_bench_batch_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        root_ = pattern;
        for (int i = 0; i < kFiles; ++i) {
            const int d = i % kDirectories;
            const fs::path dir = root_ / Numbered("d", d / 10) / Numbered("s", d % 10);
            fs::create_directories(dir);
            tiebreak::GeneratorOptions options;
            options.players = 60;
            options.rounds = 9;
            options.notation = static_cast<tiebreak::Notation>(i % 4);
            options.seed = static_cast<uint64_t>(i) + 1;
            const std::string text = tiebreak::GenerateTournament(options);
            const fs::path file = dir / Numbered("t", i, ".txt");
            std::ofstream(file, std::ios::binary) << text;
            files_.push_back(file.string());
            bytes_ += text.size();
        }
    }
    ~GeneratedTree() {
        std::error_code error;
        fs::remove_all(root_, error);
    }
    GeneratedTree(const GeneratedTree&) = delete;
    GeneratedTree& operator=(const GeneratedTree&) = delete;

    const fs::path& root() const { return root_; }
    const std::vector<std::string>& files() const { return files_; }
    size_t bytes() const { return bytes_; }

  private:
    fs::path root_;
    std::vector<std::string> files_;
    size_t bytes_ = 0;
};

const GeneratedTree& Tree() {
    static const GeneratedTree tree;
    return tree;
}

// Every file opened, read whole and closed, in the order of the walk.
void BM_ReadTree(benchmark::State& state) {
    const GeneratedTree& tree = Tree();
    std::vector<char> buffer(1 << 16);
    for (auto _ : state) {
        size_t total = 0;
        for (const std::string& file : tree.files()) {
            std::FILE* in = std::fopen(file.c_str(), "rb");
            if (in == nullptr) {
                state.SkipWithError("cannot open a generated file");
                return;
            }
            while (const size_t n = std::fread(buffer.data(), 1, buffer.size(), in)) total += n;
            std::fclose(in);
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["files_per_s"] = benchmark::Counter(
        static_cast<double>(kFiles) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(tree.bytes()));
}

// The whole all-files run: walk, eligibility, reading, the selected methods, the report, totals.
void BM_AllFilesRun(benchmark::State& state) {
    const GeneratedTree& tree = Tree();
    const std::string report = (tree.root() / "TIEBREAK.TXT").string();
    tiebreak::AnalysisRequest request;
    request.directory = tree.root().string();
    request.fileName = "";
    request.allFiles = true;
    request.reportPath = report;
    request.selection =
        tiebreak::Selection::FromIds({12, 3, 2});  // Buchholz Cut 1, Most Wins, Direct Encounter
    request.jobs = static_cast<unsigned>(state.range(0));
    NullMessages messages;
    tiebreak::RunObserver observer;
    tiebreak::AnalysisSession session;
    for (auto _ : state) {
        const tiebreak::RunResult result = tiebreak::RunAnalysis(session, request, messages, observer);
        if (result.outcome != tiebreak::RunOutcome::Completed || result.filesAnalysed != kFiles) {
            state.SkipWithError("the run did not analyse every file");
            return;
        }
    }
    state.counters["files_per_s"] = benchmark::Counter(
        static_cast<double>(kFiles) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(tree.bytes()));
}

// One file of the tree analysed in memory, without the file system: the work per file that the
// workers share out.
void BM_OneFileInMemory(benchmark::State& state) {
    tiebreak::GeneratorOptions options;
    options.players = 60;
    options.rounds = 9;
    options.seed = 11;
    const std::string text = tiebreak::GenerateTournament(options);
    const tiebreak::Selection selection = tiebreak::Selection::FromIds({12, 3, 2});
    const tiebreak::ReadOptions readOptions;
    tiebreak::AnalysisWorker worker;
    NullMessages messages;
    std::string out;
    const bool report = state.range(0) != 0;
    for (auto _ : state) {
        // As an all-files section without figures: only the values the selection reads.
        const tiebreak::ReadContext read{*worker.model, worker.workspace, selection,
                                         readOptions,   messages,         tiebreak::ValueScope::Selected};
        if (tiebreak::ReadInputText(read, text) != tiebreak::ReadStatus::Read) {
            state.SkipWithError("the generated file did not read");
            return;
        }
        if (report) {
            out.clear();
            const tiebreak::ReportContext context{*worker.model, selection, false, messages};
            tiebreak::ReportFile(context, "d", "t.txt", out);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["files_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_OneFileInMemory)->Arg(0)->Arg(1)->ArgName("with_report")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadTree)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AllFilesRun)->Arg(1)->Arg(2)->ArgName("jobs")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
