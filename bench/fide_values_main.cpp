// fide-values: the FIDE tiebreak values of one TRF file as CSV, for the validation script that
// compares them with FIDE's reference tool. A minimal reader of the 001, 042 and XXR records
// stands in until the real TRF reader is wired in.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "methods/fide_tiebreaks.h"
#include "model/tournament_model.h"

namespace {

using namespace tiebreak;

int Number(const std::string& line, size_t from, size_t length) {
    if (line.size() <= from) return 0;
    const std::string field = line.substr(from, length);
    int value = 0;
    for (char c : field) {
        if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
    }
    return value;
}

void SetRound(TournamentModel& m, int r, int p, int opp, char color, char result) {
    const int16_t col = color == 'w' ? ColorWhite : color == 'b' ? ColorBlack : ColorNone;
    const auto o = static_cast<int16_t>(opp);
    m.Opponent(r, p) = static_cast<int16_t>(p);
    m.PairedOpponent(r, p) = o;
    switch (result) {
        case '1':
        case '=':
        case '0':
        case 'W':
        case 'D':
        case 'L':
            m.EntryKind(r, p) = (result == 'W' || result == 'D' || result == 'L') ? RoundKind::PlayedUnrated
                                                                                  : RoundKind::Played;
            m.Opponent(r, p) = o;
            m.GameColor(r, p) = col;
            m.GameResult(r, p) = (result == '1' || result == 'W')   ? ResultWin
                                 : (result == '=' || result == 'D') ? ResultDraw
                                                                    : ResultLoss;
            break;
        case '+':
            m.EntryKind(r, p) = RoundKind::ForfeitWin;
            m.GameColor(r, p) = col;
            m.GameResult(r, p) = ResultWin;
            break;
        case '-':
            m.EntryKind(r, p) = opp > 0 ? RoundKind::ForfeitLoss : RoundKind::NotPaired;
            m.GameColor(r, p) = opp > 0 ? col : ColorNone;
            m.GameResult(r, p) = ResultLoss;
            break;
        case 'F':
            m.EntryKind(r, p) = RoundKind::FullPointBye;
            m.GameResult(r, p) = ResultWin;
            break;
        case 'U':
            m.EntryKind(r, p) = RoundKind::PairingAllocatedBye;
            m.GameResult(r, p) = ResultWin;
            break;
        case 'H':
            m.EntryKind(r, p) = RoundKind::HalfPointBye;
            m.GameResult(r, p) = ResultDraw;
            break;
        case 'Z':
            m.EntryKind(r, p) = RoundKind::ZeroPointBye;
            m.GameResult(r, p) = ResultLoss;
            break;
        default:
            m.EntryKind(r, p) = RoundKind::NotPaired;
            m.GameResult(r, p) = ResultNone;
            break;
    }
}

// The tournament type of record 092 decides Swiss or round robin when it names one.
std::optional<bool> RoundRobinOfType(const std::string& type) {
    std::string upper;
    for (char c : type) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.find("SWISS") != std::string::npos) return false;
    for (const char* word : {"RR", "ROBIN", "BERGER"}) {
        if (upper.find(word) != std::string::npos) return true;
    }
    return std::nullopt;
}

bool ReadTrf(const std::string& path, TournamentModel& m, std::optional<bool>& roundRobin) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    int declaredRounds = 0, maxRounds = 0, maxPlayer = 0;
    std::vector<std::string> players;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("001", 0) == 0)
            players.push_back(line);
        else if (line.rfind("XXR", 0) == 0)
            declaredRounds = Number(line, 4, 4);
        else if (line.rfind("042", 0) == 0)
            m.StartDate = line.size() > 4 ? line.substr(4) : "";
        else if (line.rfind("092", 0) == 0)
            roundRobin = RoundRobinOfType(line.size() > 4 ? line.substr(4) : "");
    }
    for (const std::string& line : players) {
        const int p = Number(line, 4, 4);
        if (p < 1 || p > MaxPlayers) return false;
        maxPlayer = std::max(maxPlayer, p);
        m.Rating(p) = static_cast<int16_t>(Number(line, 48, 4));
        m.StartNumber(p) = static_cast<int16_t>(p);
        for (int r = 1; 91 + 10 * static_cast<size_t>(r - 1) < line.size() && r <= MaxRounds; ++r) {
            const size_t at = 91 + 10 * static_cast<size_t>(r - 1);
            const std::string block = line.substr(at, 8);
            if (block.find_first_not_of(' ') == std::string::npos) continue;
            const char color = block.size() > 5 ? block[5] : '-';
            const char result = block.size() > 7 ? block[7] : ' ';
            SetRound(m, r, p, Number(line, at, 4), color, result);
            maxRounds = std::max(maxRounds, r);
        }
    }
    m.PlayerCount = static_cast<int16_t>(maxPlayer);
    m.RoundCount = static_cast<int16_t>(std::max(declaredRounds, maxRounds));
    for (int p = 1; p <= maxPlayer; ++p) {
        for (int r = 1; r <= m.RoundCount; ++r) {
            if (m.EntryKind(r, p) == RoundKind::None) SetRound(m, r, p, 0, '-', ' ');
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string file;
    std::vector<FideSpec> specs;
    std::optional<FideRules> rules;
    int explain = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rules" && i + 1 < argc) {
            const std::string v = argv[++i];
            rules = v == "2024" ? FideRules::Rules2024 : FideRules::Rules2026;
        } else if (arg == "--explain" && i + 1 < argc) {
            explain = std::stoi(argv[++i]);
        } else if (arg == "-t") {
            while (i + 1 < argc && argv[i + 1][0] != '-') {
                const FideSpecResult parsed = ParseFideSpec(argv[++i]);
                if (!parsed.spec) {
                    std::cerr << parsed.error << "\n";
                    return 2;
                }
                specs.push_back(*parsed.spec);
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
    options.rules = rules.value_or(DefaultFideRules(model->StartDate));
    options.roundRobin = roundRobin;
    const FideResult result = ComputeFide(*model, options, specs, explain);
    if (explain > 0) {
        for (const std::string& line : FideExplanationText(result, explain)) std::cout << line << "\n";
        return 0;
    }
    std::cout << "StartNo,Rank";
    for (const FideSpec& s : specs) std::cout << "," << s.text;
    std::cout << "\n";
    for (int p = 1; p <= model->PlayerCount; ++p) {
        std::cout << p << "," << result.rank[static_cast<size_t>(p)];
        for (size_t k = 0; k < specs.size(); ++k) {
            std::cout << "," << FormatFideValue(specs[k], result.values[k][static_cast<size_t>(p)]);
        }
        std::cout << "\n";
    }
    return 0;
}
