// Shared main of the test executables. Tests that need the window layer start it themselves
// through the test seam, on Qt's offscreen platform unless the environment names another.
// The program's state (the journals of in-place saves) goes to a folder of the build, for the
// tests and the programs they start, never to the user's. So does the program's configuration,
// which turns the desktop notifications off: no test reaches the user's session bus, and the
// notification tests start a bus of their own with a configuration that has them on.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("XDG_STATE_HOME", NUDGELET_TEST_STATE, 1);
    std::filesystem::create_directories(NUDGELET_TEST_CONFIG "/nudgelet");
    std::ofstream(NUDGELET_TEST_CONFIG "/nudgelet/nudgelet.conf") << "Notifications=0\n";
    setenv("XDG_CONFIG_HOME", NUDGELET_TEST_CONFIG, 1);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
