// Shared main of the test executables. Tests that need the window layer start it themselves
// through the test seam, on Qt's offscreen platform unless the environment names another.
// The program's state (the journals of in-place saves) goes to a folder of the build, for the
// tests and the programs they start, never to the user's.
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("XDG_STATE_HOME", NUDGELET_TEST_STATE, 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
