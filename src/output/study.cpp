#include "output/study.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>

#include "methods/registry.h"

namespace tiebreak {

namespace {

constexpr std::string_view ShardFormat = "tiebreak-study-shard";
constexpr int64_t ShardVersion = 1;
// The 97.5% quantile of the standard normal distribution.
constexpr double WilsonZ = 1.959963984540054;

size_t MethodCount(const StudyOptions& options) {
    return options.methods.size();
}

StudyGroup BlankGroup(const StudyOptions& options, StudyGroupKey key) {
    StudyGroup group;
    group.key = std::move(key);
    group.methods.resize(MethodCount(options));
    group.onlyFirst.resize(MethodCount(options) * MethodCount(options));
    return group;
}

void AddCounts(MethodCounts& to, const MethodCounts& from) {
    to.predicted += from.predicted;
    to.notPredicted += from.notPredicted;
    to.directPredicted += from.directPredicted;
    to.directNotPredicted += from.directNotPredicted;
    to.draws += from.draws;
    to.files += from.files;
    to.players += from.players;
}

void AddGroup(StudyGroup& to, const StudyGroup& from) {
    to.filesAnalysed += from.filesAnalysed;
    to.filesStopped += from.filesStopped;
    for (size_t i = 0; i < to.methods.size(); ++i) AddCounts(to.methods[i], from.methods[i]);
    for (size_t i = 0; i < to.onlyFirst.size(); ++i) to.onlyFirst[i] += from.onlyFirst[i];
}

// --- Names ---

std::string MethodName(uint8_t id) {
    const auto* entry = FindTiebreak(id);
    if (entry == nullptr) return "tiebreak " + std::to_string(id);
    const std::string_view label = entry->reportLabel;
    return label.size() >= 2 ? std::string(label.substr(1, label.size() - 2)) : std::string(entry->cliName);
}

std::string CliName(uint8_t id) {
    const auto* entry = FindTiebreak(id);
    return entry != nullptr ? std::string(entry->cliName) : std::to_string(id);
}

// --- Numbers ---

// The shortest text that reads back as the same double: the same on every run and machine.
std::string ExactDouble(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string Fixed(double value, int decimals) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

std::string Percent(std::optional<double> share) {
    return share ? Fixed(*share * 100, 2) + "%" : "-";
}

std::string IntervalText(std::optional<Interval> interval) {
    if (!interval) return "-";
    return Fixed(interval->low * 100, 1) + "-" + Fixed(interval->high * 100, 1) + "%";
}

std::string PadLeft(std::string text, size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

std::string PadRight(std::string text, size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// --- Text ---

std::string OptionsLine(const StudyOptions& options) {
    return "rounds to cut " + options.roundsToCutText + ", unplayed games " +
           (options.unplayedAverage ? "as the average" : "as scored") + ", " +
           std::to_string(MethodCount(options)) + " methods";
}

void AppendGroupText(const StudyOptions& options, const StudyGroup& group, std::string& out) {
    const std::vector<size_t> ranked = RankedMethods(group);
    out += "Files read: " + std::to_string(group.filesAnalysed) +
           " (stopped: " + std::to_string(group.filesStopped) + ")\n\n";
    out +=
        "Rank  Method                           Predicted      Share  95% interval   Direct predicted"
        "      Share  95% interval  Draws   Files  Players\n";
    for (size_t r = 0; r < ranked.size(); ++r) {
        const MethodCounts& c = group.methods[ranked[r]];
        const int64_t compared = c.predicted + c.notPredicted;
        const int64_t direct = c.directPredicted + c.directNotPredicted;
        std::string line = PadLeft(std::to_string(r + 1), 4) + "  ";
        line += PadRight(MethodName(options.methods[ranked[r]]), 29);
        line += PadLeft(std::to_string(c.predicted) + "/" + std::to_string(compared), 13);
        line += PadLeft(Percent(Share(c.predicted, compared)), 11);
        line += "  " + PadRight(IntervalText(WilsonInterval(c.predicted, compared)), 13);
        line += PadLeft(std::to_string(c.directPredicted) + "/" + std::to_string(direct), 18);
        line += PadLeft(Percent(Share(c.directPredicted, direct)), 11);
        line += "  " + PadRight(IntervalText(WilsonInterval(c.directPredicted, direct)), 12);
        line += PadLeft(std::to_string(c.draws), 7);
        line += PadLeft(std::to_string(c.files), 8);
        line += PadLeft(std::to_string(c.players), 9);
        out += line + "\n";
    }
    const size_t n = MethodCount(options);
    if (n < 2) return;
    out +=
        "\nPaired counts: how often the method of the row predicted a head-to-head comparison that the "
        "method of the column (by rank) did not\n";
    std::string header = PadRight("", 6 + 29);
    for (size_t r = 0; r < n; ++r) header += PadLeft(std::to_string(r + 1), 8);
    out += header + "\n";
    for (size_t r = 0; r < n; ++r) {
        std::string line =
            PadLeft(std::to_string(r + 1), 4) + "  " + PadRight(MethodName(options.methods[ranked[r]]), 29);
        for (size_t c = 0; c < n; ++c) {
            line += PadLeft(
                r == c ? std::string("-") : std::to_string(group.onlyFirst[ranked[r] * n + ranked[c]]), 8);
        }
        out += line + "\n";
    }
}

// --- CSV ---

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string OptionalDouble(std::optional<double> value) {
    return value ? ExactDouble(*value) : std::string();
}

void AppendCsvRows(const StudyOptions& options, const StudyGroup& group, std::string_view groupName,
                   std::string& out) {
    const std::vector<size_t> ranked = RankedMethods(group);
    const size_t n = MethodCount(options);
    for (size_t r = 0; r < ranked.size(); ++r) {
        const size_t i = ranked[r];
        const MethodCounts& c = group.methods[i];
        const int64_t compared = c.predicted + c.notPredicted;
        const int64_t direct = c.directPredicted + c.directNotPredicted;
        const auto interval = WilsonInterval(c.predicted, compared);
        const auto directInterval = WilsonInterval(c.directPredicted, direct);
        std::string row = CsvField(groupName) + "," + std::to_string(group.filesAnalysed) + "," +
                          std::to_string(group.filesStopped) + "," + std::to_string(r + 1) + "," +
                          std::to_string(options.methods[i]) + "," + CliName(options.methods[i]) + "," +
                          CsvField(MethodName(options.methods[i]));
        for (const int64_t v : {c.predicted, c.notPredicted}) row += "," + std::to_string(v);
        row += "," + OptionalDouble(Share(c.predicted, compared));
        row += "," + (interval ? ExactDouble(interval->low) : std::string());
        row += "," + (interval ? ExactDouble(interval->high) : std::string());
        for (const int64_t v : {c.directPredicted, c.directNotPredicted}) row += "," + std::to_string(v);
        row += "," + OptionalDouble(Share(c.directPredicted, direct));
        row += "," + (directInterval ? ExactDouble(directInterval->low) : std::string());
        row += "," + (directInterval ? ExactDouble(directInterval->high) : std::string());
        for (const int64_t v : {c.draws, c.files, c.players}) row += "," + std::to_string(v);
        for (size_t j = 0; j < n; ++j)
            row += "," + (i == j ? std::string() : std::to_string(group.onlyFirst[i * n + j]));
        out += row + "\n";
    }
}

// --- JSON ---

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20 || b >= 0x7F) {
            // Bytes beyond ASCII stand for themselves (Windows-1252 texts): \u00XX keeps the file ASCII.
            static constexpr char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[b >> 4];
            out += hex[b & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string JsonOptional(std::optional<double> value) {
    return value ? ExactDouble(*value) : std::string("null");
}

std::string JsonOptions(const StudyOptions& options) {
    std::string out = "{\"methods\": [";
    for (size_t i = 0; i < options.methods.size(); ++i) {
        if (i > 0) out += ", ";
        out += std::to_string(options.methods[i]);
    }
    out += "], \"rounds_to_cut\": " + JsonString(options.roundsToCutText);
    out += ", \"unplayed_average\": " + std::string(options.unplayedAverage ? "true" : "false");
    out += ", \"by\": " + JsonString(GroupingName(options.grouping)) + "}";
    return out;
}

std::string JsonIntegers(const std::vector<int64_t>& values) {
    std::string out = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ", ";
        out += std::to_string(values[i]);
    }
    return out + "]";
}

std::vector<int64_t> CountsVector(const MethodCounts& c) {
    return {c.predicted, c.notPredicted, c.directPredicted, c.directNotPredicted,
            c.draws,     c.files,        c.players};
}

void AppendJsonGroup(const StudyOptions& options, const StudyGroup& group, std::string& out) {
    const size_t n = MethodCount(options);
    out += "    {\"group\": " + JsonString(group.key.label) +
           ", \"files_read\": " + std::to_string(group.filesAnalysed) +
           ", \"files_stopped\": " + std::to_string(group.filesStopped) + ",\n     \"methods\": [\n";
    const std::vector<size_t> ranked = RankedMethods(group);
    for (size_t r = 0; r < ranked.size(); ++r) {
        const size_t i = ranked[r];
        const MethodCounts& c = group.methods[i];
        const int64_t compared = c.predicted + c.notPredicted;
        const int64_t direct = c.directPredicted + c.directNotPredicted;
        const auto interval = WilsonInterval(c.predicted, compared);
        const auto directInterval = WilsonInterval(c.directPredicted, direct);
        out += "      {\"rank\": " + std::to_string(r + 1) +
               ", \"id\": " + std::to_string(options.methods[i]) +
               ", \"cli_name\": " + JsonString(CliName(options.methods[i])) +
               ", \"name\": " + JsonString(MethodName(options.methods[i])) +
               ", \"predicted\": " + std::to_string(c.predicted) +
               ", \"not_predicted\": " + std::to_string(c.notPredicted) +
               ", \"predicted_share\": " + JsonOptional(Share(c.predicted, compared)) +
               ", \"predicted_interval\": " +
               (interval ? "[" + ExactDouble(interval->low) + ", " + ExactDouble(interval->high) + "]"
                         : std::string("null")) +
               ", \"direct_predicted\": " + std::to_string(c.directPredicted) +
               ", \"direct_not_predicted\": " + std::to_string(c.directNotPredicted) +
               ", \"direct_share\": " + JsonOptional(Share(c.directPredicted, direct)) +
               ", \"direct_interval\": " +
               (directInterval
                    ? "[" + ExactDouble(directInterval->low) + ", " + ExactDouble(directInterval->high) + "]"
                    : std::string("null")) +
               ", \"draws\": " + std::to_string(c.draws) + ", \"files\": " + std::to_string(c.files) +
               ", \"players\": " + std::to_string(c.players) + ", \"predicted_where_other_did_not\": {";
        bool first = true;
        for (size_t j = 0; j < n; ++j) {
            if (j == i) continue;
            if (!first) out += ", ";
            first = false;
            out +=
                JsonString(CliName(options.methods[j])) + ": " + std::to_string(group.onlyFirst[i * n + j]);
        }
        out += "}}";
        out += r + 1 < ranked.size() ? ",\n" : "\n";
    }
    out += "     ]}";
}

// --- A small JSON reader for shards ---

struct JsonValue {
    enum class Kind { Null, Bool, Integer, String, Array, Object } kind = Kind::Null;
    bool boolean = false;
    int64_t integer = 0;
    std::string text;
    std::vector<JsonValue> items;
    // An object's members, names and values side by side (a pair holding the type being defined
    // is not allowed by every standard library).
    std::vector<std::string> memberNames;
    std::vector<JsonValue> memberValues;

    const JsonValue& At(std::string_view name) const {
        for (size_t i = 0; i < memberNames.size(); ++i) {
            if (memberNames[i] == name) return memberValues[i];
        }
        throw std::runtime_error("missing \"" + std::string(name) + "\"");
    }
};

class JsonReader {
  public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    JsonValue Document() {
        JsonValue value = Value(0);
        Blanks();
        if (at_ != text_.size()) Fail("text after the end");
        return value;
    }

  private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error(what + " at byte " + std::to_string(at_));
    }

    void Blanks() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
            ++at_;
    }

    bool Take(char c) {
        Blanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    void Expect(char c) {
        if (!Take(c)) Fail(std::string("expected '") + c + "'");
    }

    bool Word(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    JsonValue Value(int depth) {
        if (depth > 16) Fail("nesting too deep");
        Blanks();
        if (at_ >= text_.size()) Fail("unexpected end");
        JsonValue value;
        const char c = text_[at_];
        if (c == '{') {
            ++at_;
            value.kind = JsonValue::Kind::Object;
            if (Take('}')) return value;
            do {
                Blanks();
                std::string key = String();
                Expect(':');
                value.memberValues.push_back(Value(depth + 1));
                value.memberNames.push_back(std::move(key));
            } while (Take(','));
            Expect('}');
        } else if (c == '[') {
            ++at_;
            value.kind = JsonValue::Kind::Array;
            if (Take(']')) return value;
            do {
                value.items.push_back(Value(depth + 1));
            } while (Take(','));
            Expect(']');
        } else if (c == '"') {
            value.kind = JsonValue::Kind::String;
            value.text = String();
        } else if (Word("true") || Word("false")) {
            value.kind = JsonValue::Kind::Bool;
            value.boolean = text_[at_ - 1] == 'e' && text_[at_ - 2] == 'u';
        } else if (Word("null")) {
            value.kind = JsonValue::Kind::Null;
        } else {
            value.kind = JsonValue::Kind::Integer;
            const auto result =
                std::from_chars(text_.data() + at_, text_.data() + text_.size(), value.integer);
            if (result.ec != std::errc() || result.ptr == text_.data() + at_) Fail("expected a whole number");
            at_ = static_cast<size_t>(result.ptr - text_.data());
            if (at_ < text_.size() && (text_[at_] == '.' || text_[at_] == 'e' || text_[at_] == 'E')) {
                Fail("expected a whole number");
            }
        }
        return value;
    }

    std::string String() {
        if (at_ >= text_.size() || text_[at_] != '"') Fail("expected a string");
        ++at_;
        std::string out;
        while (true) {
            if (at_ >= text_.size()) Fail("unterminated string");
            const char c = text_[at_++];
            if (c == '"') return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) Fail("unterminated string");
            const char e = text_[at_++];
            if (e == 'u') {
                unsigned code = 0;
                const auto result = std::from_chars(text_.data() + at_,
                                                    text_.data() + std::min(at_ + 4, text_.size()), code, 16);
                if (result.ec != std::errc() || result.ptr != text_.data() + at_ + 4 || code > 0xFF) {
                    Fail("unsupported \\u escape");
                }
                at_ += 4;
                out += static_cast<char>(code);
            } else if (e == 'n') {
                out += '\n';
            } else if (e == 'r') {
                out += '\r';
            } else if (e == 't') {
                out += '\t';
            } else if (e == '"' || e == '\\' || e == '/') {
                out += e;
            } else {
                Fail("unsupported escape");
            }
        }
    }

    std::string_view text_;
    size_t at_ = 0;
};

int64_t Integer(const JsonValue& value) {
    if (value.kind != JsonValue::Kind::Integer) throw std::runtime_error("expected a whole number");
    return value.integer;
}

int64_t Count(const JsonValue& value) {
    const int64_t n = Integer(value);
    if (n < 0) throw std::runtime_error("a count below 0");
    return n;
}

const std::vector<JsonValue>& Array(const JsonValue& value, size_t size) {
    if (value.kind != JsonValue::Kind::Array) throw std::runtime_error("expected an array");
    if (size != SIZE_MAX && value.items.size() != size)
        throw std::runtime_error("an array of the wrong length");
    return value.items;
}

std::string Text(const JsonValue& value) {
    if (value.kind != JsonValue::Kind::String) throw std::runtime_error("expected a string");
    return value.text;
}

StudyOptions OptionsFromJson(const JsonValue& value) {
    StudyOptions options;
    for (const JsonValue& id : Array(value.At("methods"), SIZE_MAX)) {
        const int64_t n = Integer(id);
        if (FindTiebreak(static_cast<int>(std::clamp<int64_t>(n, -1, 1000))) == nullptr) {
            throw std::runtime_error("an unknown tiebreak id " + std::to_string(n));
        }
        options.methods.push_back(static_cast<uint8_t>(n));
    }
    options.roundsToCutText = Text(value.At("rounds_to_cut"));
    const JsonValue& unplayed = value.At("unplayed_average");
    if (unplayed.kind != JsonValue::Kind::Bool) throw std::runtime_error("expected true or false");
    options.unplayedAverage = unplayed.boolean;
    const auto grouping = ParseGrouping(Text(value.At("by")));
    if (!grouping) throw std::runtime_error("an unknown break-down");
    options.grouping = *grouping;
    return options;
}

StudyGroup GroupFromJson(const StudyOptions& options, const JsonValue& value) {
    const size_t n = MethodCount(options);
    StudyGroup group = BlankGroup(options, {Integer(value.At("order")), Text(value.At("label"))});
    group.filesAnalysed = Count(value.At("files_read"));
    group.filesStopped = Count(value.At("files_stopped"));
    const auto& methods = Array(value.At("methods"), n);
    for (size_t i = 0; i < n; ++i) {
        const auto& c = Array(methods[i], 7);
        group.methods[i] = {Count(c[0]), Count(c[1]), Count(c[2]), Count(c[3]),
                            Count(c[4]), Count(c[5]), Count(c[6])};
    }
    const auto& paired = Array(value.At("only_first"), n * n);
    for (size_t i = 0; i < n * n; ++i) group.onlyFirst[i] = Count(paired[i]);
    return group;
}

}  // namespace

// Compares a/b with c/d exactly (b, d > 0; 0 <= a <= b, 0 <= c <= d) by their continued fractions,
// without products that could overflow.
int CompareFractions(int64_t a, int64_t b, int64_t c, int64_t d) {
    bool flipped = false;
    while (true) {
        const int64_t qa = a / b;
        const int64_t qc = c / d;
        if (qa != qc) return (qa > qc) != flipped ? 1 : -1;
        a -= qa * b;
        c -= qc * d;
        if (a == 0 || c == 0) {
            if (a == c) return 0;
            return (a > 0) != flipped ? 1 : -1;
        }
        // a/b < 1 and c/d < 1: compare the reciprocals b/a and d/c the other way round.
        std::swap(a, b);
        std::swap(c, d);
        flipped = !flipped;
    }
}

StudyTable::StudyTable(StudyOptions options)
    : options_(std::move(options)), total_(BlankGroup(options_, {})) {}

StudyGroup& StudyTable::GroupOf(const StudyGroupKey& key) {
    auto at = std::lower_bound(
        groups_.begin(), groups_.end(), key, [](const StudyGroup& g, const StudyGroupKey& k) {
            return g.key.order < k.order || (g.key.order == k.order && g.key.label < k.label);
        });
    if (at == groups_.end() || !(at->key == key)) at = groups_.insert(at, BlankGroup(options_, key));
    return *at;
}

void StudyTable::AddFile(const FileStudy& file) {
    StudyGroup one = BlankGroup(options_, file.key);
    one.filesAnalysed = 1;
    one.filesStopped = file.stopped ? 1 : 0;
    one.methods = file.methods;
    one.onlyFirst = file.onlyFirst;
    AddGroup(total_, one);
    if (options_.grouping != StudyGrouping::None) AddGroup(GroupOf(file.key), one);
}

bool StudyTable::Add(const StudyTable& shard) {
    if (!(shard.options_ == options_)) return false;
    AddGroup(total_, shard.total_);
    for (const StudyGroup& group : shard.groups_) AddGroup(GroupOf(group.key), group);
    return true;
}

FileStudy EmptyFileStudy(const StudyOptions& options) {
    FileStudy file;
    file.methods.resize(MethodCount(options));
    file.onlyFirst.resize(MethodCount(options) * MethodCount(options));
    return file;
}

StudyGroupKey GroupKeyOf(StudyGrouping grouping, int rounds, int players, int kind) {
    switch (grouping) {
        case StudyGrouping::None:
            return {};
        case StudyGrouping::Rounds:
            return {rounds, std::to_string(rounds) + " rounds"};
        case StudyGrouping::Size: {
            // Bands a tournament organiser would recognise: club, open, large open.
            static constexpr int bounds[] = {10, 20, 50, 100, 200, 500};
            int low = 1;
            for (const int high : bounds) {
                if (players <= high)
                    return {high, std::to_string(low) + "-" + std::to_string(high) + " players"};
                low = high + 1;
            }
            return {1000000, std::to_string(low) + " players or more"};
        }
        case StudyGrouping::Kind:
            return kind == 2   ? StudyGroupKey{2, "Double round robin"}
                   : kind == 1 ? StudyGroupKey{1, "Round robin"}
                               : StudyGroupKey{0, "Swiss"};
    }
    return {};
}

void AddPairedCounts(const std::vector<std::vector<bool>>& predicted, std::vector<int64_t>& onlyFirst) {
    const size_t n = predicted.size();
    size_t comparisons = 0;
    for (const auto& row : predicted) comparisons = std::max(comparisons, row.size());
    // Packed 64 comparisons to a word; a method that counted nothing in the file has an empty row:
    // none of its comparisons is predicted.
    const size_t words = (comparisons + 63) / 64;
    std::vector<uint64_t> bits(n * words, 0);
    for (size_t i = 0; i < n; ++i) {
        for (size_t c = 0; c < predicted[i].size(); ++c) {
            if (predicted[i][c]) bits[i * words + c / 64] |= uint64_t{1} << (c % 64);
        }
    }
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) {
            if (i == j) continue;
            int64_t count = 0;
            for (size_t w = 0; w < words; ++w)
                count += std::popcount(bits[i * words + w] & ~bits[j * words + w]);
            onlyFirst[i * n + j] += count;
        }
    }
}

std::optional<double> Share(int64_t k, int64_t n) {
    if (n <= 0) return std::nullopt;
    return static_cast<double>(k) / static_cast<double>(n);
}

std::optional<Interval> WilsonInterval(int64_t k, int64_t n) {
    if (n <= 0) return std::nullopt;
    const double nn = static_cast<double>(n);
    const double p = static_cast<double>(k) / nn;
    const double z2 = WilsonZ * WilsonZ;
    const double denominator = 1 + z2 / nn;
    const double centre = (p + z2 / (2 * nn)) / denominator;
    const double half = WilsonZ / denominator * std::sqrt(p * (1 - p) / nn + z2 / (4 * nn * nn));
    return Interval{std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

std::vector<size_t> RankedMethods(const StudyGroup& group) {
    std::vector<size_t> order(group.methods.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        const MethodCounts& a = group.methods[x];
        const MethodCounts& b = group.methods[y];
        const int64_t na = a.predicted + a.notPredicted;
        const int64_t nb = b.predicted + b.notPredicted;
        if ((na == 0) != (nb == 0)) return nb == 0;
        if (na == 0) return false;
        return CompareFractions(a.predicted, na, b.predicted, nb) > 0;
    });
    return order;
}

std::string StudyText(const StudyTable& table) {
    const StudyOptions& options = table.options();
    std::string out = "Tiebreak study: " + OptionsLine(options) + "\n";
    out +=
        "Predicted: head-to-head comparisons of players level on score before the cut rounds that the "
        "method foretold, of those it decided (predicted + not predicted); intervals are 95% Wilson "
        "intervals.\n\n";
    out += "All files\n";
    AppendGroupText(options, table.total(), out);
    for (const StudyGroup& group : table.groups()) {
        out += "\n" + group.key.label + "\n";
        AppendGroupText(options, group, out);
    }
    return out;
}

std::string StudyCsv(const StudyTable& table) {
    const StudyOptions& options = table.options();
    std::string out =
        "group,files_read,files_stopped,rank,id,cli_name,name,predicted,not_predicted,predicted_share,"
        "predicted_low,predicted_high,direct_predicted,direct_not_predicted,direct_share,direct_low,"
        "direct_high,draws,files,players";
    for (const uint8_t id : options.methods) out += ",predicted_where_not:" + CliName(id);
    out += "\n";
    AppendCsvRows(options, table.total(), "all", out);
    for (const StudyGroup& group : table.groups()) AppendCsvRows(options, group, group.key.label, out);
    return out;
}

std::string StudyJson(const StudyTable& table) {
    const StudyOptions& options = table.options();
    std::string out = "{\n  \"options\": " + JsonOptions(options) + ",\n  \"groups\": [\n";
    StudyGroup all = table.total();
    all.key.label = "all";
    AppendJsonGroup(options, all, out);
    for (const StudyGroup& group : table.groups()) {
        out += ",\n";
        AppendJsonGroup(options, group, out);
    }
    return out + "\n  ]\n}\n";
}

std::string FormatStudy(const StudyTable& table, StudyFormat format) {
    switch (format) {
        case StudyFormat::Csv:
            return StudyCsv(table);
        case StudyFormat::Json:
            return StudyJson(table);
        case StudyFormat::Text:
            break;
    }
    return StudyText(table);
}

std::string StudyShardJson(const StudyTable& table) {
    const StudyOptions& options = table.options();
    std::string out = "{\"format\": " + JsonString(ShardFormat) +
                      ", \"version\": " + std::to_string(ShardVersion) +
                      ",\n \"options\": " + JsonOptions(options) + ",\n \"groups\": [\n";
    auto group = [&](const StudyGroup& g) {
        out += "  {\"order\": " + std::to_string(g.key.order) + ", \"label\": " + JsonString(g.key.label) +
               ", \"files_read\": " + std::to_string(g.filesAnalysed) +
               ", \"files_stopped\": " + std::to_string(g.filesStopped) + ", \"methods\": [";
        for (size_t i = 0; i < g.methods.size(); ++i) {
            if (i > 0) out += ", ";
            out += JsonIntegers(CountsVector(g.methods[i]));
        }
        out += "], \"only_first\": " + JsonIntegers(g.onlyFirst) + "}";
    };
    group(table.total());
    for (const StudyGroup& g : table.groups()) {
        out += ",\n";
        group(g);
    }
    return out + "\n ]}\n";
}

std::optional<StudyTable> ParseStudyShard(std::string_view text, std::string& error) {
    try {
        const JsonValue document = JsonReader(text).Document();
        if (document.kind != JsonValue::Kind::Object ||
            document.At("format").kind != JsonValue::Kind::String ||
            document.At("format").text != ShardFormat) {
            throw std::runtime_error("not a study shard (written by tiebreak study --partial-out)");
        }
        if (Integer(document.At("version")) != ShardVersion)
            throw std::runtime_error("a shard of another version");
        StudyTable built(OptionsFromJson(document.At("options")));
        const auto& groups = Array(document.At("groups"), SIZE_MAX);
        if (groups.empty()) throw std::runtime_error("no totals");
        // The first group is the whole shard, the rest its break-down.
        built.total_ = GroupFromJson(built.options(), groups[0]);
        for (size_t g = 1; g < groups.size(); ++g) {
            StudyGroup group = GroupFromJson(built.options(), groups[g]);
            AddGroup(built.GroupOf(group.key), group);
        }
        return built;
    } catch (const std::exception& failure) {
        error = failure.what();
        return std::nullopt;
    }
}

std::string_view GroupingName(StudyGrouping grouping) {
    switch (grouping) {
        case StudyGrouping::Rounds:
            return "rounds";
        case StudyGrouping::Size:
            return "size";
        case StudyGrouping::Kind:
            return "kind";
        case StudyGrouping::None:
            break;
    }
    return "none";
}

std::optional<StudyGrouping> ParseGrouping(std::string_view text) {
    for (const StudyGrouping g :
         {StudyGrouping::None, StudyGrouping::Rounds, StudyGrouping::Size, StudyGrouping::Kind}) {
        if (GroupingName(g) == text) return g;
    }
    return std::nullopt;
}

std::optional<StudyFormat> ParseStudyFormat(std::string_view text) {
    if (text == "text") return StudyFormat::Text;
    if (text == "csv") return StudyFormat::Csv;
    if (text == "json") return StudyFormat::Json;
    return std::nullopt;
}

}  // namespace tiebreak
