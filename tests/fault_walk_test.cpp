// Walks a failure over every file operation of a small conversion of each
// kind: the k-th operation fails, for k = 1, 2, ... until k is past the last
// operation and the run succeeds. Every failure must reach the caller as an
// IoError with the injected error number and the name of the file it struck,
// and must leave the source as it was, an existing target with its old bytes
// and no temporary file behind.
#include "files.h"
#include "io_error.h"
#include "plu_table.h"
#include "section_file.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <iostream>
#include <iterator>
#include <set>
#include <string>

using file_faults::Call;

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

std::string convertedPluTable(const std::string& source)
{
    MemorySource in(source);
    StringSink out;
    plu::convertPluTable(in, out, {});
    return out.text();
}

std::string convertedSections(const std::string& source)
{
    MemorySource in(source);
    StringSink out;
    ctx::convertSections(in, out);
    return out.text();
}

void runPlu(const std::string& source, const std::string& target) { plu::convertPluFile(source, target, {}); }

void runSections(const std::string& source, const std::string& target)
{
    std::string targetFileName;
    ctx::convertSectionFile(source, targetFileName);
    EXPECT_EQ(targetFileName, target);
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
    {"plu", "PLU.000", "R7.txt", pluDatabase, convertedPluTable, runPlu},
    {"sections", "sklep.ctx", "sklep_K63.ctx", sectionFile, convertedSections, runSections},
};

const std::string kOldTarget = "the table of the last run, must survive\r\n";

// Error numbers handed out in turn, so a failure that came back with another
// operation's number would show. ENOENT is left out: a missing target is
// not an error.
constexpr int kInjectedErrors[] = {EIO, ENOSPC, EACCES, EROFS, EDQUOT, EMFILE, EFBIG};

int injectedErrorFor(int k) { return kInjectedErrors[static_cast<std::size_t>(k) % std::size(kInjectedErrors)]; }

// Fails the k-th file operation and remembers which one it was.
struct FailKth {
    explicit FailKth(int failing) : k(failing) {}

    int k;
    int calls = 0;
    std::string failedPath;
    bool renamedBefore = false; // the new file had replaced the target when the failure struck
    std::set<Call> seen;

    int operator()(Call call, const std::string& path)
    {
        const bool renamed = seen.count(Call::Rename) > 0;
        seen.insert(call);
        if (++calls != k)
            return 0;
        failedPath = path;
        renamedBefore = renamed;
        return injectedErrorFor(k);
    }
};

class FaultWalk : public testing::TestWithParam<std::tuple<Conversion, bool>> {
protected:
    void TearDown() override { file_faults::setHook(nullptr); }
};

TEST_P(FaultWalk, EveryFailingOperationIsReportedAndLosesNothing)
{
    const auto& [conversion, targetExists] = GetParam();
    ScratchFolder folder;
    const std::string source = folder.file(conversion.sourceName);
    const std::string target = folder.file(conversion.targetName);
    const std::string sourceBytes = conversion.source();
    writeFile(source, sourceBytes);
    if (targetExists)
        writeFile(target, kOldTarget);
    const std::vector<std::string> entriesBefore = folder.entries();
    const std::string expected = conversion.expected(sourceBytes);
    std::vector<std::string> entriesAfter = entriesBefore;
    if (!targetExists) {
        entriesAfter.push_back(conversion.targetName);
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
            // The folder is flushed after the rename: a failure there finds
            // the new table in place and whole, and the error says it may
            // not survive a power cut.
            const bool afterRename = hook.renamedBefore;
            if (afterRename) {
                EXPECT_EQ(readFile(target), expected);
            } else if (targetExists) {
                EXPECT_EQ(readFile(target), kOldTarget);
            }
            EXPECT_EQ(folder.entries(), afterRename ? entriesAfter : entriesBefore);
            continue;
        }
        file_faults::setHook(nullptr);

        // The run went through: that is right only once k is past its last
        // operation, or a failure was swallowed.
        ASSERT_EQ(hook.calls, k - 1) << "operation " << k << " failed and nobody noticed";
        EXPECT_EQ(readFile(target), expected);
        EXPECT_EQ(readFile(source), sourceBytes);
        EXPECT_EQ(folder.entries(), entriesAfter);
        std::set<Call> expectedKinds{Call::Open, Call::Create, Call::Read, Call::Write,
                                     Call::Sync, Call::Close, Call::Rename};
#ifndef _WIN32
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
    return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_OverExistingTarget" : "_NewTarget");
}

INSTANTIATE_TEST_SUITE_P(Conversions, FaultWalk,
                         testing::Combine(testing::ValuesIn(kConversions), testing::Bool()), walkName);

} // namespace
