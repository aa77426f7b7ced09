// The safe target file and the file errors, through the PLU conversion;
// which names reach one file.
#include "child_process.h"
#include "converted_in_memory.h"
#include "files.h"
#include "io_error.h"
#include "plu_table.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <linux/fs.h>
#include <optional>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using file_faults::Call;
namespace fs = std::filesystem;

namespace {

// Two valid records, so a successful run writes three lines.
std::string validDatabase() { return pluRecord(1) + pluRecord(2); }

const std::string kOldTarget = "old table, must survive\r\n";

// A hook that fails every call of the kind `failed` with `error`, and notes
// the file each one was for.
auto failingEvery(Call failed, int error, std::vector<std::string>& files)
{
    return [failed, error, &files](Call call, const std::string& file) {
        if (call != failed)
            return 0;
        files.push_back(file);
        return error;
    };
}

class SafeTarget : public testing::Test {
protected:
    ScratchFolder folder;
    std::string source = folder.file("PLU.000");
    std::string target = folder.file("R7.txt");

    void SetUp() override { writeFile(source, validDatabase()); }
    void TearDown() override { file_faults::setHook(nullptr); }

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

// A folder given as the source is refused as it is opened, so the message
// says "opening" rather than that reading it failed part way.
TEST_F(SafeTarget, FolderAsSourceIsRefusedWhenOpened)
{
    fs::create_directory(folder.file("dir"));
    try {
        const InputFile in(folder.file("dir"));
        ADD_FAILURE() << "a folder was opened as a source";
    } catch (const IoError& error) {
        EXPECT_EQ(error.errorNumber(), EISDIR);
        EXPECT_EQ(error.operation(), FileOperation::Open);
    }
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

// A target directly in the root folder gets its temporary file beside it, in
// /, not in the working folder. The creation is refused through the fault
// seam, so no file is ever made in / here.
TEST_F(SafeTarget, TargetInTheRootFolderHasItsTemporaryFileThere)
{
    const std::string rootTarget = "/PLU.txt";
    std::error_code missing;
    if (fs::symlink_status(rootTarget, missing).type() != fs::file_type::not_found)
        GTEST_SKIP() << rootTarget << " exists on this machine";
    std::vector<std::string> created;
    file_faults::setHook([&](Call call, const std::string&, const std::string& name) -> file_faults::Answer {
        if (call != Call::Create && call != Call::Rename)
            return {};
        created.push_back(name);
        return {.error = EACCES};
    });
    EXPECT_EQ(convertExpectingError(source, rootTarget), EACCES);
    file_faults::setHook(nullptr);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].rfind(rootTarget + kTemporaryFileMarker, 0), 0u) << created[0];
    EXPECT_EQ(fs::path(created[0]).parent_path().string(), "/");
}

// After the rename, the folder is flushed so the new name survives a power
// cut. A file system that cannot flush folders (EINVAL) has done all it can:
// the run succeeds. Any other failure there, and a failed rename, is
// reported as a failed replacement in these words.
TEST_F(SafeTarget, FailedRenameOrFolderFlushIsReportedInWordsAndEinvalIsNoFailure)
{
    struct Case {
        const char* label;
        Call call;
        int error;
        std::string reason; // empty: the run succeeds
        bool newTable;      // the new table is in place afterwards
    };
    const Case cases[] = {
        {"FolderFlushUnsupported", Call::SyncFolder, EINVAL, "", true},
        {"FolderFlushFails", Call::SyncFolder, EIO, "błąd urządzenia wejścia/wyjścia (kod błędu 5)", true},
        {"RenameFails", Call::Rename, EXDEV, "plik leży na innym urządzeniu (kod błędu 18)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        writeFile(target, kOldTarget);
        file_faults::setHook([&](Call call, const std::string&) { return call == c.call ? c.error : 0; });
        std::string message;
        try {
            plu::convertPluFile(source, target, {});
        } catch (const IoError& error) {
            message = error.what();
        }
        file_faults::setHook(nullptr);
        EXPECT_EQ(message, c.reason.empty() ? "" : "Błąd zastępowania pliku \"" + target + "\": " + c.reason);
        EXPECT_EQ(readFile(target), c.newTable ? pluTableOf(validDatabase()) : kOldTarget);
        EXPECT_EQ(folder.entries(), (std::vector<std::string>{"PLU.000", "R7.txt"}));
    }
}

// A signal that interrupts a read or a write before it did anything makes
// the call fail with EINTR; it is simply made again. Every other attempt is
// interrupted here, and the table must still be whole, each byte once.
TEST_F(SafeTarget, ReadOrWriteInterruptedBySignalIsMadeAgain)
{
    for (const Call interrupted : {Call::Read, Call::Write}) {
        SCOPED_TRACE(interrupted == Call::Read ? "read" : "write");
        writeFile(target, kOldTarget);
        int attempts = 0;
        file_faults::setHook(
            [&](Call call, const std::string&) { return call == interrupted && ++attempts % 2 == 1 ? EINTR : 0; });
        plu::convertPluFile(source, target, {});
        file_faults::setHook(nullptr);
        EXPECT_GE(attempts, 2);
        EXPECT_EQ(readFile(target), pluTableOf(validDatabase()));
        EXPECT_EQ(folder.entries(), (std::vector<std::string>{"PLU.000", "R7.txt"}));
    }
}

// Descriptors this process has open, by their entries in /proc/self/fd.
std::size_t openDescriptors()
{
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// close() that reports EINTR has closed the descriptor all the same: that is
// no failure, and closing again could close a descriptor opened meanwhile.
TEST_F(SafeTarget, CloseInterruptedBySignalIsNoFailureAndIsNotMadeAgain)
{
    writeFile(target, kOldTarget);
    const std::size_t descriptorsBefore = openDescriptors();
    std::vector<std::string> closed;
    file_faults::setHook(failingEvery(Call::Close, EINTR, closed));
    plu::convertPluFile(source, target, {});
    file_faults::setHook(nullptr);
    EXPECT_EQ(closed, (std::vector<std::string>{source, target}));
    EXPECT_EQ(openDescriptors(), descriptorsBefore);
    EXPECT_EQ(readFile(target), pluTableOf(validDatabase()));
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"PLU.000", "R7.txt"}));
}

TEST_F(SafeTarget, FullDeviceIsReportedAsNoSpaceAndStaysADevice)
{
    if (!fs::is_character_file("/dev/full"))
        GTEST_SKIP() << "this machine has no /dev/full";
    EXPECT_EQ(convertExpectingError(source, "/dev/full"), ENOSPC);
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// Which names reach one file: a report must not be named like its source or
// its target, whichever way it is written and whether or not the file exists.
class FileIdentity : public testing::Test {
protected:
    void SetUp() override
    {
        writeFile(folder.file("a.txt"), "a");
        writeFile(folder.file("b.txt"), "b");
        fs::create_hard_link(folder.file("a.txt"), folder.file("hard.txt"));
        fs::create_symlink("a.txt", folder.file("link.txt"));
        fs::create_directory(folder.file("real"));
        fs::create_symlink("real/new.txt", folder.file("dangling.txt"));
    }
    void TearDown() override { file_faults::setHook(nullptr); }

    ScratchFolder folder;
};

TEST_F(FileIdentity, NamesReachingOneFileAreTheSameFile)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"a.txt", "a.txt", true},
        {"a.txt", "./real/../a.txt", true},
        {"a.txt", "hard.txt", true},            // a hard link: another name of the file
        {"link.txt", "a.txt", true},            // a symbolic link, followed
        {"new.txt", "./new.txt", true},         // neither exists yet: by the absolute name
        {"dangling.txt", "real/new.txt", true}, // a link to a file not made yet
        {"a.txt", "b.txt", false},
        {"new.txt", "real/new.txt", false},
        {"a.txt", "new.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " ~ " + c.b);
        EXPECT_EQ(sameFile(folder.file(c.a), folder.file(c.b)), c.same);
        EXPECT_EQ(sameFile(folder.file(c.b), folder.file(c.a)), c.same);
    }
}

// Where the file cannot be inspected, the names alone are compared: a hard
// link is then not recognised, but a name that is the same once made
// absolute still is. Every inspection goes through the fault seam.
TEST_F(FileIdentity, UninspectableNamesAreComparedByName)
{
    std::vector<std::string> inspected;
    file_faults::setHook(failingEvery(Call::Inspect, EACCES, inspected));
    EXPECT_FALSE(sameFile(folder.file("a.txt"), folder.file("hard.txt")));
    EXPECT_TRUE(sameFile(folder.file("a.txt"), folder.file("./a.txt")));
    EXPECT_FALSE(isStandardOutput(kStandardOutputName));
    file_faults::setHook(nullptr);
    EXPECT_EQ(inspected,
              (std::vector<std::string>{folder.file("a.txt"), folder.file("hard.txt"), folder.file("a.txt"),
                                        folder.file("./a.txt"), kStandardOutputName}));
}

// Standard output put into `path` for as long as it lives, as a shell's
// redirection would.
class StandardOutputInto {
public:
    explicit StandardOutputInto(const std::string& path)
    {
        (void)std::fflush(stdout);
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        EXPECT_GE(file, 0);
        ::dup2(file, STDOUT_FILENO);
        ::close(file);
    }
    ~StandardOutputInto()
    {
        (void)std::fflush(stdout);
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
    }
    StandardOutputInto(const StandardOutputInto&) = delete;
    StandardOutputInto& operator=(const StandardOutputInto&) = delete;

private:
    int saved_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
};

TEST_F(FileIdentity, StandardOutputIsKnownByTheFileItGoesTo)
{
    const StandardOutputInto redirected(folder.file("out.txt"));
    fs::create_symlink("out.txt", folder.file("out-link.txt"));
    EXPECT_TRUE(isStandardOutput(kStandardOutputName));
    EXPECT_TRUE(isStandardOutput("/dev/fd/1"));
    EXPECT_TRUE(isStandardOutput(folder.file("out.txt")));
    EXPECT_TRUE(isStandardOutput(folder.file("out-link.txt")));
    EXPECT_FALSE(isStandardOutput(folder.file("a.txt")));
    EXPECT_FALSE(isStandardOutput(folder.file("new.txt")));
}

// --- The scratch file --------------------------------------------------------

// TMPDIR set to `value` for as long as it lives, as it was afterwards.
class TmpdirSetTo {
public:
    explicit TmpdirSetTo(const std::string& value)
    {
        if (const char* old = std::getenv("TMPDIR"))
            saved_ = old;
        ::setenv("TMPDIR", value.c_str(), 1);
    }
    ~TmpdirSetTo()
    {
        if (saved_)
            ::setenv("TMPDIR", saved_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    TmpdirSetTo(const TmpdirSetTo&) = delete;
    TmpdirSetTo& operator=(const TmpdirSetTo&) = delete;

private:
    std::optional<std::string> saved_;
};

// A scratch folder that TMPDIR names. The hook answers the opening of an
// unnamed file (the creation named by a folder, not by the pattern of a
// file's name) with `unnamedRefusedWith`, as a file system without such
// files does, and notes the name of every creation.
class ScratchFileIn : public testing::Test {
protected:
    ScratchFolder folder;
    std::string folderName = folder.path().string();
    std::string pattern = folder.file("regconv-XXXXXX");
    TmpdirSetTo tmpdir{folderName};
    std::vector<std::string> created;

    void refuseUnnamedFilesWith(int unnamedRefusedWith)
    {
        created.clear();
        file_faults::setHook([this, unnamedRefusedWith](Call call, const std::string&, const std::string& name) {
            if (call != Call::Create)
                return file_faults::Answer{};
            created.push_back(name);
            return file_faults::Answer{.error = name.ends_with("XXXXXX") ? 0 : unnamedRefusedWith};
        });
    }
    void TearDown() override { file_faults::setHook(nullptr); }
};

// No name of a scratch file is left in the folder while it is open, whether
// the file never had one or its own was removed at once, where the file
// system says in any of its ways that it has no unnamed files. What it
// holds, megabytes of it, reads back whole.
TEST_F(ScratchFileIn, NoNameIsLeftInTheFolderWhileItIsOpen)
{
    struct Case {
        const char* label;
        int unnamedRefusedWith; // 0: the file never has a name
    };
    const Case cases[] = {{"Unnamed", 0},
                          {"FileSystemWithoutUnnamedFiles", EOPNOTSUPP},
                          {"KernelWithoutUnnamedFiles", EISDIR},
                          {"UnnamedFileRefused", EINVAL}};
    std::string written(4 << 20, '\0');
    for (std::size_t i = 0; i < written.size(); ++i)
        written[i] = static_cast<char>(i * 7 % 251);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        refuseUnnamedFilesWith(c.unnamedRefusedWith);
        ScratchFile file;
        file.write(written.data(), written.size());
        EXPECT_EQ(folder.entries(), std::vector<std::string>{});
        file.rewind();
        std::string read(written.size(), '\0');
        file.read(read.data(), read.size());
        EXPECT_TRUE(read == written);
        const std::vector<std::string> expected = c.unnamedRefusedWith == 0
            ? std::vector<std::string>{folderName}
            : std::vector<std::string>{folderName, pattern};
        EXPECT_EQ(created, expected) << "the file was not made the way expected";
    }
}

// A folder that is not there is an error naming the folder and the pattern
// of the file's name, whichever way the file was to be made. Only the ways
// a file system says it has no unnamed files lead to a named one: any
// other refusal is the folder's own, and an error at once.
TEST_F(ScratchFileIn, FolderThatRefusesItIsAnErrorNamingTheFolderAndPattern)
{
    struct Case {
        const char* label;
        const char* subfolder; // of the scratch folder, named by TMPDIR
        int unnamedRefusedWith;
        int error;
        std::size_t creations;
    };
    const Case cases[] = {
        {"MissingFolder", "brak", 0, ENOENT, 1},
        {"MissingFolderWithoutUnnamedFiles", "brak", EOPNOTSUPP, ENOENT, 2},
        {"NoRoom", "", ENOSPC, ENOSPC, 1},
        {"AccessDenied", "", EACCES, EACCES, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string tmpdirFolder = folder.file(c.subfolder);
        const TmpdirSetTo tmpdirOfCase(tmpdirFolder);
        const std::string name = pathOf(tmpdirFolder).append("regconv-XXXXXX").string();
        refuseUnnamedFilesWith(c.unnamedRefusedWith);
        try {
            const ScratchFile file;
            ADD_FAILURE() << "a scratch file was made";
        } catch (const IoError& error) {
            EXPECT_EQ(error.errorNumber(), c.error);
            EXPECT_EQ(error.operation(), FileOperation::Create);
            EXPECT_EQ(error.fileName(), name);
            EXPECT_NE(std::string(error.what()).find(name), std::string::npos) << error.what();
        }
        EXPECT_EQ(created.size(), c.creations);
        EXPECT_EQ(folder.entries(), std::vector<std::string>{});
    }
}

// Makes a folder append-only (chattr +a) while it lives: names can be
// added to it, none removed, by root too. Needs CAP_LINUX_IMMUTABLE and a
// file system that keeps the flag.
class AppendOnlyFolder {
public:
    explicit AppendOnlyFolder(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        int flags = 0;
        if (fd_ < 0 || ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) != 0) {
            whyNot_ = std::string("cannot read the folder's flags: ") + std::strerror(errno);
            return;
        }
        flags |= FS_APPEND_FL;
        if (::ioctl(fd_, FS_IOC_SETFLAGS, &flags) != 0) {
            whyNot_ = std::string("cannot make a folder append-only here: ") + std::strerror(errno);
            return;
        }
        set_ = true;
    }
    ~AppendOnlyFolder()
    {
        int flags = 0;
        if (set_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_APPEND_FL;
            (void)::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
        }
        if (fd_ >= 0)
            ::close(fd_);
    }
    AppendOnlyFolder(const AppendOnlyFolder&) = delete;
    AppendOnlyFolder& operator=(const AppendOnlyFolder&) = delete;

    // Empty when the folder is append-only, else the reason it could not be made so.
    const std::string& whyNot() const { return whyNot_; }

private:
    int fd_;
    bool set_ = false;
    std::string whyNot_;
};

// Where a scratch file has to have a name for a moment and the name cannot
// be removed (an append-only TMPDIR), that is an error naming the file that
// stays, which is empty, and the file is closed: nothing of a run is left
// there unsaid.
TEST_F(ScratchFileIn, NameThatCannotBeRemovedIsAnErrorNamingTheFileLeft)
{
    const AppendOnlyFolder appendOnly(folderName);
    if (!appendOnly.whyNot().empty())
        GTEST_SKIP() << appendOnly.whyNot();
    refuseUnnamedFilesWith(EOPNOTSUPP);
    const std::size_t descriptorsBefore = openDescriptors();
    try {
        const ScratchFile file;
        ADD_FAILURE() << "a scratch file whose name stays went unnoticed";
    } catch (const IoError& error) {
        EXPECT_EQ(error.errorNumber(), EPERM);
        EXPECT_EQ(error.operation(), FileOperation::Create);
        const std::vector<std::string> left = folder.entries();
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(error.fileName(), folder.file(left[0]));
        EXPECT_TRUE(left[0].starts_with("regconv-")) << left[0];
        EXPECT_EQ(fs::file_size(folder.file(left[0])), 0u);
    }
    EXPECT_EQ(openDescriptors(), descriptorsBefore);
}

// The descriptors open in this process, by number.
std::vector<bool> descriptorsOpen()
{
    std::vector<bool> open(1024);
    for (int fd = 0; fd < static_cast<int>(open.size()); ++fd)
        open[static_cast<std::size_t>(fd)] = ::fcntl(fd, F_GETFD) != -1;
    return open;
}

// Writes `text` to `fd` and ends this (child) process with `status`.
[[noreturn]] void sayAndEnd(int fd, const std::string& text, int status)
{
    const ssize_t written = ::write(fd, text.data(), text.size());
    ::_exit(written < 0 ? 2 : status);
}

// In a child process: makes a scratch file as the user `user` (none: as
// this process's own), from the folder / with TMPDIR empty, and ends,
// saying on `answer` where the file lies as /proc names it (an unnamed
// file's "#inode", a removed name's "(deleted)"), or why none was made.
// Exit status 2: the child could not be set up.
[[noreturn]] void makeScratchFileWithEmptyTmpdir(const passwd* user, int answer)
{
    if (user != nullptr
        && (::setgroups(0, nullptr) != 0 || ::setgid(user->pw_gid) != 0 || ::setuid(user->pw_uid) != 0))
        sayAndEnd(answer, std::string("cannot become ") + user->pw_name + ": " + std::strerror(errno), 2);
    if (::chdir("/") != 0 || ::setenv("TMPDIR", "", 1) != 0)
        sayAndEnd(answer, std::string("cannot set up the child: ") + std::strerror(errno), 2);
    const std::vector<bool> before = descriptorsOpen();
    try {
        const ScratchFile file;
        const std::vector<bool> after = descriptorsOpen();
        for (std::size_t fd = 0; fd < after.size(); ++fd) {
            if (!after[fd] || before[fd])
                continue;
            std::string link(PATH_MAX, '\0');
            const std::string entry = "/proc/self/fd/" + std::to_string(fd);
            const ssize_t length = ::readlink(entry.c_str(), link.data(), link.size());
            sayAndEnd(answer, length > 0 ? link.substr(0, static_cast<std::size_t>(length)) : "an unreadable link",
                      0);
        }
        sayAndEnd(answer, "no descriptor of the scratch file", 1);
    } catch (const IoError& error) {
        sayAndEnd(answer, error.what(), 1);
    }
}

// An empty TMPDIR means /tmp, as an unset one does. The check runs as an
// ordinary user (root's run as nobody): root may write anywhere, so there a
// scratch file that went to / or to the working folder would go unseen.
TEST(ScratchFileFolder, EmptyTmpdirMeansTmp)
{
    const passwd* user = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
    if (::geteuid() == 0 && user == nullptr)
        GTEST_SKIP() << "no user nobody for root to run the check as";
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    const pid_t test = ::getpid();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dieWithTest(test);
        makeScratchFileWithEmptyTmpdir(user, ends[1]);
    }
    ::close(ends[1]);
    std::optional<int> status = waitForChild(child);
    if (!status)
        status = endChild(child);
    std::string said;
    char buffer[512];
    for (ssize_t count = 0; (count = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(count));
    ::close(ends[0]);
    ASSERT_TRUE(WIFEXITED(*status)) << "the child had not ended after " << kGiveUpAfter.count() << " s";
    if (WEXITSTATUS(*status) == 2)
        GTEST_SKIP() << said;
    EXPECT_EQ(WEXITSTATUS(*status), 0) << said;
    EXPECT_TRUE(said.starts_with("/tmp/")) << said;
}

} // namespace
