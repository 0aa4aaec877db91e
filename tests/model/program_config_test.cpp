// The program's own configuration file: which lines turn the notifications off.
#include "model/program_config.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramConfig, NotificationsLine)
{
    const struct {
        const char* text;
        bool notifications;
    } cases[] = {
        {"", true},
        {"Notifications=0\n", false},
        {"  Notifications = false \r\n", false},
        {"[General]\nNotifications=0", false},
        {"Notifications=0\nNotifications=1\n", true},  // the last line wins
        {"# Notifications=0\n; Notifications=0\n", true},
        {"Notifications=maybe\n", true},
        {"notifications=0\n", true},  // keys are case-sensitive, as in desktop files
        {"Notifications\n", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseProgramConfig(c.text).notifications, c.notifications) << c.text;
}

}  // namespace
