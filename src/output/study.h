// The study: for every tiebreak method, the predictiveness counts that an all-files run with that
// method as the only selected tiebreak would total, over a whole corpus; Wilson intervals, a
// ranking, paired counts between methods, break-downs by rounds, size or kind, and shards that add
// up to the same table as one run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tiebreak {

enum class StudyGrouping { None, Rounds, Size, Kind };
enum class StudyFormat { Text, Csv, Json };

// Everything the counts depend on. Shards can only be added when these agree.
struct StudyOptions {
    std::vector<uint8_t> methods;  // tiebreak ids, in the order given
    std::string roundsToCutText = "2";
    bool unplayedAverage = false;
    StudyGrouping grouping = StudyGrouping::None;

    bool operator==(const StudyOptions&) const = default;
};

// One method's totals: the batch totals of an all-files run with this method alone, and the
// files and players of the files that fed them.
struct MethodCounts {
    int64_t predicted = 0;
    int64_t notPredicted = 0;
    int64_t directPredicted = 0;
    int64_t directNotPredicted = 0;
    int64_t draws = 0;
    int64_t files = 0;
    int64_t players = 0;

    bool operator==(const MethodCounts&) const = default;
};

// Where a file belongs in a break-down: `order` sorts the groups, `label` names them.
struct StudyGroupKey {
    int64_t order = 0;
    std::string label;

    bool operator==(const StudyGroupKey&) const = default;
};

struct StudyGroup {
    StudyGroupKey key;
    int64_t filesAnalysed = 0;          // every file read, as the totals line of the report counts them
    int64_t filesStopped = 0;           // of which reading or the report stopped
    std::vector<MethodCounts> methods;  // by position in StudyOptions::methods
    // [i * n + j]: head-to-head comparisons that method i predicted and method j did not.
    std::vector<int64_t> onlyFirst;

    bool operator==(const StudyGroup&) const = default;
};

// What the study learns from one file.
struct FileStudy {
    StudyGroupKey key;
    bool stopped = false;
    std::vector<MethodCounts> methods;
    std::vector<int64_t> onlyFirst;
};

class StudyTable;
std::optional<StudyTable> ParseStudyShard(std::string_view text, std::string& error);

// A run's (or a merge's) counts: the whole corpus first, then the groups of the break-down in
// their order.
class StudyTable {
  public:
    explicit StudyTable(StudyOptions options);

    const StudyOptions& options() const { return options_; }
    const StudyGroup& total() const { return total_; }
    const std::vector<StudyGroup>& groups() const { return groups_; }

    void AddFile(const FileStudy& file);
    // Adds a shard; false (and nothing added) when it was made with other options.
    bool Add(const StudyTable& shard);

    bool operator==(const StudyTable&) const = default;

  private:
    friend std::optional<StudyTable> ParseStudyShard(std::string_view text, std::string& error);
    StudyGroup& GroupOf(const StudyGroupKey& key);

    StudyOptions options_;
    StudyGroup total_;
    std::vector<StudyGroup> groups_;
};

// A blank file contribution for the options: every count 0.
FileStudy EmptyFileStudy(const StudyOptions& options);

// The group of a file of `rounds` rounds and `players` players; `kind` is 0 Swiss, 1 round robin,
// 2 double round robin.
StudyGroupKey GroupKeyOf(StudyGrouping grouping, int rounds, int players, int kind);

// Adds b's paired counts into `onlyFirst` from two rows of per-comparison outcomes.
// predicted[i][k]: method i predicted comparison k.
void AddPairedCounts(const std::vector<std::vector<bool>>& predicted, std::vector<int64_t>& onlyFirst);

struct Interval {
    double low = 0;
    double high = 0;
};

// Share k / n, nothing when n is 0.
std::optional<double> Share(int64_t k, int64_t n);
// The 95% Wilson score interval of k successes in n trials; nothing when n is 0.
std::optional<Interval> WilsonInterval(int64_t k, int64_t n);

// -1, 0 or 1 as a/b is less than, equal to or greater than c/d (b, d > 0, numerators not negative).
int CompareFractions(int64_t a, int64_t b, int64_t c, int64_t d);

// Positions of the methods, best predicted share first; methods without a comparison last; ties
// keep the order given.
std::vector<size_t> RankedMethods(const StudyGroup& group);

// The table as a person reads it, as CSV (one row per group and method, every count) or as JSON.
std::string StudyText(const StudyTable& table);
std::string StudyCsv(const StudyTable& table);
std::string StudyJson(const StudyTable& table);
std::string FormatStudy(const StudyTable& table, StudyFormat format);

// The raw counts of a shard, and back. ParseStudyShard returns nothing and sets `error` for a text
// that is not a shard.
std::string StudyShardJson(const StudyTable& table);
std::optional<StudyTable> ParseStudyShard(std::string_view text, std::string& error);

// Names for the options' texts.
std::string_view GroupingName(StudyGrouping grouping);
std::optional<StudyGrouping> ParseGrouping(std::string_view text);
std::optional<StudyFormat> ParseStudyFormat(std::string_view text);

}  // namespace tiebreak
