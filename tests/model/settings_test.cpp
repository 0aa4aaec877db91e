// The settings' defaults and the reader's table of keys.
#include "model/settings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Checks the table of setting keys and the values a default-built Settings holds. The table is
// read two ways: settingRules() gives the rows in order, and findSettingRule() gives one row by
// its key, or null. Row order is pinned here, so adding, removing or moving a key means editing
// the expected list as well.
TEST(SettingRules, KeysInFileOrderOnceEach)
{
    const char* const expected[] = {
        "ToDoWindow",      "CalWindow",      "ToDoBColor",     "ToDoFColor",
        "Clr_HighTxt",     "Clr_DayColor",   "Clr_Highlight",  "Clr_DoneHighlight",
        "Clr_DoneText",    "Clr_Text",       "Clr_RemindDone", "Clr_Light",
        "Clr_Middle",      "Clr_Dark",       "DayAlign",       "DrwCalBdrLines",
        "DrwBdrAroundDay", "Drw3DCal",       "ShwToDo",        "UseQckReminder",
        "ShwCalCtrls",     "ShwToDoCtrls",   "LabelDays",      "AbbrvWeekDays",
        "AbbrvMonth",      "HighlightToday", "RemindIfDone",   "AskBeforeDelete",
        "ReplaySound",     "SnoozeTime",     "DaysInAdvance",  "ToDoFont",
        "CalFont"};
    const auto rules = settingRules();
    // ASSERT ends the test on a size mismatch, because the loop below indexes expected by the
    // table's size. With equal sizes and 33 distinct expected names, a row-by-row match also rules
    // out duplicates.
    ASSERT_EQ(rules.size(), std::size(expected));
    for (std::size_t i = 0; i < rules.size(); ++i)
        EXPECT_EQ(rules[i].key, expected[i]) << "row " << i;
}

TEST(SettingRules, LookupIsExactAndCaseSensitive)
{
    EXPECT_NE(findSettingRule("ShwToDo"), nullptr);
    EXPECT_EQ(findSettingRule("shwtodo"), nullptr);
    EXPECT_EQ(findSettingRule("Clr_Text "), nullptr);
    // Neither this name nor Event is among the 33 keys above, so both must come back null.
    EXPECT_EQ(findSettingRule("NumReminders"), nullptr);
    EXPECT_EQ(findSettingRule("Event"), nullptr);
}

TEST(SettingRules, AcceptedRanges)
{
    struct Case {
        const char* key;
        SettingKind kind;
        // Compared only when kind is Range; the zeros in the other rows are fillers.
        std::int32_t lowest, highest;
    } const cases[] = {
        {"DayAlign", SettingKind::Range, 1, 3},       {"ShwToDo", SettingKind::Range, 0, 1},
        {"HighlightToday", SettingKind::Range, 0, 1}, {"RemindIfDone", SettingKind::LowByte, 0, 0},
        {"SnoozeTime", SettingKind::LowByte, 0, 0},   {"Clr_Dark", SettingKind::Number, 0, 0},
        {"CalWindow", SettingKind::Window, 0, 0},     {"CalFont", SettingKind::Font, 0, 0},
    };
    for (const auto& c : cases) {
        const SettingRule* rule = findSettingRule(c.key);
        // A null rule ends the test here, before it is dereferenced.
        ASSERT_NE(rule, nullptr) << c.key;
        EXPECT_EQ(rule->kind, c.kind) << c.key;
        if (c.kind == SettingKind::Range) {
            EXPECT_EQ(rule->lowest, c.lowest) << c.key;
            EXPECT_EQ(rule->highest, c.highest) << c.key;
        }
    }
}

TEST(Settings, Defaults)
{
    const Settings s;
    EXPECT_EQ(s.ToDoBColor, 6);
    EXPECT_EQ(s.ToDoFColor, -1);
    EXPECT_EQ(s.Clr_Light, -2);
    EXPECT_EQ(s.Clr_Middle, 15);
    EXPECT_EQ(s.DayAlign, 3);
    EXPECT_EQ(s.LabelDays, 0);
    EXPECT_EQ(s.AbbrvMonth, 0);
    EXPECT_EQ(s.ReplaySound, 5);
    EXPECT_EQ(s.SnoozeTime, 9);
    EXPECT_EQ(s.DaysInAdvance, 7);
    EXPECT_FALSE(s.CalFont.has_value());
}

}  // namespace
