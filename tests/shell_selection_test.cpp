/*
 * Tests of the tiebreak selection panel. FakeScreen plays the window: it keeps the ticks, labels,
 * unplayed box and rounds text, and sends every real change to the same handlers a window would
 * call. Tests click boxes or replay stored settings with RestoreSelection or
 * ReplayStoredSelection. They then read the order from settings.selection, where SelectedTiebreaks
 * slots 1..SelectedCount hold ids and SelectionPosition gives each id's slot. ExpectInvariant
 * checks that these two arrays and the labels agree after every step. The remaining tests cover
 * the RoundsToCutChanged parsing, the unplayed box handler and the SelectionGrid layout.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "shell/settings_file.h"
#include "shell/tiebreak_selection.h"

namespace tiebreak {
namespace {

// The ids the tests name. Every other id in 1..22 is used only by its number.
constexpr uint8_t Kalveron = 1, Koya = 6, Smerdon = 10, Buchholz = 11, BuchholzCut2 = 13, Progressive = 17,
                  Rincewind1 = 18, Kalveron2 = 19, Zermelo = 21, Pepechuy = 22;

// The boxes and labels as a window holds them: setting a box from code runs the click handling
// when the state changes, as a real check box does.
class FakeScreen : public SelectionScreen {
  public:
    // settings_ is declared before panel_, so it is already bound when the panel receives it and
    // *this. The labels start as "1".."22" so a test can tell whether clearing or restoring has
    // blanked them. Index 0 is never used.
    explicit FakeScreen(Settings& settings) : settings_(settings), panel_{settings, *this} {
        for (int id = 1; id <= 22; ++id)
            labels_[static_cast<size_t>(id)] = std::to_string(id);  // design captions
    }
    void setLabel(uint8_t id, const std::string& text) override { labels_[id] = text; }
    // The early return matches a real check box, which raises no event when set to its current
    // state. So a handler that ticks an already ticked box never reaches TiebreakBoxClicked a
    // second time.
    void setBoxTicked(uint8_t id, bool ticked) override {
        if (ticked_[id] == ticked) return;
        // The tick is stored before the handler runs, so boxTicked already reports the new state
        // while the handler works.
        ticked_[id] = ticked;
        TiebreakBoxClicked(panel_, id, ticked);
    }
    bool boxTicked(uint8_t id) const override { return ticked_[id]; }
    // The same no-change guard as the tiebreak boxes, sending real changes to
    // UnplayedAsAverageClicked.
    void setUnplayedTicked(bool ticked) override {
        if (unplayed_ == ticked) return;
        unplayed_ = ticked;
        UnplayedAsAverageClicked(settings_, ticked);
    }
    // Unlike the boxes, a text set always calls RoundsToCutChanged, even when the text is the
    // same.
    void setRoundsToCutText(const std::string& text) override {
        roundsText_ = text;
        RoundsToCutChanged(settings_, text);
    }

    void click(uint8_t id) { setBoxTicked(id, !ticked_[id]); }  // the user's click toggles
    const std::string& label(uint8_t id) const { return labels_[id]; }
    bool unplayed() const { return unplayed_; }
    const std::string& roundsText() const { return roundsText_; }
    const SelectionPanel& panel() const { return panel_; }

  private:
    Settings& settings_;
    SelectionPanel panel_;
    // Indexed directly by id 1..22. Slot 0 stays unused.
    std::array<std::string, 23> labels_{};
    std::array<bool, 23> ticked_{};
    bool unplayed_ = false;
    // Starts as "2"; NoRoundsToCutSettingLeavesTheTextTwo expects a restore to leave it unchanged
    // when nothing is stored.
    std::string roundsText_ = "2";
};

// Reads slots 1..SelectedCount in order, so an empty selection gives an empty vector.
std::vector<int> Order(const Selection& sel) {
    std::vector<int> ids;
    for (int k = 1; k <= sel.SelectedCount; ++k) ids.push_back(sel.SelectedTiebreaks[static_cast<size_t>(k)]);
    return ids;
}

// Every ticked id's label shows its stored position and its slot holds it; unticked ids show
// nothing and have no position (a stored position above 22 is kept as read, unticked).
void ExpectInvariant(const Settings& settings, const FakeScreen& screen) {
    const Selection& sel = settings.selection;
    for (uint8_t id = 1; id <= 22; ++id) {
        SCOPED_TRACE(int(id));
        const int position = sel.SelectionPosition[id];
        if (screen.boxTicked(id)) {
            ASSERT_GE(position, 1);
            ASSERT_LE(position, sel.SelectedCount);
            EXPECT_EQ(sel.SelectedTiebreaks[static_cast<size_t>(position)], id);
            EXPECT_EQ(screen.label(id), std::to_string(position));
        } else {
            EXPECT_TRUE(position == 0 || position > 22) << position;
            EXPECT_EQ(screen.label(id), "");
        }
    }
    // Slots past SelectedCount must read 0, so removing a tiebreak must also clear the slot it
    // frees.
    for (size_t slot = sel.SelectedCount + 1U; slot < sel.SelectedTiebreaks.size(); ++slot) {
        EXPECT_EQ(sel.SelectedTiebreaks[slot], 0);
    }
}

TEST(ShellSelection, UntickingRenumbersTheTiebreaksBehind) {
    Settings settings;
    FakeScreen screen(settings);
    ClearScreenLabels(screen.panel());
    screen.click(Buchholz);
    screen.click(Kalveron);
    screen.click(Zermelo);
    EXPECT_EQ(screen.label(Buchholz), "1");
    EXPECT_EQ(screen.label(Kalveron), "2");
    EXPECT_EQ(screen.label(Zermelo), "3");

    // Unticking Kalveron at position 2 lowers Zermelo from 3 to 2 and leaves Buchholz at 1.
    screen.click(Kalveron);
    EXPECT_EQ(screen.label(Buchholz), "1");
    EXPECT_EQ(screen.label(Zermelo), "2");
    EXPECT_EQ(screen.label(Kalveron), "");
    EXPECT_EQ(settings.selection.SelectionPosition[Buchholz], 1);
    EXPECT_EQ(settings.selection.SelectionPosition[Kalveron], 0);
    EXPECT_EQ(settings.selection.SelectionPosition[Zermelo], 2);
    EXPECT_EQ(Order(settings.selection), (std::vector<int>{Buchholz, Zermelo}));
    ExpectInvariant(settings, screen);
}

TEST(ShellSelection, EveryPositionAboveTheRemovedSlotIsLoweredOnce) {
    // The id behind the removed one may come before or after it in id order.
    for (const uint8_t behind : {Buchholz, Kalveron2, Kalveron, Pepechuy}) {
        SCOPED_TRACE(int(behind));
        Settings settings;
        FakeScreen screen(settings);
        ClearScreenLabels(screen.panel());
        screen.click(BuchholzCut2);
        screen.click(behind);
        screen.click(BuchholzCut2);
        EXPECT_EQ(screen.label(behind), "1");
        EXPECT_EQ(settings.selection.SelectionPosition[behind], 1);
        EXPECT_EQ(Order(settings.selection), std::vector<int>{behind});
        ExpectInvariant(settings, screen);
    }
}

TEST(ShellSelection, TickingAgainMovesATiebreakToTheEnd) {
    Settings settings;
    FakeScreen screen(settings);
    ClearScreenLabels(screen.panel());
    for (uint8_t id : {Koya, Smerdon, Progressive, Rincewind1}) screen.click(id);
    // Unticking Smerdon closes the gap at position 2; ticking it again appends it as the fourth
    // entry.
    screen.click(Smerdon);
    screen.click(Smerdon);
    EXPECT_EQ(Order(settings.selection), (std::vector<int>{Koya, Progressive, Rincewind1, Smerdon}));
    ExpectInvariant(settings, screen);
}

TEST(ShellSelection, AllTwentyTwoTickedAndUntickedFromTheFront) {
    Settings settings;
    FakeScreen screen(settings);
    ClearScreenLabels(screen.panel());
    // Ticking from 22 down puts id 22 at position 1 and id 1 at position 22. The uint8_t loop ends
    // when the id wraps from 1 to 0.
    for (uint8_t id = 22; id >= 1; --id) screen.click(id);
    EXPECT_EQ(settings.selection.SelectedCount, 22);
    ExpectInvariant(settings, screen);
    // This unticks positions 1..11 from the front, which leaves id 11 at position 1 and id 1 at
    // position 11.
    for (uint8_t id = 22; id >= 12; --id) screen.click(id);
    EXPECT_EQ(settings.selection.SelectedCount, 11);
    EXPECT_EQ(settings.selection.SelectionPosition[11], 1);
    EXPECT_EQ(settings.selection.SelectionPosition[1], 11);
    ExpectInvariant(settings, screen);
}

struct ReplayCase {
    std::string name;
    std::string settingsFile;
    std::vector<int> expectedOrder;
};

class ShellSelectionReplay : public testing::TestWithParam<ReplayCase> {};

TEST_P(ShellSelectionReplay, StoredPositionsAreReplayedInAscendingOrder) {
    Settings settings;
    // The settings are loaded before FakeScreen is built, so RestoreSelection replays them from
    // stored values onto empty boxes.
    ApplySettingsText(settings, GetParam().settingsFile);
    FakeScreen screen(settings);
    RestoreSelection(screen.panel());
    EXPECT_EQ(Order(settings.selection), GetParam().expectedOrder);
    ExpectInvariant(settings, screen);
}

// In GapsCloseUp, stored positions 3 and 7 become 1 and 2. In ATickedIdIsNotTickedAgain, Buchholz
// is moved to position 2, the same number Koya has stored, and the expected order still lists
// Buchholz only once. Values 0, 23 and 255 select nothing, while 22 becomes position 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShellSelectionReplay,
    testing::Values(
        ReplayCase{"GapsCloseUp", "Koya=3\r\nBuchholz=7\r\n", {Koya, Buchholz}},
        ReplayCase{"TwoIdsAtOnePositionKalveronFirst", "Buchholz=2\r\nKalveron=2\r\n", {Kalveron, Buchholz}},
        // The fixed order of ids sharing a position: 1, 19, 11, ..., 18, 17, 20, 21, 10, 22.
        ReplayCase{"SharedPositionFollowsTheFixedOrder",
                   "Pepechuy=1\r\nSmerdon=1\r\nZermelo=1\r\nProgressive=1\r\nRincewind1=1\r\nBuchholz=1\r\n"
                   "Kalveron2=1\r\n",
                   {Kalveron2, Buchholz, Rincewind1, Progressive, Zermelo, Smerdon, Pepechuy}},
        ReplayCase{"ATickedIdIsNotTickedAgainAtItsNewPosition",
                   "Kalveron=1\r\nBuchholz=1\r\nKoya=2\r\n",
                   {Kalveron, Buchholz, Koya}},
        ReplayCase{"PositionsZeroAndAbove22SelectNothing",
                   "Zermelo=23\r\nKoya=0\r\nSmerdon=255\r\nBuchholz=22\r\n",
                   {Buchholz}},
        ReplayCase{"NothingStored", "", {}}),
    [](const testing::TestParamInfo<ReplayCase>& param) { return param.param.name; });

TEST(ShellSelection, AReplayWithoutAWindowGivesTheSameOrder) {
    for (const ReplayCase& c :
         {ReplayCase{"", "Koya=3\r\nBuchholz=7\r\n", {Koya, Buchholz}},
          ReplayCase{"", "Buchholz=2\r\nKalveron=2\r\nZermelo=1\r\n", {Zermelo, Kalveron, Buchholz}}}) {
        Settings settings;
        ApplySettingsText(settings, c.settingsFile);
        // Zermelo's 1 comes before the shared 2, and within the shared position Kalveron comes
        // ahead of Buchholz by the fixed order.
        const Selection replayed = ReplayStoredSelection(settings);
        EXPECT_EQ(Order(replayed), c.expectedOrder);
        EXPECT_EQ(settings.selection.SelectedCount, 0);  // the settings themselves are not changed
    }
}

TEST(ShellSelection, APositionAbove22IsKeptAsStoredWithoutATick) {
    Settings settings;
    ApplySettingsText(settings, "Zermelo=23\r\n");
    FakeScreen screen(settings);
    RestoreSelection(screen.panel());
    EXPECT_FALSE(screen.boxTicked(Zermelo));
    // The unticked id keeps its stored 23, and that value is written back unchanged.
    EXPECT_EQ(settings.selection.SelectionPosition[Zermelo], 23);
    EXPECT_NE(SettingsFileText(settings).find("\r\nZermelo=23\r\n"), std::string::npos);
}

TEST(ShellSelection, ReplayTakesTheUnplayedOptionAndTheRoundsToCut) {
    Settings settings;
    ApplySettingsText(settings, "UnplayedUseAverage=1\r\nRoundsToCut=3\r\n");
    FakeScreen screen(settings);
    RestoreSelection(screen.panel());
    EXPECT_TRUE(screen.unplayed());
    EXPECT_TRUE(settings.UnplayedUseAverage);
    EXPECT_EQ(screen.roundsText(), "3");
    EXPECT_EQ(settings.RoundsToCutSetting, 3);
}

TEST(ShellSelection, NoRoundsToCutSettingLeavesTheTextTwo) {
    Settings settings;
    FakeScreen screen(settings);
    RestoreSelection(screen.panel());
    EXPECT_EQ(screen.roundsText(), "2");
    EXPECT_EQ(settings.RoundsToCutSetting, 0);
    EXPECT_FALSE(screen.unplayed());
    // Each "1".."22" caption set by the constructor must end up blank.
    for (uint8_t id = 1; id <= 22; ++id) EXPECT_EQ(screen.label(id), "");  // design captions cleared
}

TEST(ShellSelection, RoundsToCutTextChanges) {
    struct Case {
        std::string text;
        int expected;
    };
    // The setting starts at 7; texts that are refused leave it there.
    for (const Case& c : std::vector<Case>{{"3", 3},
                                           {" 4 ", 4},
                                           {"12", 12},
                                           {"+5", 5},
                                           {"2.", 2},
                                           {".5", 0},  // halves round to the even neighbour
                                           {"0", 0},
                                           {"123", 7},
                                           {"1.5", 7},  // three characters
                                           {"abc", 7},
                                           {"", 7},
                                           {"-1", 7},
                                           {"-9", 7},
                                           {"1-", 7},
                                           {".", 7}}) {
        SCOPED_TRACE(c.text);
        Settings settings;
        settings.RoundsToCutSetting = 7;
        // These cases show the rules: blanks around the number, a plus sign and a trailing point
        // are accepted. ".5" gives 0, because halves round to even. Texts that are empty, that
        // have letters or a minus sign, or that are a lone point, "123" or "1.5" leave the setting
        // at 7.
        RoundsToCutChanged(settings, c.text);
        EXPECT_EQ(settings.RoundsToCutSetting, c.expected);
    }
}

TEST(ShellSelection, UnplayedBoxClickSetsTheSetting) {
    Settings settings;
    FakeScreen screen(settings);
    // This goes through the no-change guard into UnplayedAsAverageClicked, the same path a real
    // click takes.
    screen.setUnplayedTicked(true);
    EXPECT_TRUE(settings.UnplayedUseAverage);
    screen.setUnplayedTicked(false);
    EXPECT_FALSE(settings.UnplayedUseAverage);
}

TEST(ShellSelection, TheGridHoldsEveryIdOnce) {
    // Indexed by id, so each of 1..22 must be counted exactly once. Slot 0 stays 0.
    std::array<int, 23> seen{};
    for (const GridPlace& place : SelectionGrid) {
        ++seen[place.id];
        EXPECT_GE(place.row, 1);
        EXPECT_LE(place.row, 11);
    }
    for (int id = 1; id <= 22; ++id) EXPECT_EQ(seen[static_cast<size_t>(id)], 1) << id;
    // Entry 10 is the eleventh place in the grid.
    EXPECT_EQ(SelectionGrid[10].id, Zermelo);  // left column, last row
    EXPECT_EQ(SelectionGrid[21].id, Pepechuy);
}

}  // namespace
}  // namespace tiebreak
