// Walks a failure over every file operation of a small conversion of each
// kind: the k-th operation fails, for k = 1, 2, ... until k is past the last
// operation and the run succeeds. Every failure must reach the caller as an
// IoError with the injected error number and the name of the file it struck,
// and must leave the source as it was, an existing target with its old bytes
// (a read-only one still read-only, a link still a link) and no temporary
// file behind.
//
// Then, for each kind of conversion, two answers of the system in detail: a
// source whose closing fails, and writes that take only part of their bytes.
#include "converted_in_memory.h"
#include "files.h"
#include "io_error.h"
#include "plu_table.h"
#include "section_file.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <iostream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

using file_faults::Call;
namespace fs = std::filesystem;

namespace {

// Records 1 to 2000: 68000 bytes, so the source takes more than one read,
// and 1980 table lines, so the table takes more than one write.
std::string pluDatabase()
{
    std::string bytes;
    for (unsigned number = 1; number <= 2000; ++number)
        bytes += pluRecord(number, "ART  ");
    return bytes;
}

// A group and a long deposit section, again more than one read and one write.
std::string sectionFile()
{
    std::string text = "[Grupy]\r\n01,Napoje                   ,A,000012.50,01, 3,2000000000017,000000017,"
                       "2000000000024,000000024,00,01,0\r\n[Kaucje]\r\n";
    for (int i = 0; i < 1500; ++i)
        text += "01,000000.50,2000000000011,000000011,2000000000028,000000028,0000000000000,000000000,"
                "0000000000000,000000000,\r\n";
    return text;
}

void runPlu(const std::string& source, const std::string& target) { plu::convertPluFile(source, target, {}); }

void runSections(const std::string& source, const std::string& target)
{
    EXPECT_EQ(ctx::targetNameFor(source), target);
    ctx::convertSectionFile(source, target);
}

struct Conversion {
    const char* name;
    const char* sourceName;
    const char* targetName; // the section file's target is named after its source
    std::string (*source)();
    std::string (*expected)(const std::string& source);
    void (*run)(const std::string& source, const std::string& target);
};

void PrintTo(const Conversion& conversion, std::ostream* out) { *out << conversion.name; }

const Conversion kConversions[] = {
    {"plu", "PLU.000", "R7.txt", pluDatabase, pluTableOf, runPlu},
    {"sections", "sklep.ctx", "sklep_K63.ctx", sectionFile, sectionTargetOf, runSections},
};

const std::string kOldTarget = "the table of the last run, must survive\r\n";

// Error numbers handed out in turn, so a failure that came back with another
// operation's number would show. "Not found" is left out: a missing target
// is not an error; on Windows also "file exists" (another temporary name is
// tried) and "broken pipe" (the end of a pipe being read).
#ifdef _WIN32
constexpr int kInjectedErrors[]
    = {ERROR_ACCESS_DENIED,    ERROR_DISK_FULL,      ERROR_SHARING_VIOLATION,  ERROR_WRITE_PROTECT,
       ERROR_HANDLE_DISK_FULL, ERROR_LOCK_VIOLATION, ERROR_TOO_MANY_OPEN_FILES};
#else
constexpr int kInjectedErrors[] = {EIO, ENOSPC, EACCES, EROFS, EDQUOT, EMFILE, EFBIG};
#endif

int injectedErrorFor(int k) { return kInjectedErrors[static_cast<std::size_t>(k) % std::size(kInjectedErrors)]; }

// Fails the k-th file operation and remembers which one it was.
struct FailKth {
    explicit FailKth(int failing)
        : k(failing)
    {
    }

    int k;
    int calls = 0;
    std::string failedPath;
    Call failedCall{};
    bool renamedBefore = false; // the new file had replaced the target when the failure struck
    std::set<Call> seen;

    int operator()(Call call, const std::string& path)
    {
        const bool renamed = seen.contains(Call::Rename);
        seen.insert(call);
        if (++calls != k)
            return 0;
        failedPath = path;
        failedCall = call;
        renamedBefore = renamed;
        return injectedErrorFor(k);
    }
};

#ifdef _WIN32
// Needs the privilege to make links, or developer mode; Wine's
// CreateSymbolicLinkW makes nothing at all.
bool makeSymbolicLink(const std::string& pointsTo, const std::string& link)
{
    const std::wstring wideLink = pathOf(link).wstring();
    CreateSymbolicLinkW(wideLink.c_str(), pathOf(pointsTo).wstring().c_str(),
                        SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    const DWORD attributes = GetFileAttributesW(wideLink.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool isSymbolicLink(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(pathOf(path).wstring().c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}
#else
bool makeSymbolicLink(const std::string& pointsTo, const std::string& link)
{
    fs::create_symlink(pointsTo, link);
    return true;
}

bool isSymbolicLink(const std::string& path) { return fs::is_symlink(path); }
#endif

// Read-only on both systems: no write permission, the read-only attribute.
void makeReadOnly(const std::string& path)
{
    fs::permissions(pathOf(path), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

bool isReadOnly(const std::string& path)
{
    return (fs::status(pathOf(path)).permissions() & fs::perms::owner_write) == fs::perms::none;
}

// Names in `folder`, sorted.
std::vector<std::string> entriesOf(const fs::path& folder)
{
    std::vector<std::string> names;
#ifdef _WIN32
    // mingw-w64's directory reading stops at 260 characters.
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((L"\\\\?\\" + (folder / "*").wstring()).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot list " + utf8Of(folder));
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(utf8Of(fs::path(name)));
    } while (FindNextFileW(search, &found));
    FindClose(search);
#else
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(utf8Of(entry.path().filename()));
#endif
    std::sort(names.begin(), names.end());
    return names;
}

// What stands under the target's name before the run, and where the files lie.
struct TargetSetUp {
    const char* name;
    bool oldTable;          // the target holds kOldTarget
    bool readOnly;          // ... and is read-only; it is replaced and stays read-only
    const char* linkedName; // the target is a symbolic link to this missing file, which gets the table
    bool deepFolder;        // source and target lie in folders nested past 260 characters
};

void PrintTo(const TargetSetUp& setUp, std::ostream* out) { *out << setUp.name; }

const TargetSetUp kTargetSetUps[] = {
    {"NewTarget", false, false, nullptr, false},
    {"OverExistingTarget", true, false, nullptr, false},
    {"OverReadOnlyTarget", true, true, nullptr, false},
    {"ThroughDanglingLink", false, false, "linked.txt", false},
    {"InFoldersPast260Characters", true, false, nullptr, true},
};

// Three folders of 100 characters each: the files' full paths are longer
// than the 260 characters that Windows allows a path not in the \\?\ form.
// The test's own file calls rely on the process taking long paths (Wine
// does; Windows with long paths enabled).
fs::path deepFolderIn(const fs::path& folder)
{
    return folder / std::string(100, 'a') / std::string(100, 'b') / std::string(100, 'c');
}

class FaultWalk : public testing::TestWithParam<std::tuple<Conversion, TargetSetUp>> {
protected:
    void TearDown() override { file_faults::setHook(nullptr); }
};

TEST_P(FaultWalk, EveryFailingOperationIsReportedAndLosesNothing)
{
    const auto& [conversion, setUp] = GetParam();
    ScratchFolder scratch;
    const fs::path folder = setUp.deepFolder ? deepFolderIn(scratch.path()) : scratch.path();
    fs::create_directories(folder);
    const std::string source = utf8Of(folder / conversion.sourceName);
    const std::string target = utf8Of(folder / conversion.targetName);
    const std::string sourceBytes = conversion.source();
    writeFile(source, sourceBytes);
    if (setUp.oldTable)
        writeFile(target, kOldTarget);
    if (setUp.readOnly)
        makeReadOnly(target);
    if (setUp.linkedName && !makeSymbolicLink(setUp.linkedName, target))
        GTEST_SKIP() << "no symbolic link can be made here";
    const std::string linked = setUp.linkedName ? utf8Of(folder / setUp.linkedName) : std::string();
    const std::vector<std::string> entriesBefore = entriesOf(folder);
    const std::string expected = conversion.expected(sourceBytes);
    std::vector<std::string> entriesAfter = entriesBefore;
    if (setUp.linkedName || !setUp.oldTable) {
        entriesAfter.emplace_back(setUp.linkedName ? setUp.linkedName : conversion.targetName);
        std::sort(entriesAfter.begin(), entriesAfter.end());
    }

    constexpr int kGiveUp = 1000; // far more operations than a small run has
    for (int k = 1; k <= kGiveUp; ++k) {
        SCOPED_TRACE("failing operation " + std::to_string(k));
        FailKth hook(k);
        file_faults::setHook(std::ref(hook));
        try {
            conversion.run(source, target);
        } catch (const IoError& error) {
            file_faults::setHook(nullptr);
            EXPECT_EQ(error.errorNumber(), injectedErrorFor(k));
            EXPECT_EQ(error.fileName(), hook.failedPath);
            EXPECT_TRUE(hook.failedPath == source || hook.failedPath == target) << hook.failedPath;
            EXPECT_NE(std::string(error.what()).find(hook.failedPath), std::string::npos) << error.what();
            EXPECT_EQ(readFile(source), sourceBytes);
            // What follows the rename (the folder flushed on POSIX; on Windows
            // the new file flushed and a read-only target marked again) finds
            // the new table in place and whole, still read-only unless the
            // marking itself failed; the error says what is left undone.
            const bool afterRename = hook.renamedBefore;
            if (afterRename) {
                EXPECT_EQ(readFile(target), expected);
                if (setUp.readOnly && hook.failedCall != Call::Attributes) {
                    EXPECT_TRUE(isReadOnly(target));
                }
            } else {
                if (setUp.oldTable) {
                    EXPECT_EQ(readFile(target), kOldTarget);
                }
                if (setUp.readOnly) {
                    EXPECT_TRUE(isReadOnly(target));
                }
            }
            if (setUp.linkedName) {
                EXPECT_TRUE(isSymbolicLink(target));
            }
            EXPECT_EQ(entriesOf(folder), afterRename ? entriesAfter : entriesBefore);
            if (afterRename && setUp.readOnly)
                makeReadOnly(target); // as it was, for the runs still to come
            continue;
        }
        file_faults::setHook(nullptr);

        // The run went through: that is right only once k is past its last
        // operation, or a failure was swallowed.
        ASSERT_EQ(hook.calls, k - 1) << "operation " << k << " failed and nobody noticed";
        EXPECT_EQ(readFile(target), expected);
        EXPECT_EQ(readFile(source), sourceBytes);
        EXPECT_EQ(entriesOf(folder), entriesAfter);
        if (setUp.readOnly) {
            EXPECT_TRUE(isReadOnly(target));
        }
        if (setUp.linkedName) {
            EXPECT_TRUE(isSymbolicLink(target));
            EXPECT_EQ(readFile(linked), expected);
        }
        std::set<Call> expectedKinds{Call::Open, Call::Create, Call::Read,  Call::Write,
                                     Call::Sync, Call::Close,  Call::Rename};
#ifdef _WIN32
        // A new target is moved in write-through; a replaced one is flushed
        // again under its new name.
        if (setUp.oldTable)
            expectedKinds.insert(Call::SyncFolder);
#else
        expectedKinds.insert(Call::SyncFolder);
#endif
        EXPECT_TRUE(std::includes(hook.seen.begin(), hook.seen.end(), expectedKinds.begin(), expectedKinds.end()));
        std::cout << conversion.name << ": failed each of " << hook.calls << " file operations in turn\n";
        return;
    }
    FAIL() << "the run never got through";
}

std::string walkName(const testing::TestParamInfo<FaultWalk::ParamType>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Conversions, FaultWalk,
                         testing::Combine(testing::ValuesIn(kConversions), testing::ValuesIn(kTargetSetUps)),
                         walkName);

// A conversion's source and its old target in a scratch folder.
class EachConversion : public testing::TestWithParam<Conversion> {
protected:
    void SetUp() override
    {
        writeFile(source, sourceBytes);
        writeFile(target, kOldTarget);
    }
    void TearDown() override { file_faults::setHook(nullptr); }

    std::vector<std::string> sourceAndTarget() const
    {
        std::vector<std::string> names{GetParam().sourceName, GetParam().targetName};
        std::sort(names.begin(), names.end());
        return names;
    }

    ScratchFolder folder;
    std::string source = folder.file(GetParam().sourceName);
    std::string target = folder.file(GetParam().targetName);
    std::string sourceBytes = GetParam().source();
};

// Closing the source is checked like every other file operation: its failure
// (say a network drive gone) stops the run before the target is replaced.
TEST_P(EachConversion, FailedCloseOfTheSourceIsReportedAndLosesNothing)
{
    const int injected = kInjectedErrors[0];
    file_faults::setHook(
        [&](Call call, const std::string& file) { return call == Call::Close && file == source ? injected : 0; });
    try {
        GetParam().run(source, target);
        ADD_FAILURE() << "no IoError";
    } catch (const IoError& error) {
        EXPECT_EQ(error.errorNumber(), injected);
        EXPECT_EQ(error.operation(), FileOperation::Close);
        EXPECT_EQ(error.fileName(), source);
        EXPECT_NE(std::string(error.what()).find("\"" + source + "\""), std::string::npos) << error.what();
    }
    file_faults::setHook(nullptr);
    EXPECT_EQ(readFile(source), sourceBytes);
    EXPECT_EQ(readFile(target), kOldTarget);
    EXPECT_EQ(entriesOf(folder.path()), sourceAndTarget());
}

// A pipe, or a disk nearly full, may take only part of a write. The rest is
// written after it, so every byte lands once and in order. Here each write
// takes 1 byte or 4093, in turn.
TEST_P(EachConversion, WritesTakenInPartGoOnWhereTheyStopped)
{
    const std::string expected = GetParam().expected(sourceBytes);
    constexpr std::size_t kTaken[] = {1, 4093};
    std::size_t writes = 0;
    file_faults::setHook([&](Call call, const std::string&, const std::string&) -> file_faults::Answer {
        if (call != Call::Write)
            return {};
        if (writes >= expected.size())
            return {.error = kInjectedErrors[0]}; // more writes than bytes: some wrote nothing
        return {.writeAtMost = kTaken[writes++ % std::size(kTaken)]};
    });
    GetParam().run(source, target);
    file_faults::setHook(nullptr);
    EXPECT_GE(writes, expected.size() / kTaken[1]);
    EXPECT_EQ(readFile(target), expected);
    EXPECT_EQ(entriesOf(folder.path()), sourceAndTarget());
}

INSTANTIATE_TEST_SUITE_P(Conversions, EachConversion, testing::ValuesIn(kConversions),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
