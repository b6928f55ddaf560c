#include "methods/registry.h"

#include <gtest/gtest.h>

#include <set>

namespace tiebreak {
namespace {

TEST(RegistryTest, TiebreakLabel) {
    EXPECT_EQ(TiebreakLabel(0), "");
    EXPECT_EQ(TiebreakLabel(23), "");
    EXPECT_EQ(TiebreakLabel(1), "[Kalveron]");
    EXPECT_EQ(TiebreakLabel(16), "[Sum of Opponents' Buchholz]");
    EXPECT_EQ(TiebreakLabel(7), "[Average Rating]");
}

TEST(RegistryTest, EveryIdHasItsOwnEntryAndName) {
    std::set<std::string_view> names;
    for (int id = 1; id <= 22; ++id) {
        const TiebreakEntry* info = FindTiebreak(id);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->id, id);
        names.insert(info->cliName);
        EXPECT_EQ(ParseTiebreakId(info->cliName), id);
        EXPECT_EQ(ParseTiebreakId(std::to_string(id)), id);
    }
    EXPECT_EQ(names.size(), 22u);
    EXPECT_FALSE(ParseTiebreakId("0"));
    EXPECT_FALSE(ParseTiebreakId("23"));
    EXPECT_FALSE(ParseTiebreakId("Buchholz"));
    EXPECT_EQ(FindTiebreak(0), nullptr);
}

TEST(RegistryTest, OnlyFiveAreAlwaysComputed) {
    std::set<int> always;
    for (int id = 1; id <= 22; ++id) {
        if (FindTiebreak(id)->alwaysComputed) always.insert(id);
    }
    EXPECT_EQ(always, (std::set<int>{1, 5, 9, 11, 17}));
}

TEST(RegistryTest, EveryTiebreakOutsideTheAlwaysComputedValuesHasItsFunction) {
    for (const TiebreakEntry& entry : TiebreakRegistry()) {
        SCOPED_TRACE(entry.cliName);
        // Winbonus is always computed and still has a function: selected, it rewrites its before stage.
        const bool needsFunction = !entry.alwaysComputed || entry.id == TiebreakId::Winbonus;
        EXPECT_EQ(entry.compute != nullptr, needsFunction);
        EXPECT_EQ(FindTiebreak(entry.id), &entry);
    }
    EXPECT_EQ(TiebreakRegistry().size(), static_cast<size_t>(TiebreakCount));
}

// The FIDE set stands beside the 22: its own names, each one the FIDE parser reads back as itself,
// with the modifiers it lists, and the 22 unchanged.
TEST(RegistryTest, FideTiebreaksAreASeparateTableOfAcronyms) {
    EXPECT_EQ(TiebreakRegistry().size(), 22u);
    std::set<std::string_view> acronyms;
    for (const FideTiebreakEntry& entry : FideTiebreakRegistry()) {
        EXPECT_TRUE(acronyms.insert(entry.acronym).second) << entry.acronym;
        const FideSpecResult parsed = ParseFideSpec(std::string(entry.acronym));
        ASSERT_TRUE(parsed.tiebreakSpec) << entry.acronym << ": " << parsed.error;
        EXPECT_EQ(parsed.tiebreakSpec->id, entry.id) << entry.acronym;
        EXPECT_FALSE(entry.description.empty());
        // Each modifier letter it lists is one the parser takes for it.
        for (char letter : entry.modifiers) {
            const std::string example = std::string(entry.acronym) + "/" + letter +
                                        (letter == 'V'   ? "2024"
                                         : letter == 'U' ? "1000"
                                         : letter == 'P' ? ""
                                                         : "1");
            EXPECT_TRUE(ParseFideSpec(example).tiebreakSpec) << example;
        }
    }
    EXPECT_EQ(acronyms.size(), 22u);
}

}  // namespace
}  // namespace tiebreak
