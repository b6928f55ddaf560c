// `tiebreak study`: the table in every format, shards that merge to the single run byte for byte,
// the refusal of shards made with other options, and the safety of its output files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "shell_support.h"
#include "support/cli_run.h"
#include "support/mixed_files.h"

namespace tiebreak {
namespace {

using test::ReadWhole;
using test::TempDir;

using test::CliRun;

// Relative paths in the arguments, such as corpus/one, a.json or table.txt, must land inside dir,
// because the later ReadWhole calls look for table.txt and shard.json under dir.path().
CliRun Tiebreak(const TempDir& dir, const std::string& arguments) {
    return test::RunTiebreak(dir.path(), arguments);
}

// Three directories of the mixed files (Swiss, round robins, stopped files, parse errors).
void WriteCorpus(const TempDir& dir) {
    const auto files = testing::MixedFiles();
    // The same files go into each of the three directories, so the shard of corpus/two also covers
    // two/deep, and the two shards together hold exactly what the single run over corpus reads.
    for (const char* sub : {"one/", "two/", "two/deep/"}) {
        for (const auto& file : files) dir.write(std::string("corpus/") + sub + file.name, file.bytes);
    }
}

TEST(CliStudyTest, MergedShardsEqualTheSingleRunByteForByteInEveryFormat) {
    TempDir dir;
    WriteCorpus(dir);
    for (const char* by : {"none", "kind"}) {
        for (const char* format : {"text", "csv", "json"}) {
            SCOPED_TRACE(std::string(by) + " " + format);
            const std::string common = std::string(" --by ") + by + " --rounds-to-cut 1 --format " + format;
            // The single run uses two workers over the whole corpus; the shards below use one and
            // two workers, so the merged table must not depend on how the work was split.
            const CliRun single = Tiebreak(dir, "study -j 2" + common + " corpus");
            EXPECT_EQ(single.exitCode, 1) << single.err;  // the corpus has stopped files
            ASSERT_FALSE(single.out.empty());
            // Each shard also meets stopped files, so it ends with 1 as the single run does.
            EXPECT_EQ(Tiebreak(dir, "study -j 1 --partial-out a.json" + common + " corpus/one").exitCode, 1);
            EXPECT_EQ(Tiebreak(dir, "study -j 2 --partial-out b.json" + common + " corpus/two").exitCode, 1);
            // Only --format is given to the merge, so the grouping and the rounds to cut must come
            // from the shards themselves.
            const CliRun merged =
                Tiebreak(dir, std::string("study --format ") + format + " --merge a.json b.json");
            // The merge itself ends with 0 even though the shards came from a corpus with stopped
            // files.
            EXPECT_EQ(merged.exitCode, 0) << merged.err;
            EXPECT_EQ(merged.out, single.out);
        }
    }
}

TEST(CliStudyTest, ShardsOfOtherOptionsAreRefusedWithTheDifference) {
    TempDir dir;
    WriteCorpus(dir);
    // a.json keeps the default cut, which the message below reports as '2'; b.json differs only in
    // the cut, c.json only in the list of tiebreaks.
    Tiebreak(dir, "study -t buchholz --partial-out a.json corpus/one");
    Tiebreak(dir, "study -t buchholz --rounds-to-cut 1 --partial-out b.json corpus/two");
    Tiebreak(dir, "study -t buchholz -t sb --partial-out c.json corpus/two");
    const CliRun cut = Tiebreak(dir, "study --merge a.json b.json");
    // A refused merge ends with 2 and writes no table, only a message that names both shards and
    // the differing option with both values.
    EXPECT_EQ(cut.exitCode, 2);
    EXPECT_TRUE(cut.out.empty());
    EXPECT_NE(
        cut.err.find(
            "the shard b.json was made with other options than a.json (rounds to cut '1' instead of '2')"),
        std::string::npos)
        << cut.err;
    const CliRun methods = Tiebreak(dir, "study --merge a.json c.json");
    EXPECT_EQ(methods.exitCode, 2);
    EXPECT_NE(methods.err.find("another list of tiebreaks"), std::string::npos) << methods.err;
    dir.write("table.txt", "not json");
    const CliRun junk = Tiebreak(dir, "study --merge a.json table.txt");
    EXPECT_EQ(junk.exitCode, 2);
    EXPECT_NE(junk.err.find("table.txt is not a study shard"), std::string::npos) << junk.err;
    // Options that would change the table are refused next to --merge.
    EXPECT_EQ(Tiebreak(dir, "study --merge a.json -t berger").exitCode, 2);
}

TEST(CliStudyTest, TheOptionsReachTheTable) {
    TempDir dir;
    WriteCorpus(dir);
    // Methods can be named or given by number; the table then counts only those two and leaves out
    // the others.
    const CliRun two = Tiebreak(dir, "study -t most-wins -t 11 corpus/one");
    EXPECT_NE(two.out.find("2 methods"), std::string::npos) << two.out;
    EXPECT_NE(two.out.find("Most Wins"), std::string::npos);
    EXPECT_EQ(two.out.find("Koya"), std::string::npos);
    const CliRun all = Tiebreak(dir, "study corpus/one");
    EXPECT_NE(all.out.find("22 methods"), std::string::npos);
    // The cut alone is enough to change the text table.
    EXPECT_NE(Tiebreak(dir, "study -t 11 --rounds-to-cut 1 corpus/one").out, two.out);
    EXPECT_NE(Tiebreak(dir, "study -t 11 --unplayed-average corpus/one").out.find("as the average"),
              std::string::npos);
    const CliRun kind = Tiebreak(dir, "study -t 11 --by kind corpus/one");
    EXPECT_NE(kind.out.find("\nRound robin\n"), std::string::npos) << kind.out;
    EXPECT_NE(kind.out.find("\nSwiss\n"), std::string::npos);
    // Without --by kind the table has no group headings.
    EXPECT_EQ(Tiebreak(dir, "study -t 11 corpus/one").out.find("\nSwiss\n"), std::string::npos);
    EXPECT_EQ(Tiebreak(dir, "study -t 11 --format csv corpus/one").out.substr(0, 6), "group,");
    EXPECT_EQ(Tiebreak(dir, "study -t 11 --format json corpus/one").out.substr(0, 14), "{\n  \"options\":");
    // An unknown format or grouping ends with 2, while an input path that does not exist ends with
    // 3.
    EXPECT_EQ(Tiebreak(dir, "study -t 11 --format xml corpus/one").exitCode, 2);
    EXPECT_EQ(Tiebreak(dir, "study -t 11 --by colour corpus/one").exitCode, 2);
    EXPECT_EQ(Tiebreak(dir, "study -t 11 missing").exitCode, 3);
}

TEST(CliStudyTest, TheOutputFileIsWrittenWholeAndNeverAnInput) {
    TempDir dir;
    WriteCorpus(dir);
    const std::string input = ReadWhole(dir.path() / "corpus/one/swiss_open_44.txt");
    // The output path names one of the files the study would read, so it is refused before
    // anything is written; the check against the saved bytes below proves the file was not
    // truncated.
    const CliRun clash = Tiebreak(dir, "study -t 11 -o corpus/one/swiss_open_44.txt corpus");
    EXPECT_EQ(clash.exitCode, 2);
    EXPECT_NE(clash.err.find("is the input file"), std::string::npos) << clash.err;
    EXPECT_EQ(ReadWhole(dir.path() / "corpus/one/swiss_open_44.txt"), input);
    // With -o the table goes to the file and stdout stays empty; the shard is written as well.
    const CliRun toFile = Tiebreak(dir, "study -t 11 -o table.txt --partial-out shard.json corpus/one");
    EXPECT_TRUE(toFile.out.empty());
    EXPECT_EQ(ReadWhole(dir.path() / "table.txt"), Tiebreak(dir, "study -t 11 corpus/one").out);
    EXPECT_NE(ReadWhole(dir.path() / "shard.json").find("tiebreak-study-shard"), std::string::npos);
    // A device is written as it is, never replaced.
    EXPECT_EQ(Tiebreak(dir, "study -t 11 -o /dev/null corpus/one").exitCode, 1);
    struct stat info {};
    // After the run /dev/null must still be a character device, not a regular file put in its
    // place.
    ASSERT_EQ(stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    // The table and the shard may not share one path.
    EXPECT_EQ(Tiebreak(dir, "study -t 11 -o same.json --partial-out same.json corpus/one").exitCode, 2);
}

}  // namespace
}  // namespace tiebreak
