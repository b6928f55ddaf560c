// fide-values: the FIDE tiebreak values of one TRF file as CSV, for the validation script that
// compares them with FIDE's reference tool.
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "input/input_encoding.h"
#include "input/trf_file.h"
#include "input/trf_model.h"
#include "methods/fide_tiebreaks.h"
#include "model/tournament_model.h"

namespace {

using namespace tiebreak;

// Reads the file with the program's own TRF reader; false (with the reason on stderr) when it cannot.
bool ReadTrf(const std::string& path, TournamentModel& m, std::optional<bool>& roundRobin) {
    // Opened in binary mode so the bytes reach DecodeInputBytes without newline translation.
    std::ifstream in(path, std::ios::binary);
    // An unopenable file returns false with nothing printed here; main then prints only the usage
    // line.
    if (!in) return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const TrfParseResult parsed = ParseTrf(DecodeInputBytes(bytes).text);
    if (parsed.error) {
        std::cerr << path << ": " << parsed.error->Message() << "\n";
        return false;
    }
    BuildTrfModel(parsed.document, ReadOptions{}, m);
    // Left as given by TrfRoundRobin; main passes it into FideOptions unchanged.
    roundRobin = TrfRoundRobin(parsed.document);
    return true;
}

}  // namespace

// Options may come in any order. Any argument that is neither an option nor consumed as an
// option's value is taken as the file, and the last such argument wins.
int main(int argc, char** argv) {
    std::string file;
    std::vector<FideSpec> specs;
    std::optional<FideRules> rules;
    int explain = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rules" && i + 1 < argc) {
            const std::string v = argv[++i];
            // Only the exact text "2024" selects the 2024 rules; any other value selects the 2026
            // rules.
            rules = v == "2024" ? FideRules::Rules2024 : FideRules::Rules2026;
        } else if (arg == "--explain" && i + 1 < argc) {
            explain = std::stoi(argv[++i]);
        } else if (arg == "-t") {
            // Takes every following argument up to the next one starting with '-'. For example,
            // "-t A B --rules 2024" takes A and B as specs. The first spec that fails to parse
            // prints its error and exits with 2.
            while (i + 1 < argc && argv[i + 1][0] != '-') {
                const FideSpecResult parsed = ParseFideSpec(argv[++i]);
                if (!parsed.tiebreakSpec) {
                    std::cerr << parsed.error << "\n";
                    return 2;
                }
                specs.push_back(*parsed.tiebreakSpec);
            }
        } else {
            file = arg;
        }
    }
    auto model = std::make_unique<TournamentModel>();
    std::optional<bool> roundRobin;
    if (file.empty() || !ReadTrf(file, *model, roundRobin)) {
        std::cerr << "usage: fide-values FILE.trf [--rules 2024|2026] [--explain N] -t SPEC...\n";
        return 2;
    }
    FideOptions options;
    // Without --rules, the rules come from the tournament's start date.
    options.rules = rules.value_or(DefaultFideRules(model->StartDate));
    options.roundRobin = roundRobin;
    const FideResult result = ComputeFide(*model, options, specs, explain);
    // A positive --explain prints the explanation for that number instead of the CSV.
    if (explain > 0) {
        for (const std::string& line : FideExplanationText(result, explain)) std::cout << line << "\n";
        return 0;
    }
    std::cout << "StartNo,Rank";
    for (const FideSpec& s : specs) std::cout << "," << s.text;
    std::cout << "\n";
    // One row per player, numbered from 1. rank and each values[k] are indexed by that same player
    // number, and the columns follow the order of the -t specs.
    for (int p = 1; p <= model->PlayerCount; ++p) {
        std::cout << model->StartNumber(p) << "," << result.rank[static_cast<size_t>(p)];
        for (size_t k = 0; k < specs.size(); ++k) {
            std::cout << "," << FormatFideValue(specs[k], result.values[k][static_cast<size_t>(p)]);
        }
        std::cout << "\n";
    }
    return 0;
}
