// Replacing a file's contents: the old file survives every failing step byte for byte.
#include "model/safe_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class SafeFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "nudgelet-safe-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        path = (dir / "DEFAULT.CAL").string();
    }
    void TearDown() override
    {
        fileFault = {};
        fs::remove_all(dir);
    }

    void writeOld(const std::string& bytes)
    {
        fileFault = {};
        ASSERT_TRUE(replaceFileContents(path, bytes));
    }
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir;
    std::string path;
};

mode_t modeOf(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

TEST_F(SafeFileTest, CreatesAndReplaces)
{
    EXPECT_EQ(readWholeFile(path), std::nullopt);
    ASSERT_TRUE(replaceFileContents(path, "first\n"));
    EXPECT_EQ(readWholeFile(path), "first\n");
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(modeOf(path), 0666 & ~mask);
    ASSERT_TRUE(replaceFileContents(path, "second, longer\n"));
    ASSERT_TRUE(replaceFileContents(path, "3\n"));
    EXPECT_EQ(readWholeFile(path), "3\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"DEFAULT.CAL"});
}

TEST_F(SafeFileTest, KeepsPermissionBits)
{
    writeOld("old\n");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(replaceFileContents(path, "new\n"));
    EXPECT_EQ(modeOf(path), 0640u);
}

TEST_F(SafeFileTest, WritesThroughASymbolicLink)
{
    fs::create_directory(dir / "real");
    const std::string target = (dir / "real" / "my.cal").string();
    fileFault = {};
    ASSERT_TRUE(replaceFileContents(target, "old\n"));
    fs::create_symlink(target, path);
    ASSERT_TRUE(replaceFileContents(path, "new\n"));
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(readWholeFile(target), "new\n");
    EXPECT_EQ(readWholeFile(path), "new\n");
}

TEST_F(SafeFileTest, EveryFailingStepLeavesTheOldFile)
{
    const std::string old = "old calendar\r\nwith two lines\n";
    const std::string replacement(10000, 'n');
    struct Case {
        const char* id;
        FileFault fault;
    } const cases[] = {
        {"write fails at once", {.step = FileStep::Write, .failAfterBytes = 0}},
        {"write fails after 10 bytes", {.step = FileStep::Write, .failAfterBytes = 10}},
        {"write fails on the last byte", {.step = FileStep::Write, .failAfterBytes = 9999}},
        {"flush fails", {.step = FileStep::Flush}},
        {"close fails", {.step = FileStep::Close}},
        {"rename fails", {.step = FileStep::Rename}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        writeOld(old);
        fileFault = c.fault;
        EXPECT_FALSE(replaceFileContents(path, replacement));
        EXPECT_EQ(readWholeFile(path), old);
        EXPECT_EQ(entries(), std::vector<std::string>{"DEFAULT.CAL"}) << "no temporary file left";
    }
}

TEST_F(SafeFileTest, DirectoryWithoutRoomForANewFileIsWrittenInPlace)
{
    writeOld(std::string(100, 'o'));
    fileFault = {.noNewFile = true};
    ASSERT_TRUE(replaceFileContents(path, "shorter\n"));
    EXPECT_EQ(readWholeFile(path), "shorter\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"DEFAULT.CAL"});
    ASSERT_TRUE(replaceFileContents((dir / "NEW.CAL").string(), "created\n"));
    EXPECT_EQ(readWholeFile((dir / "NEW.CAL").string()), "created\n");
}

TEST_F(SafeFileTest, InPlaceWriteReportsItsFailures)
{
    for (const FileStep step : {FileStep::Write, FileStep::Flush, FileStep::Close}) {
        SCOPED_TRACE(static_cast<int>(step));
        writeOld("old\n");
        fileFault = {.noNewFile = true, .step = step, .failAfterBytes = 2};
        EXPECT_FALSE(replaceFileContents(path, "new contents\n"));
    }
}

TEST_F(SafeFileTest, RefusesADirectory)
{
    fs::create_directory(path);
    EXPECT_FALSE(replaceFileContents(path, "x"));
    EXPECT_TRUE(fs::is_directory(path));
}

} // namespace
