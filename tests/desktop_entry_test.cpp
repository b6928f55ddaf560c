/*
 * Tests the desktop entry helpers one layer at a time. ParseDesktopEntry reads the main group and
 * undoes the string-value escapes. ExpandExec then applies the Exec quoting rules and field codes
 * to build an argument vector, or gives nullopt for a line it will not run. InTerminal wraps a
 * finished vector for a terminal emulator. A backslash therefore passes through two unescaping
 * steps, shown by the four-backslash case.
 */
#include "platform/desktop_entry.h"

#include <gtest/gtest.h>

namespace tiebreak {
namespace {

using Args = std::vector<std::string>;

// One table row for ExpandExec: the test name, the Exec value, the files passed, and the expected
// vector, where nullopt means the line is rejected.
struct ExecCase {
    const char* name;
    std::string exec;  // after the string-value escapes, as ParseDesktopEntry gives it
    Args files;
    std::optional<Args> expected;
};

class ExpandExecTest : public ::testing::TestWithParam<ExecCase> {};

// Name, icon and location are set because %c, %i and %k expand from them.
TEST_P(ExpandExecTest, GivesTheArgumentVector) {
    DesktopEntry entry;
    entry.exec = GetParam().exec;
    entry.name = "Text Editor";
    entry.icon = "accessories-text-editor";
    entry.location = "/usr/share/applications/edit.desktop";
    EXPECT_EQ(ExpandExec(entry, GetParam().files), GetParam().expected);
}

// A path with a blank, which must stay a single argument.
const Args kReport{"/home/u/a b/TIEBREAK.TXT"};

// The row's name becomes the test name, so a failing row is reported by name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpandExecTest,
    ::testing::Values(
        // Field codes.
        ExecCase{"OptionsAndListOfFiles", "kate -b %U", kReport, Args{"kate", "-b", kReport[0]}},
        ExecCase{"ManyOptionsBeforeF", "display -nostdin -title x %F", kReport,
                 Args{"display", "-nostdin", "-title", "x", kReport[0]}},
        ExecCase{"ListGivesEveryFile", "view %F", {"/a", "/b"}, Args{"view", "/a", "/b"}},
        ExecCase{"SingleFileGivesTheFirst", "view %f", {"/a", "/b"}, Args{"view", "/a"}},
        ExecCase{"SingleFileInsideAWord", "edit --file=%f", kReport, Args{"edit", "--file=" + kReport[0]}},
        ExecCase{"NoFilesDropsTheCode", "edit %F", {}, Args{"edit"}},
        ExecCase{"NoFileCodeAppendsTheFile", "mousepad", kReport, Args{"mousepad", kReport[0]}},
        ExecCase{"IconExpandsToTwoArguments",
                 "edit %i %f",
                 {"/a"},
                 Args{"edit", "--icon", "accessories-text-editor", "/a"}},
        ExecCase{"NameAndLocation",
                 "edit --class %c --desktop %k %f",
                 {"/a"},
                 Args{"edit", "--class", "Text Editor", "--desktop", "/usr/share/applications/edit.desktop",
                      "/a"}},
        ExecCase{"DeprecatedCodesDropped", "edit %d %D %n %N %v %m %f", {"/a"}, Args{"edit", "/a"}},
        ExecCase{"PercentEscape", "printf 100%% %f", {"/a"}, Args{"printf", "100%", "/a"}},
        // Quoting and escapes.
        ExecCase{"QuotedProgramWithBlank",
                 "\"/opt/My Editor/edit\" %F",
                 {"/a"},
                 Args{"/opt/My Editor/edit", "/a"}},
        ExecCase{"EscapesInsideQuotes",
                 R"(sh -c "echo \"\$HOME\" \`x\` \\" %f)",
                 {"/a"},
                 Args{"sh", "-c", R"(echo "$HOME" `x` \)", "/a"}},
        ExecCase{"FieldCodeInsideQuotesIsText", "edit \"%f\" %F", {"/a"}, Args{"edit", "%f", "/a"}},
        ExecCase{"EmptyQuotedArgumentStays", "edit \"\" %f", {"/a"}, Args{"edit", "", "/a"}},
        ExecCase{"BlanksAndTabsSeparate", "  edit \t -x   %f  ", {"/a"}, Args{"edit", "-x", "/a"}},
        ExecCase{"ShellCharactersStayText", "edit %f", {"/x;$(rm -rf ~)"}, Args{"edit", "/x;$(rm -rf ~)"}},
        // Invalid lines are not run at all.
        ExecCase{"UnknownCode", "edit %z", kReport, std::nullopt},
        ExecCase{"ListCodeInsideAWord", "edit --files=%F", kReport, std::nullopt},
        ExecCase{"TwoFileCodes", "edit %f %U", kReport, std::nullopt},
        ExecCase{"UnclosedQuote", "\"edit %f", kReport, std::nullopt},
        ExecCase{"TrailingPercent", "edit %", kReport, std::nullopt},
        ExecCase{"NoProgram", "%F", kReport, std::nullopt}, ExecCase{"Empty", "", kReport, std::nullopt}),
    [](const ::testing::TestParamInfo<ExecCase>& param) { return std::string(param.param.name); });

TEST(UnescapeStringValue, UndoesTheStringEscapesBeforeQuoting) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"(a\sb)", "a b"},
        {R"(a\tb)", "a\tb"},
        {R"(a\nb)", "a\nb"},
        {R"(a\rb)", "a\rb"},
        {R"(a\\b)", R"(a\b)"},
        {R"(a\qb)", R"(a\qb)"},
        {R"(end\)", R"(end\)"},
        // Four backslashes in the file are one literal backslash inside a quoted argument.
        {R"("a\\\\b")", R"("a\\b")"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(UnescapeStringValue(value), expected) << value;
    DesktopEntry entry;
    // Traced: the file's four backslashes become two after unescaping, inside quotes; Exec quoting
    // then turns the two into one, giving the argument a\b.
    entry.exec = UnescapeStringValue(R"(edit "a\\\\b" %f)");
    EXPECT_EQ(ExpandExec(entry, {"/f"}), (Args{"edit", R"(a\b)", "/f"}));
}

// The Exec of an action group is ignored whether it comes before or after [Desktop Entry].
// Name[de] does not replace Name, blanks around "=" are dropped, and \s in the value becomes a
// blank.
TEST(ParseDesktopEntry, ReadsTheMainGroupOnly) {
    const std::string text =
        "# comment\n[Desktop Action new-window]\nExec=other --new\n\n[Desktop Entry]\nName=Edit\n"
        "Name[de]=Bearbeiten\nIcon=ed\nTryExec=ed\nTerminal=true\nExec = ed\\s-x %U\n[Desktop Action "
        "y]\nExec=z\n";
    const auto entry = ParseDesktopEntry(text, "/apps/ed.desktop");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->exec, "ed -x %U");
    EXPECT_EQ(entry->name, "Edit");
    EXPECT_EQ(entry->icon, "ed");
    EXPECT_EQ(entry->tryExec, "ed");
    EXPECT_EQ(entry->location, "/apps/ed.desktop");
    EXPECT_TRUE(entry->terminal);
    EXPECT_FALSE(entry->hidden);
    // An entry without Exec gives no result.
    EXPECT_FALSE(ParseDesktopEntry("[Desktop Entry]\nName=x\n"));
    EXPECT_FALSE(ParseDesktopEntry("[Desktop Entry]\nExec=a\nTerminal=false\n")->terminal);
    EXPECT_TRUE(ParseDesktopEntry("[Desktop Entry]\nExec=a\nHidden=true\n")->hidden);
}

TEST(InTerminal, RunsTheCommandAfterDashE) {
    EXPECT_EQ(InTerminal("/usr/bin/x-terminal-emulator", {"/usr/bin/vim", "/r"}),
              (Args{"/usr/bin/x-terminal-emulator", "-e", "/usr/bin/vim", "/r"}));
}

}  // namespace
}  // namespace tiebreak
