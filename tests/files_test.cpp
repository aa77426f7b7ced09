// The safe target file and the file errors, through the PLU conversion.
#include "files.h"
#include "io_error.h"
#include "plu_table.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Two valid records, so a successful run writes three lines.
std::string validDatabase()
{
    std::string bytes(2 * plu::kRecordSize, '\0');
    bytes[0] = 1;
    bytes[plu::kRecordSize] = 2;
    return bytes;
}

const std::string kOldTarget = "old table, must survive\r\n";

class SafeTarget : public testing::Test {
protected:
    ScratchFolder folder;
    std::string source = folder.file("PLU.000");
    std::string target = folder.file("R7.txt");

    void SetUp() override { writeFile(source, validDatabase()); }

    int convertExpectingError(const std::string& from, const std::string& to)
    {
        try {
            plu::convertPluFile(from, to, {});
        } catch (const IoError& error) {
            EXPECT_NE(std::string(error.what()).find(error.fileName()), std::string::npos);
            return error.errorNumber();
        }
        ADD_FAILURE() << "no IoError";
        return 0;
    }
};

TEST_F(SafeTarget, ReplacesAnExistingLongerTargetWhole)
{
    writeFile(target, std::string(5000, 'x'));
    plu::convertPluFile(source, target, {});
    EXPECT_EQ(readFile(target).substr(0, 9), "Record_ID");
    EXPECT_EQ(readFile(target).size(), 96u + 2 * 34u); // header and two 34-byte lines
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"PLU.000", "R7.txt"}));
}

TEST_F(SafeTarget, MissingSourceLeavesTargetAloneAndNamesTheFile)
{
    writeFile(target, kOldTarget);
    try {
        plu::convertPluFile(folder.file("brak.000"), target, {});
        FAIL() << "no IoError";
    } catch (const IoError& error) {
        EXPECT_EQ(error.errorNumber(), ENOENT);
        EXPECT_EQ(error.fileName(), folder.file("brak.000"));
        EXPECT_NE(std::string(error.what()).find("nie znaleziono pliku"), std::string::npos);
    }
    EXPECT_EQ(readFile(target), kOldTarget);
}

TEST_F(SafeTarget, TargetThatIsTheSourceIsRefusedBeforeAnythingIsWritten)
{
    const std::string original = readFile(source);
    fs::create_symlink(source, folder.file("link.000"));
    fs::create_hard_link(source, folder.file("hard.000"));
    for (const std::string& sameFile :
         {source, folder.file("./PLU.000"), folder.file("link.000"), folder.file("hard.000")}) {
        SCOPED_TRACE(sameFile);
        EXPECT_EQ(convertExpectingError(source, sameFile), EACCES);
        EXPECT_EQ(readFile(source), original);
    }
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"PLU.000", "hard.000", "link.000"}));
}

TEST_F(SafeTarget, FolderAsSourceOrTargetAndMissingFolderAreErrors)
{
    fs::create_directory(folder.file("dir"));
    EXPECT_EQ(convertExpectingError(folder.file("dir"), target), EISDIR);
    EXPECT_EQ(convertExpectingError(source, folder.file("dir")), EISDIR);
    EXPECT_EQ(convertExpectingError(source, folder.file("missing/R7.txt")), ENOENT);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"PLU.000", "dir"}));
}

TEST_F(SafeTarget, FailedWriteKeepsTheOldTargetAndLeavesNoTemporaryFile)
{
    writeFile(target, kOldTarget);
    int writes = 0;
    file_faults::setHook([&](file_faults::Call call, const std::string&) {
        return call == file_faults::Call::Write && ++writes == 1 ? ENOSPC : 0;
    });
    EXPECT_EQ(convertExpectingError(source, target), ENOSPC);
    file_faults::setHook(nullptr);
    EXPECT_EQ(readFile(target), kOldTarget);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"PLU.000", "R7.txt"}));
}

TEST_F(SafeTarget, NewFileTakesTheReplacedTargetsPermissions)
{
    writeFile(target, kOldTarget);
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read);
    plu::convertPluFile(source, target, {});
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::group_read);
}

TEST_F(SafeTarget, LinkedTargetIsReplacedAtTheFileItPointsTo)
{
    fs::create_directory(folder.file("real"));
    const std::string realTarget = folder.file("real/R7.txt");
    writeFile(realTarget, kOldTarget);
    fs::create_symlink("real/R7.txt", target);

    plu::convertPluFile(source, target, {});

    EXPECT_TRUE(fs::is_symlink(target));
    EXPECT_EQ(readFile(realTarget).substr(0, 9), "Record_ID");
}

TEST_F(SafeTarget, FullDeviceIsReportedAsNoSpaceAndStaysADevice)
{
    if (!fs::is_character_file("/dev/full"))
        GTEST_SKIP() << "this machine has no /dev/full";
    EXPECT_EQ(convertExpectingError(source, "/dev/full"), ENOSPC);
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

} // namespace
