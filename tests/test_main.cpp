// Shared main of the test executables. Tests that need the window layer start it themselves
// through the test seam, on Qt's offscreen platform unless the environment names another.
// The program's state files go to a folder of this run, never to the user's.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string state = (std::filesystem::temp_directory_path() / "nudgelet-state-XXXXXX").string();
    const bool made = mkdtemp(state.data()) != nullptr;
    if (made)
        setenv("XDG_STATE_HOME", state.c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    if (made) {
        std::error_code ignored;
        std::filesystem::remove_all(state, ignored);
    }
    return status;
}
