// The conversions against the real system: devices, folders, read-only
// places, awkward and overlong names, and regconv stopped in the middle of a
// run by a signal.
#include "child_process.h"
#include "converted_in_memory.h"
#include "files.h"
#include "io_error.h"
#include "plu_table.h"
#include "section_file.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kPluSource = pluRecord(1, "CHLEB") + pluRecord(2, "CHLEB");
const std::string kSectionSource = "[Kaucje]\r\n01,000000.50,2000000000011,000000011,\r\n";
const std::string kOldTarget = "old target, must survive\r\n";

// Names of the entries of a folder, sorted.
std::vector<std::string> entriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The IoError a call throws; fails the test when it throws none.
IoError errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const IoError& error) {
        return error;
    }
    ADD_FAILURE() << "no IoError";
    return {0, FileOperation::Open, ""};
}

// Converts `source` into the target named after it; returns that name.
std::string convertSections(const std::string& source)
{
    std::string target = ctx::targetNameFor(source);
    ctx::convertSectionFile(source, target);
    return target;
}

// --- Devices, folders and read-only places --------------------------------

TEST(RealSystem, SectionTargetLinkedToAFullDeviceReportsNoSpace)
{
    if (!fs::is_character_file("/dev/full"))
        GTEST_SKIP() << "this machine has no /dev/full";
    ScratchFolder folder;
    writeFile(folder.file("sklep.ctx"), kSectionSource);
    fs::create_symlink("/dev/full", folder.file("sklep_K63.ctx"));

    const IoError error = errorOf([&] { convertSections(folder.file("sklep.ctx")); });
    EXPECT_EQ(error.errorNumber(), ENOSPC);
    EXPECT_EQ(error.fileName(), folder.file("sklep_K63.ctx"));
    EXPECT_TRUE(fs::is_symlink(folder.file("sklep_K63.ctx")));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST(RealSystem, FolderOrMissingFolderAsSectionSourceIsAnErrorAndMakesNoFile)
{
    ScratchFolder folder;
    fs::create_directory(folder.file("dir.ctx"));
    struct Case {
        std::string source;
        int error;
    };
    for (const Case& c : {Case{folder.file("dir.ctx"), EISDIR}, Case{folder.file("brak/sklep.ctx"), ENOENT}}) {
        SCOPED_TRACE(c.source);
        const IoError error = errorOf([&] { convertSections(c.source); });
        EXPECT_EQ(error.errorNumber(), c.error);
        EXPECT_EQ(error.fileName(), c.source);
    }
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"dir.ctx"});
}

// Makes a folder read-only for everyone, root included, by mounting it
// read-only over itself; root ignores file modes, so chmod would prove
// nothing. Other users get the honest chmod.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::string path)
        : path_(std::move(path))
    {
        if (geteuid() != 0) {
            fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_exec);
            return;
        }
        if (::mount(path_.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            whyNot_ = std::string("cannot bind-mount a folder here: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
        if (::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            whyNot_ = std::string("cannot remount a folder read-only here: ") + std::strerror(errno);
    }
    ~ReadOnlyFolder()
    {
        if (mounted_)
            ::umount2(path_.c_str(), MNT_DETACH);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Empty when the folder is read-only, else the reason it could not be made so.
    const std::string& whyNot() const { return whyNot_; }

private:
    std::string path_;
    std::string whyNot_;
    bool mounted_ = false;
};

TEST(RealSystem, ReadOnlyTargetFolderIsRefusedAndKeepsTheOldTarget)
{
    ScratchFolder folder;
    fs::create_directory(folder.file("ro"));
    writeFile(folder.file("PLU.000"), kPluSource);
    writeFile(folder.file("ro/R7.txt"), kOldTarget);
    writeFile(folder.file("ro/sklep.ctx"), kSectionSource);
    writeFile(folder.file("ro/sklep_K63.ctx"), kOldTarget);
    ReadOnlyFolder readOnly(folder.file("ro"));
    if (!readOnly.whyNot().empty())
        GTEST_SKIP() << readOnly.whyNot();

    const IoError plu
        = errorOf([&] { plu::convertPluFile(folder.file("PLU.000"), folder.file("ro/R7.txt"), {}); });
    const IoError sections = errorOf([&] { convertSections(folder.file("ro/sklep.ctx")); });
    for (const IoError& error : {plu, sections}) {
        EXPECT_TRUE(error.errorNumber() == EROFS || error.errorNumber() == EACCES) << error.what();
        EXPECT_EQ(error.operation(), FileOperation::Create);
    }
    EXPECT_EQ(plu.fileName(), folder.file("ro/R7.txt"));
    EXPECT_EQ(sections.fileName(), folder.file("ro/sklep_K63.ctx"));
    EXPECT_EQ(readFile(folder.file("ro/R7.txt")), kOldTarget);
    EXPECT_EQ(readFile(folder.file("ro/sklep_K63.ctx")), kOldTarget);
    EXPECT_EQ(entriesOf(folder.file("ro")), (std::vector<std::string>{"R7.txt", "sklep.ctx", "sklep_K63.ctx"}));
}

// --- Streams the process holds open ---------------------------------------

// Names under which a target is one of the process's own descriptors. Such a
// target is written through the descriptor, as cat would, and never replaced
// by a file of its own.
struct DescriptorName {
    const char* label;
    std::string (*of)(int descriptor, const ScratchFolder& folder);
};

void PrintTo(const DescriptorName& name, std::ostream* out) { *out << name.label; }

const DescriptorName kDescriptorNames[] = {
    {"DevFd", [](int fd, const ScratchFolder&) { return "/dev/fd/" + std::to_string(fd); }},
    {"ProcSelfFd", [](int fd, const ScratchFolder&) { return "/proc/self/fd/" + std::to_string(fd); }},
    {"LinkToDevFd",
     [](int fd, const ScratchFolder& folder) {
         std::string link = folder.file("do strumienia");
         fs::create_symlink("/dev/fd/" + std::to_string(fd), link);
         return link;
     }},
};

class DescriptorTarget : public testing::TestWithParam<DescriptorName> {
protected:
    ScratchFolder folder;
    std::string source = folder.file("PLU.000");

    void SetUp() override { writeFile(source, kPluSource); }

    // The folder's entries apart from the link some names are made through.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names = folder.entries();
        std::erase(names, "do strumienia");
        return names;
    }
};

TEST_P(DescriptorTarget, PipeReceivesTheTable)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    plu::convertPluFile(source, GetParam().of(ends[1], folder), {});
    ::close(ends[1]);
    std::string received;
    char buffer[4096];
    for (ssize_t count = 0; (count = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        received.append(buffer, static_cast<std::size_t>(count));
    ::close(ends[0]);
    EXPECT_EQ(received, pluTableOf(kPluSource));
    EXPECT_EQ(entries(), std::vector<std::string>{"PLU.000"});
}

// ">>" in a shell: the table follows the lines already there, in the same file.
TEST_P(DescriptorTarget, FileOpenedForAppendingKeepsItsEarlierLines)
{
    const std::string log = folder.file("log.txt");
    writeFile(log, kOldTarget);
    struct stat before {};
    ASSERT_EQ(::stat(log.c_str(), &before), 0);
    const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    plu::convertPluFile(source, GetParam().of(fd, folder), {});
    ::close(fd);
    EXPECT_EQ(readFile(log), kOldTarget + pluTableOf(kPluSource));
    struct stat after {};
    ASSERT_EQ(::stat(log.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the log was replaced by another file";
    EXPECT_EQ(entries(), (std::vector<std::string>{"PLU.000", "log.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Names, DescriptorTarget, testing::ValuesIn(kDescriptorNames),
                         [](const auto& info) { return std::string(info.param.label); });

// Names shaped like a descriptor's that the system knows no descriptor by
// (cat says "No such file or directory"; a descriptor's number has no
// leading zero): no stream of this process, but a missing file, as a source
// and as a target.
TEST(DescriptorLookalike, FailsAsAMissingFile)
{
    ScratchFolder folder;
    const std::string source = folder.file("PLU.000");
    writeFile(source, kPluSource);
    for (const std::string name : {"/dev/fd/1x", "/proc/self/fd/1x", "/dev/fd/01", "/proc/self/fd/02"}) {
        SCOPED_TRACE(name);
        ASSERT_LT(::open(name.c_str(), O_RDONLY | O_CLOEXEC), 0);
        ASSERT_EQ(errno, ENOENT) << "the system knows this name";
        for (const auto& [from, to] : {std::pair{name, folder.file("R7.txt")}, std::pair{source, name}}) {
            const IoError error = errorOf([&from = from, &to = to] { plu::convertPluFile(from, to, {}); });
            EXPECT_EQ(error.errorNumber(), ENOENT) << error.what();
            EXPECT_EQ(error.fileName(), name);
        }
    }
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"PLU.000"});
}

// --- Names ------------------------------------------------------------------

// Names that a shell or a careless program would mangle; each must name
// exactly one file, the one given.
struct Name {
    const char* label;
    std::string text;
};

void PrintTo(const Name& name, std::ostream* out) { *out << name.label; }

const Name kAwkwardNames[] = {
    {"Spaces", "z spacjami  w nazwie"},
    {"PolishLetters", "zażółć gęślą jaźń ŻÓŁW"},
    {"Newline", "nowa\nlinia"},
    {"LeadingDash", "-zaczyna się od minusa"},
    {"TabAndCarriageReturn", "tab\tcr\rkoniec"},
    {"PathOf400Bytes",
     std::string(100, 'd') + "/" + std::string(100, 'e') + "/" + std::string(100, 'f') + "/"
         + std::string(100, 'g')},
};

class AwkwardName : public testing::TestWithParam<Name> {};

TEST_P(AwkwardName, ConvertsUnderExactlyThatName)
{
    ScratchFolder folder;
    const std::string base = folder.file(GetParam().text);
    fs::create_directories(fs::path(base).parent_path());
    writeFile(base + ".000", kPluSource);
    writeFile(base + ".ctx", kSectionSource);

    plu::convertPluFile(base + ".000", base + ".txt", {});
    EXPECT_EQ(convertSections(base + ".ctx"), base + "_K63.ctx");

    EXPECT_EQ(readFile(base + ".txt"), pluTableOf(kPluSource));
    EXPECT_EQ(readFile(base + "_K63.ctx"), sectionTargetOf(kSectionSource));
    const std::string name = fs::path(base).filename().string();
    EXPECT_EQ(entriesOf(fs::path(base).parent_path().string()),
              (std::vector<std::string>{name + ".000", name + ".ctx", name + ".txt", name + "_K63.ctx"}));
}

INSTANTIATE_TEST_SUITE_P(Names, AwkwardName, testing::ValuesIn(kAwkwardNames),
                         [](const auto& info) { return std::string(info.param.label); });

// A name component the file system cannot hold must be refused with
// ENAMETOOLONG, never cut to fit; one exactly at the limit must work.
TEST(LongNames, ComponentAtTheLimitWorksOneByteMoreIsRefused)
{
    ScratchFolder folder;
    const long nameMax = ::pathconf(folder.path().c_str(), _PC_NAME_MAX);
    ASSERT_GT(nameMax, 8);
    const auto limit = static_cast<std::size_t>(nameMax);
    writeFile(folder.file("PLU.000"), kPluSource);

    // Two-byte letters, so a cut could also land inside a character.
    std::string atLimit;
    while (atLimit.size() + 2 <= limit)
        atLimit += "ż";
    atLimit.resize(limit, 'x');
    plu::convertPluFile(folder.file("PLU.000"), folder.file(atLimit), {});
    EXPECT_EQ(readFile(folder.file(atLimit)), pluTableOf(kPluSource));

    const std::string overLimit = std::string(limit - 1, 'a') + "ż";
    const IoError error
        = errorOf([&] { plu::convertPluFile(folder.file("PLU.000"), folder.file(overLimit), {}); });
    EXPECT_EQ(error.errorNumber(), ENAMETOOLONG);
    EXPECT_EQ(error.fileName(), folder.file(overLimit));
    EXPECT_NE(std::string(error.what()).find("za długa nazwa"), std::string::npos);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"PLU.000", atLimit}));
}

TEST(LongNames, SectionTargetNameThatOutgrowsTheLimitIsRefused)
{
    ScratchFolder folder;
    const auto limit = static_cast<std::size_t>(::pathconf(folder.path().c_str(), _PC_NAME_MAX));
    // "_K63.ctx" replaces ".ctx": the target's name is four bytes longer.
    const std::string fits = std::string(limit - 8, 's') + ".ctx";
    const std::string outgrows = std::string(limit - 4, 't') + ".ctx";
    writeFile(folder.file(fits), kSectionSource);
    writeFile(folder.file(outgrows), kSectionSource);

    EXPECT_EQ(convertSections(folder.file(fits)), folder.file(std::string(limit - 8, 's') + "_K63.ctx"));
    const IoError error = errorOf([&] { convertSections(folder.file(outgrows)); });
    EXPECT_EQ(error.errorNumber(), ENAMETOOLONG);
    EXPECT_EQ(error.fileName(), folder.file(std::string(limit - 4, 't') + "_K63.ctx"));
    EXPECT_EQ(folder.entries().size(), 3u);
}

TEST(LongNames, PathLongerThanTheSystemTakesIsRefused)
{
    ScratchFolder folder;
    std::string deep = folder.path().string();
    while (deep.size() <= PATH_MAX)
        deep += "/" + std::string(200, 'k');
    writeFile(folder.file("PLU.000"), kPluSource);
    for (const auto& [source, target] : {std::pair{deep + "/PLU.000", folder.file("R7.txt")},
                                         std::pair{folder.file("PLU.000"), deep + "/R7.txt"}}) {
        const IoError error
            = errorOf([&source = source, &target = target] { plu::convertPluFile(source, target, {}); });
        EXPECT_EQ(error.errorNumber(), ENAMETOOLONG);
        EXPECT_TRUE(error.fileName() == source || error.fileName() == target);
    }
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"PLU.000"});
}

// --- Links -------------------------------------------------------------------

// A target named through a chain of symbolic links is written at the end of
// the chain as far as the system itself follows links (cat reads through 40
// on Linux); one link more is refused as the system refuses it. Either way
// every link stays as it was.
TEST(Links, ChainTheSystemFollowsIsWrittenThroughOneLinkMoreIsTooMany)
{
    struct Case {
        int links;
        int error; // 0: the system follows the chain and the conversion goes through
    };
    for (const Case c : {Case{40, 0}, Case{41, ELOOP}}) {
        SCOPED_TRACE(std::to_string(c.links) + " links");
        ScratchFolder folder;
        const std::string source = folder.file("PLU.000");
        writeFile(source, kPluSource);
        writeFile(folder.file("R7.txt"), kOldTarget);
        std::string chain = "R7.txt";
        for (int i = 1; i <= c.links; ++i) {
            const std::string link = "link" + std::to_string(i);
            fs::create_symlink(chain, folder.file(link));
            chain = link;
        }
        const std::string target = folder.file(chain);
        const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
        const int systemError = fd < 0 ? errno : 0;
        if (fd >= 0)
            ::close(fd);
        ASSERT_EQ(systemError, c.error) << "this system follows links differently";
        const std::vector<std::string> entriesBefore = folder.entries();

        if (c.error == 0) {
            plu::convertPluFile(source, target, {});
            EXPECT_EQ(readFile(folder.file("R7.txt")), pluTableOf(kPluSource));
        } else {
            const IoError error = errorOf([&] { plu::convertPluFile(source, target, {}); });
            EXPECT_EQ(error.errorNumber(), c.error);
            EXPECT_EQ(error.fileName(), target);
            EXPECT_NE(std::string(error.what()).find("za dużo dowiązań symbolicznych"), std::string::npos)
                << error.what();
            EXPECT_EQ(readFile(folder.file("R7.txt")), kOldTarget);
        }
        EXPECT_TRUE(fs::is_symlink(target));
        EXPECT_EQ(folder.entries(), entriesBefore);
    }
}

// --- regconv: names and signals ----------------------------------------------

// The signals that end regconv, as a user, the system or a pipe sends them.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// How regconv is started, beyond its arguments and folder.
struct Start {
    std::vector<int> ignoredSignals; // as a shell's trap '' or nohup leaves them
    int output = -1;                 // its standard output; -1: /dev/null
};

// regconv started in `folder` with its output in files beside the folder's
// parent, so they never show among the folder's entries.
class Regconv {
public:
    Regconv(const std::vector<std::string>& arguments, const std::string& folder, const Start& start = {})
    {
        const CommandLine command(REGCONV_PATH, arguments);
        const pid_t test = ::getpid();
        // NOLINTNEXTLINE(cppcoreguidelines-prefer-member-initializer): forks once the command line is ready
        pid_ = ::fork();
        if (pid_ == 0) {
            dieWithTest(test);
            for (const int signalNumber : kEndingSignals)
                (void)::signal(signalNumber, SIG_DFL);
            for (const int signalNumber : start.ignoredSignals)
                (void)::signal(signalNumber, SIG_IGN);
            const int output = start.output >= 0 ? start.output : ::open("/dev/null", O_WRONLY);
            if (::chdir(folder.c_str()) != 0 || output < 0)
                ::_exit(126);
            ::dup2(output, 1);
            ::execv(REGCONV_PATH, command.argv());
            ::_exit(127);
        }
    }
    ~Regconv()
    {
        if (pid_ > 0 && !waited_)
            endChild(pid_);
    }
    Regconv(const Regconv&) = delete;
    Regconv& operator=(const Regconv&) = delete;

    void signal(int signalNumber) { ::kill(pid_, signalNumber); }
    // The wait status of the finished program. One that has not ended
    // kGiveUpAfter after the wait began fails the test and is killed.
    int wait()
    {
        std::optional<int> status = waitForChild(pid_);
        if (!status) {
            ADD_FAILURE() << "regconv had not ended " << kGiveUpAfter.count() << " s after the test began to wait";
            status = endChild(pid_);
        }
        waited_ = true;
        return *status;
    }

private:
    pid_t pid_ = -1;
    bool waited_ = false;
};

// regconv takes no options after its command: every word there is a file
// name as it stands, a leading dash included, so "-x.000" and "./-x.000"
// name the same file.
TEST(RegconvNames, WordsAfterTheCommandAreFileNamesEvenWithALeadingDash)
{
    ScratchFolder folder;
    writeFile(folder.file("-x.000"), kPluSource);
    writeFile(folder.file("-k.ctx"), kSectionSource);
    const std::vector<std::string> runs[]
        = {{"plu", "-x.000", "-y.txt"}, {"plu", "./-x.000", "./-z.txt"}, {"ctx", "-k.ctx"}};
    for (const std::vector<std::string>& arguments : runs) {
        SCOPED_TRACE(arguments[1]);
        Regconv run(arguments, folder.path().string());
        const int status = run.wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    }
    EXPECT_EQ(readFile(folder.file("-y.txt")), pluTableOf(kPluSource));
    EXPECT_EQ(readFile(folder.file("-z.txt")), pluTableOf(kPluSource));
    EXPECT_EQ(readFile(folder.file("-k_K63.ctx")), sectionTargetOf(kSectionSource));
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"-k.ctx", "-k_K63.ctx", "-x.000", "-y.txt", "-z.txt"}));
}

// Waits for `ready`, giving up after kGiveUpAfter; a wait, not a check of
// speed.
bool eventually(const std::function<bool()>& ready)
{
    const auto giveUp = std::chrono::steady_clock::now() + kGiveUpAfter;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The writing end of a FIFO that regconv reads as its source. The run stays
// in the middle of its conversion, wherever the test wants it, until the
// feed is closed.
class Feed {
public:
    explicit Feed(const std::string& fifo)
    {
        (void)::signal(SIGPIPE, SIG_IGN); // a reader that was stopped must not stop the test
        // The feed stays non-blocking, so that a reader that stops reading
        // fails the test instead of holding it in write().
        eventually([&] {
            fd_ = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            return fd_ >= 0 || errno != ENXIO; // ENXIO: nobody reads yet
        });
    }
    ~Feed() { close(); }
    Feed(const Feed&) = delete;
    Feed& operator=(const Feed&) = delete;

    bool open() const { return fd_ >= 0; }
    // Writes all of `bytes`; false when the reader has gone or has taken
    // nothing for kGiveUpAfter, and failure() says which.
    bool write(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t count = ::write(fd_, bytes.data(), bytes.size());
            if (count > 0) {
                bytes.remove_prefix(static_cast<std::size_t>(count));
            } else if (count < 0 && errno == EAGAIN) {
                pollfd room{.fd = fd_, .events = POLLOUT, .revents = 0};
                const auto limit = std::chrono::milliseconds(kGiveUpAfter);
                if (::poll(&room, 1, static_cast<int>(limit.count())) == 0) {
                    failure_ = "regconv took nothing from its source for " + std::to_string(kGiveUpAfter.count())
                        + " s";
                    return false;
                }
            } else if (count < 0 && errno != EINTR) {
                failure_ = std::strerror(errno);
                return false;
            }
        }
        return true;
    }
    const std::string& failure() const { return failure_; }
    void close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    std::string failure_;
};

// One kind of conversion as regconv runs it on a large streamed source.
struct StreamedRun {
    const char* name;
    std::vector<std::string> arguments; // run in the scratch folder
    const char* sourceName;
    const char* targetName;
    std::string beginning;    // converted and written before the signal
    std::string repeatedPart; // then this, many times over, to make the run long
    std::string (*converted)(const std::string& source);
};

const StreamedRun kStreamedRuns[] = {
    {"plu",
     {"plu", "PLU.000", "R7.txt"},
     "PLU.000",
     "R7.txt",
     [] {
         std::string records;
         for (unsigned number = 1; number <= plu::kHighestArticleNumber; ++number)
             records += pluRecord(number, "CHLEB");
         return records;
     }(),
     pluRecord(2000, "CHLEB"), // skipped: read through, nothing written
     pluTableOf},
    {"sections",
     {"ctx", "sklep.ctx"},
     "sklep.ctx",
     "sklep_K63.ctx",
     "[Grupy]\r\n01,Napoje                   ,A,000012.50,01, 3,2000000000017,000000017,2000000000024,"
     "000000024,00,01,0\r\n[Kaucje]\r\n",
     "01,000000.50,2000000000011,000000011,2000000000028,000000028,0000000000000,000000000,0000000000000,"
     "000000000,\r\n",
     sectionTargetOf},
};

void PrintTo(const StreamedRun& run, std::ostream* out) { *out << run.name; }

constexpr std::size_t kStreamedBytes = 64 << 20;

// The temporary file of `target` in the folder, or of any target.
std::string temporaryFileIn(const ScratchFolder& folder, const std::string& target = {})
{
    for (const std::string& name : folder.entries())
        if (name.starts_with(target) && name.find(kTemporaryFileMarker) != std::string::npos)
            return name;
    return {};
}

// Starts regconv on a FIFO, streams the beginning and then tens of megabytes
// into it, and waits until the temporary target holds written lines: the run
// is now in the middle of a large conversion.
class Interrupted : public testing::TestWithParam<StreamedRun> {
protected:
    ScratchFolder folder;
    std::string source = folder.file(GetParam().sourceName);
    std::string target = folder.file(GetParam().targetName);

    void SetUp() override
    {
        ASSERT_EQ(::mkfifo(source.c_str(), 0600), 0);
        writeFile(target, kOldTarget);
    }

    // Returns once the run reading `feed` is mid-way; `feed` stays open.
    void bringToTheMiddle(Feed& feed)
    {
        ASSERT_TRUE(feed.open()) << "regconv never opened its source";
        ASSERT_TRUE(feed.write(GetParam().beginning)) << feed.failure();
        std::string chunk;
        while (chunk.size() < (1 << 20))
            chunk += GetParam().repeatedPart;
        for (std::size_t sent = 0; sent < kStreamedBytes; sent += chunk.size())
            ASSERT_TRUE(feed.write(chunk)) << feed.failure();
        ASSERT_TRUE(eventually([&] {
            const std::string name = temporaryFileIn(folder, GetParam().targetName);
            std::error_code error;
            return !name.empty() && fs::file_size(folder.file(name), error) > 0;
        })) << "no temporary file with content appeared";
    }
};

// Ctrl+C, kill, a closed terminal, a pipe whose reader has gone.
TEST_P(Interrupted, EndingSignalRemovesTheTemporaryFileAndKeepsTheOldTarget)
{
    for (const int signalNumber : kEndingSignals) {
        SCOPED_TRACE(strsignal(signalNumber));
        Regconv run(GetParam().arguments, folder.path().string());
        Feed feed(source);
        ASSERT_NO_FATAL_FAILURE(bringToTheMiddle(feed));

        run.signal(signalNumber);
        const int status = run.wait();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << "wait status " << status;
        EXPECT_EQ(readFile(target), kOldTarget);
        EXPECT_EQ(folder.entries(), (std::vector<std::string>{GetParam().sourceName, GetParam().targetName}));
    }
}

// A conversion that writes its report too has two temporary files: an
// interrupt removes both, and no report appears.
TEST_P(Interrupted, InterruptRemovesTheReportsTemporaryFileToo)
{
    std::vector<std::string> arguments{"--raport=raport.txt"};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    Regconv run(arguments, folder.path().string());
    Feed feed(source);
    ASSERT_NO_FATAL_FAILURE(bringToTheMiddle(feed));
    EXPECT_FALSE(temporaryFileIn(folder, "raport.txt").empty());

    run.signal(SIGTERM);
    const int status = run.wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "wait status " << status;
    EXPECT_EQ(readFile(target), kOldTarget);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{GetParam().sourceName, GetParam().targetName}));
}

TEST_P(Interrupted, KilledRunKeepsTheOldTargetAndItsLeftoverSaysWhatItIs)
{
    Regconv run(GetParam().arguments, folder.path().string());
    Feed feed(source);
    ASSERT_NO_FATAL_FAILURE(bringToTheMiddle(feed));

    run.signal(SIGKILL);
    const int status = run.wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(readFile(target), kOldTarget);
    const std::string leftover = temporaryFileIn(folder);
    EXPECT_EQ(leftover.rfind(std::string(GetParam().targetName) + kTemporaryFileMarker, 0), 0u) << leftover;
    EXPECT_EQ(folder.entries().size(), 3u);
}

// nohup, trap '' or a parent that ignores SIGPIPE: each stays ignored.
TEST_P(Interrupted, SignalsIgnoredAtStartStayIgnored)
{
    const std::vector<int> ignored(std::begin(kEndingSignals), std::end(kEndingSignals));
    Regconv run(GetParam().arguments, folder.path().string(), {.ignoredSignals = ignored});
    Feed feed(source);
    ASSERT_NO_FATAL_FAILURE(bringToTheMiddle(feed));

    for (const int signalNumber : ignored)
        run.signal(signalNumber);
    feed.close(); // the end of the source: the run completes
    const int status = run.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    const std::string expectedStart = GetParam().converted(GetParam().beginning);
    EXPECT_EQ(readFile(target).substr(0, expectedStart.size()), expectedStart);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{GetParam().sourceName, GetParam().targetName}));
}

INSTANTIATE_TEST_SUITE_P(Conversions, Interrupted, testing::ValuesIn(kStreamedRuns),
                         [](const auto& info) { return std::string(info.param.name); });

// A run whose standard output is a pipe, as in "regconv ... | head", while
// it writes a file of its own beside it.
struct PipedRun {
    const char* name;
    std::vector<std::string> arguments; // run in the scratch folder
    const char* sourceName;             // streamed into, as in Interrupted
    const char* fileBeingWritten;       // whose temporary file is there when the reader goes
    const StreamedRun& streamed;        // what the source holds
};

void PrintTo(const PipedRun& run, std::ostream* out) { *out << run.name; }

const PipedRun kPipedRuns[] = {
    {"TableToThePipe", {"--raport=raport.txt", "plu", "PLU.000", "-"}, "PLU.000", "raport.txt", kStreamedRuns[0]},
    {"ReportToThePipe", {"--raport=-", "ctx", "sklep.ctx"}, "sklep.ctx", "sklep_K63.ctx", kStreamedRuns[1]},
};

class ReaderGone : public testing::TestWithParam<PipedRun> {};

// The reader of the pipe goes away mid-run (head has its lines). Where
// SIGPIPE has its default action, it ends the run, and its handler removes
// the temporary files; where the parent left it ignored, the write fails
// with EPIPE, a file error, and the temporary files go with the failed
// files. Either way none is left beside the target or the report, and an
// old target is kept unless the run went on to replace it whole.
TEST_P(ReaderGone, NoTemporaryFileIsLeftWhetherSigpipeEndsTheRunOrIsIgnored)
{
    for (const bool sigpipeIgnored : {false, true}) {
        SCOPED_TRACE(sigpipeIgnored ? "SIGPIPE ignored" : "SIGPIPE at its default");
        ScratchFolder folder;
        const std::string source = folder.file(GetParam().sourceName);
        ASSERT_EQ(::mkfifo(source.c_str(), 0600), 0);
        writeFile(folder.file("sklep_K63.ctx"), kOldTarget);
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        Start start{.ignoredSignals = {}, .output = ends[1]};
        if (sigpipeIgnored)
            start.ignoredSignals.push_back(SIGPIPE);
        Regconv run(GetParam().arguments, folder.path().string(), start);
        ::close(ends[1]);
        Feed feed(source);
        ASSERT_TRUE(feed.open()) << "regconv never opened its source";
        ASSERT_TRUE(eventually([&] { return !temporaryFileIn(folder, GetParam().fileBeingWritten).empty(); }))
            << "no temporary file of " << GetParam().fileBeingWritten << " appeared";

        ::close(ends[0]); // the reader goes
        // Enough for the run to write to the pipe before the source ends. A
        // run that stops reading once a write failed fails the feed: it has
        // done its part then.
        std::string rest;
        while (rest.size() < (4 << 20))
            rest += GetParam().streamed.repeatedPart;
        (void)(feed.write(GetParam().streamed.beginning) && feed.write(rest));
        feed.close();

        const int status = run.wait();
        if (sigpipeIgnored) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "wait status " << status;
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << "wait status " << status;
            EXPECT_EQ(readFile(folder.file("sklep_K63.ctx")), kOldTarget);
        }
        EXPECT_EQ(temporaryFileIn(folder), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, ReaderGone, testing::ValuesIn(kPipedRuns),
                         [](const auto& info) { return std::string(info.param.name); });

// Several section files share one report, which is put in place after the
// last of them: an interrupt while a later file is converted, with the
// first target already in place, removes the report's temporary file as
// well as the later target's, and keeps what was done.
TEST(InterruptedBatch, InterruptAfterTheFirstTargetRemovesTheReportsTemporaryFile)
{
    for (const int signalNumber : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signalNumber));
        ScratchFolder folder;
        writeFile(folder.file("a.ctx"), kSectionSource);
        ASSERT_EQ(::mkfifo(folder.file("b.ctx").c_str(), 0600), 0);
        writeFile(folder.file("b_K63.ctx"), kOldTarget);
        Regconv run({"--raport=raport.txt", "ctx", "a.ctx", "b.ctx"}, folder.path().string());
        // The second source stays open and empty: the run waits for its
        // bytes, with the second target's temporary file created.
        Feed feed(folder.file("b.ctx"));
        ASSERT_TRUE(feed.open()) << "regconv never opened its second source";
        ASSERT_TRUE(eventually([&] {
            return fileExists(folder.file("a_K63.ctx")) && !temporaryFileIn(folder, "b_K63.ctx").empty();
        })) << "the first target was not put in place, or the second was not begun";
        ASSERT_FALSE(temporaryFileIn(folder, "raport.txt").empty());

        run.signal(signalNumber);
        const int status = run.wait();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << "wait status " << status;
        EXPECT_EQ(readFile(folder.file("a_K63.ctx")), sectionTargetOf(kSectionSource));
        EXPECT_EQ(readFile(folder.file("b_K63.ctx")), kOldTarget);
        EXPECT_EQ(folder.entries(), (std::vector<std::string>{"a.ctx", "a_K63.ctx", "b.ctx", "b_K63.ctx"}));
    }
}

} // namespace
