// Shared main of the test executables. Tests that need the window layer start it themselves
// through the test seam, on Qt's offscreen platform unless the environment names another.
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
