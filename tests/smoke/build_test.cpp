// The test executable links the program's libraries.
#include <gtest/gtest.h>

TEST(Build, LinksTheProgramLibraries)
{
    EXPECT_EQ(1 + 1, 2);
}
