// regconv's report file (--raport), run in-process with a failure walked
// over each of the report file's own operations in turn: the k-th call the
// fault seam sees for the report fails, for k = 1, 2, ... until the run gets
// through. A failure before the new target is put in place must keep the old
// target; one after it (only putting the report itself in place is left by
// then) must say in its message that the new target is in place. Either
// way no temporary file is left, and an old report stays as it was unless
// the new one took its place.
#include "console.h"
#include "dispatch.h"
#include "files.h"
#include "io_error.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

using file_faults::Call;

namespace {

#ifdef _WIN32
constexpr int kInjected = ERROR_DISK_FULL;
#else
constexpr int kInjected = ENOSPC;
#endif

const std::string kOldTarget = "the target of the last run\r\n";
const std::string kOldReport = "the report of the last run\n";

// The name of a raw call, as the fault seam knows it.
std::string nameOf(Call call)
{
    constexpr const char* kNames[]
        = {"Open", "Create", "Read", "Write", "Sync", "Close", "Rename", "Inspect", "SyncFolder", "Attributes"};
    return kNames[static_cast<std::size_t>(call)];
}

// A stream regconv writes to, read back afterwards.
class CapturedStream {
public:
    CapturedStream() = default;
    ~CapturedStream() { (void)std::fclose(file_); }
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;

    std::FILE* file() const { return file_; }

    std::string text() const
    {
        (void)std::fflush(file_);
        std::rewind(file_);
        std::string text;
        char buffer[4096];
        for (std::size_t n = 0; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;)
            text.append(buffer, n);
        return text;
    }

private:
    std::FILE* file_ = std::tmpfile();
};

struct Outcome {
    int status;
    std::string output;
    std::string errors;
};

// regconv with `arguments`, in this process.
Outcome regconv(const std::vector<std::string>& arguments)
{
    const CapturedStream output;
    const CapturedStream errors;
    regconv::Console outputConsole(output.file());
    regconv::Console errorConsole(errors.file());
    regconv::Terminal terminal{outputConsole, errorConsole};
    const int status = regconv::run(terminal, arguments);
    return {status, output.text(), errors.text()};
}

// A conversion with findings to report: each file and its regconv call.
struct ReportedConversion {
    const char* name;
    const char* sourceName;
    const char* targetName; // the section file's target is named after its source
    std::string source;
    std::vector<std::string> (*arguments)(const std::string& report, const std::string& source,
                                          const std::string& target);
};

void PrintTo(const ReportedConversion& conversion, std::ostream* out) { *out << conversion.name; }

const ReportedConversion kConversions[] = {
    {"plu", "PLU.000", "R7.txt", pluRecord(1, "ART  ") + pluRecord(1985, "ZA DUZY") + pluRecord(2),
     [](const std::string& report, const std::string& source, const std::string& target) {
         return std::vector<std::string>{"--raport=" + report, "plu", source, target};
     }},
    {"ctx", "sklep.ctx", "sklep_K63.ctx",
     "[Grupy]\r\n01,Napoje gazowane i soki  ,A,000012.50,01, 3,2000000000017,000000017,2000000000024,000000024,"
     "00,01,0\r\n",
     [](const std::string& report, const std::string& source, const std::string&) {
         return std::vector<std::string>{"--raport=" + report, "ctx", source};
     }},
};

// Sees every call of a run, fails the `failAt`-th one made on the report
// (none for 0), and notes what had happened by then.
struct ReportStepFailing {
    ReportStepFailing(std::string reportFile, std::string targetFile, int failing = 0)
        : report(std::move(reportFile))
        , target(std::move(targetFile))
        , failAt(failing)
    {
    }

    std::string report;
    std::string target;
    int failAt;

    std::vector<std::pair<Call, std::string>> calls; // every call, in order
    int reportCalls = 0;
    bool targetPlaced = false; // the target's rename has been made
    bool reportPlaced = false; // ... and the report's
    std::optional<Call> failed;
    bool failedAfterTarget = false;

    int operator()(Call call, const std::string& file)
    {
        calls.emplace_back(call, file);
        if (file == report && ++reportCalls == failAt) {
            failed = call;
            failedAfterTarget = targetPlaced;
            return kInjected;
        }
        if (call == Call::Rename) {
            targetPlaced = targetPlaced || file == target;
            reportPlaced = reportPlaced || file == report;
        }
        return 0;
    }
};

// The end of the message that says the new target is in place.
std::string targetInPlace(const std::string& target)
{
    return "; nowy plik docelowy jest już zapisany: \"" + target + "\"";
}

class ReportFileSteps : public testing::TestWithParam<ReportedConversion> {
protected:
    void TearDown() override { file_faults::setHook(nullptr); }

    // The source, the old target and an old report, as before every run.
    void lay() const
    {
        writeFile(source, GetParam().source);
        writeFile(target, kOldTarget);
        writeFile(report, kOldReport);
    }

    Outcome run(ReportStepFailing& hook) const
    {
        file_faults::setHook(std::ref(hook));
        Outcome outcome = regconv(GetParam().arguments(report, source, target));
        file_faults::setHook(nullptr);
        return outcome;
    }

    ScratchFolder folder;
    std::string source = folder.file(GetParam().sourceName);
    std::string target = folder.file(GetParam().targetName);
    std::string report = folder.file("raport.txt");
};

// In a run that goes through, the report is written whole before the target
// is put in place: only putting the report in place comes after it.
TEST_P(ReportFileSteps, EveryByteOfTheReportIsOnDiskBeforeTheTargetIsReplaced)
{
    lay();
    ReportStepFailing hook(report, target);
    const Outcome outcome = run(hook);
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    bool targetPlaced = false;
    std::vector<std::string> reportCallsAfterTarget;
    for (const auto& [call, file] : hook.calls) {
        targetPlaced = targetPlaced || (call == Call::Rename && file == target);
        if (targetPlaced && file == report)
            reportCallsAfterTarget.push_back(nameOf(call));
    }
    ASSERT_TRUE(targetPlaced);
#ifdef _WIN32
    // The report replaces the old one, whose attributes it takes, and is
    // flushed again under its name.
    EXPECT_EQ(reportCallsAfterTarget,
              (std::vector<std::string>{"Inspect", "Rename", "Open", "SyncFolder", "Close"}));
#else
    EXPECT_EQ(reportCallsAfterTarget, (std::vector<std::string>{"Rename", "SyncFolder"}));
#endif
}

TEST_P(ReportFileSteps, EachFailingStepKeepsTheOldTargetOrSaysTheNewOneIsInPlace)
{
    lay();
    ReportStepFailing recording(report, target);
    ASSERT_EQ(run(recording).status, 0);
    const std::string newTarget = readFile(target);
    const std::string newReport = readFile(report);
    ASSERT_NE(newReport, kOldReport);

    int failuresBeforeTarget = 0;
    int failuresAfterTarget = 0;
    for (int k = 1; k <= recording.reportCalls; ++k) {
        SCOPED_TRACE("failing the report's operation " + std::to_string(k));
        lay();
        ReportStepFailing hook(report, target, k);
        const Outcome outcome = run(hook);
        ASSERT_TRUE(hook.failed);
        if (*hook.failed == Call::Inspect && outcome.status == 0) {
            // An inspection while the report's name is held against the
            // others: the names are then compared as they are written.
            EXPECT_EQ(readFile(target), newTarget);
            EXPECT_EQ(readFile(report), newReport);
            continue;
        }
        EXPECT_EQ(outcome.status, 1);
        ++(hook.failedAfterTarget ? failuresAfterTarget : failuresBeforeTarget);
        EXPECT_NE(outcome.errors.find("pliku \"" + report + "\": " + describeSystemError(kInjected)),
                  std::string::npos)
            << outcome.errors;
        EXPECT_EQ(readFile(target), hook.failedAfterTarget ? newTarget : kOldTarget);
        EXPECT_EQ(outcome.errors.find(targetInPlace(target)) != std::string::npos, hook.failedAfterTarget)
            << outcome.errors;
        EXPECT_EQ(readFile(report), hook.reportPlaced ? newReport : kOldReport);
        EXPECT_EQ(folder.entries().size(), 3u) << "a temporary file left behind";
    }
    EXPECT_GT(failuresBeforeTarget, 0);
    EXPECT_GT(failuresAfterTarget, 0);
    std::cout << GetParam().name << ": failed each of " << recording.reportCalls
              << " operations on the report in turn; the run failed " << failuresBeforeTarget
              << " times before the target was replaced, " << failuresAfterTarget << " times after\n";
}

INSTANTIATE_TEST_SUITE_P(Conversions, ReportFileSteps, testing::ValuesIn(kConversions),
                         [](const auto& info) { return std::string(info.param.name); });

// Several section files share one report, put in place after the last of
// them: a report that fails then has all the new targets behind it.
TEST(ReportFileAfterSeveralTargets, SaysHowManyNewTargetsAreInPlace)
{
    ScratchFolder folder;
    const std::string section = kConversions[1].source;
    writeFile(folder.file("a.ctx"), section);
    writeFile(folder.file("b.ctx"), section);
    const std::string report = folder.file("raport.txt");
    file_faults::setHook([&](Call call, const std::string& file) {
        return call == Call::Rename && file == report ? kInjected : 0;
    });
    const Outcome outcome = regconv({"--raport=" + report, "ctx", folder.file("a.ctx"), folder.file("b.ctx")});
    file_faults::setHook(nullptr);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.errors.find("; nowe pliki docelowe (2) są już zapisane\n"), std::string::npos)
        << outcome.errors;
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"a.ctx", "a_K63.ctx", "b.ctx", "b_K63.ctx"}));
}

// A report that fails on a later source, after an earlier source's new
// target is in place, fails that later source (its old target kept) and is
// then told once more, with the new target that is already in place.
TEST(ReportFileAfterSeveralTargets, FailingOnALaterSourceSaysTheEarlierTargetIsInPlace)
{
    ScratchFolder folder;
    const std::string section = kConversions[1].source;
    writeFile(folder.file("a.ctx"), section);
    writeFile(folder.file("b.ctx"), section);
    writeFile(folder.file("b_K63.ctx"), kOldTarget);
    const std::string report = folder.file("raport.txt");
    writeFile(report, kOldReport);
    const std::string firstTarget = folder.file("a_K63.ctx");
    bool firstPlaced = false;
    file_faults::setHook([&](Call call, const std::string& file) {
        firstPlaced = firstPlaced || (call == Call::Rename && file == firstTarget);
        return firstPlaced && call == Call::Write && file == report ? kInjected : 0;
    });
    const Outcome outcome = regconv({"--raport=" + report, "ctx", folder.file("a.ctx"), folder.file("b.ctx")});
    file_faults::setHook(nullptr);
    EXPECT_EQ(outcome.status, 1);
    ASSERT_TRUE(firstPlaced);
    EXPECT_NE(outcome.errors.find(targetInPlace(firstTarget) + "\n"), std::string::npos) << outcome.errors;
    EXPECT_EQ(readFile(folder.file("b_K63.ctx")), kOldTarget);
    EXPECT_EQ(readFile(report), kOldReport);
    EXPECT_EQ(folder.entries(),
              (std::vector<std::string>{"a.ctx", "a_K63.ctx", "b.ctx", "b_K63.ctx", "raport.txt"}));
}

// With one new target in place the message names it, shown so that a
// control in its name (here the right-to-left override, which Windows names
// may hold too) reaches no terminal.
TEST(ReportFileAfterSeveralTargets, NamesTheOneNewTargetInPlaceShownSafely)
{
    ScratchFolder folder;
    const std::string rightToLeft{'\xE2', '\x80', '\xAE'}; // U+202E in UTF-8
    const std::string source = folder.file("a" + rightToLeft + ".ctx");
    writeFile(source, kConversions[1].source);
    const std::string report = folder.file("raport.txt");
    file_faults::setHook([&](Call call, const std::string& file) {
        return call == Call::Rename && file == report ? kInjected : 0;
    });
    const Outcome outcome = regconv({"--raport=" + report, "ctx", source});
    file_faults::setHook(nullptr);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.errors.find(targetInPlace(folder.file("a") + "\\xE2\\x80\\xAE_K63.ctx") + "\n"),
              std::string::npos)
        << outcome.errors;
}

// A section file of 20,000 codes whose names are cut: more findings than
// are held in memory, so that they go on to a scratch file.
std::string sectionFileOfManyFindings()
{
    std::string text = "[Kody]\r\n";
    for (int i = 100000; i < 120000; ++i) {
        const std::string digits = std::to_string(i);
        text.append("0000000000").append(digits).append(",Towar ").append(digits);
        text.append(" dluga nazwa,01,000001.99,St,0000000").append(digits).append(",000").append(digits);
        text.append(",00,0,0,000000.00,0000000000000,000000000\r\n");
    }
    return text;
}

// The scratch file's own failures, where it cannot be made or written (a
// missing folder, a full disk): the source whose findings needed it fails
// as by a file error, keeping its old target, the report says so where its
// part stands, standard error says it once, and the sources after it run.
TEST(ReportScratchFile, ThatFailsFailsOnlyTheSourceThatNeededIt)
{
    for (const Call failing : {Call::Create, Call::Write}) {
        SCOPED_TRACE(nameOf(failing));
        ScratchFolder folder;
        const std::string section = kConversions[1].source;
        writeFile(folder.file("a.ctx"), section);
        writeFile(folder.file("duzy.ctx"), sectionFileOfManyFindings());
        writeFile(folder.file("c.ctx"), section);
        for (const char* target : {"a_K63.ctx", "duzy_K63.ctx", "c_K63.ctx"})
            writeFile(folder.file(target), kOldTarget);
        const std::string report = folder.file("raport.txt");
        file_faults::setHook([&](Call call, const std::string& file) {
            const bool scratch = utf8Of(pathOf(file).filename()).starts_with("regconv-");
            return call == failing && scratch ? kInjected : 0;
        });
        const Outcome outcome = regconv(
            {"--raport=" + report, "ctx", folder.file("a.ctx"), folder.file("duzy.ctx"), folder.file("c.ctx")});
        file_faults::setHook(nullptr);

        EXPECT_EQ(outcome.status, 1);
        ASSERT_EQ(std::count(outcome.errors.begin(), outcome.errors.end(), '\n'), 1) << outcome.errors;
        EXPECT_NE(outcome.errors.find(describeSystemError(kInjected)), std::string::npos) << outcome.errors;
        const std::string failure = outcome.errors.substr(9, outcome.errors.size() - 10); // less "regconv: "
        const std::string written = readFile(report);
        const std::size_t part = written.find("Plik: " + folder.file("duzy.ctx") + "\n");
        ASSERT_NE(part, std::string::npos) << written.substr(0, 2000);
        EXPECT_NE(written.find("\n  konwersja przerwana błędem pliku: " + failure + "\n", part),
                  std::string::npos);
        EXPECT_NE(written.find("Plik: " + folder.file("c.ctx") + "\n", part), std::string::npos);
        EXPECT_EQ(readFile(folder.file("duzy_K63.ctx")), kOldTarget);
        EXPECT_NE(readFile(folder.file("a_K63.ctx")), kOldTarget);
        EXPECT_NE(readFile(folder.file("c_K63.ctx")), kOldTarget);
        EXPECT_EQ(folder.entries().size(), 7u) << "a temporary file left behind";
    }
}

// A report may not take the place of the source or of the target, by any
// name that reaches them; on Windows that is also a name in other letters.
TEST(ReportFileName, ThatReachesTheSourceOrTheTargetIsRefused)
{
    ScratchFolder folder;
    const std::string source = folder.file("PLU.000");
    const std::string target = folder.file("R7.txt");
    writeFile(source, kConversions[0].source);
    std::filesystem::create_directory(pathOf(folder.file("sub")));
    std::filesystem::create_hard_link(pathOf(source), pathOf(folder.file("sub/hard.000")));
#ifdef _WIN32
    constexpr bool kLetterCaseCounts = false;
#else
    constexpr bool kLetterCaseCounts = true;
#endif
    struct Case {
        const char* report;
        const char* refusal; // empty: the report is written
    };
    const Case cases[] = {
        {"sub/hard.000", "raport nie może być plikiem źródłowym"},  // a hard link to the source
        {"sub/../R7.txt", "raport nie może być plikiem docelowym"}, // the target, not made yet
        {"r7.TXT", kLetterCaseCounts ? "" : "raport nie może być plikiem docelowym"},
        {"raport.txt", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        const std::string refusal = c.refusal;
        const Outcome outcome = regconv({"--raport=" + folder.file(c.report), "plu", source, target});
        EXPECT_EQ(outcome.status, refusal.empty() ? 0 : 2) << outcome.errors;
        EXPECT_NE(outcome.errors.find(refusal), std::string::npos) << outcome.errors;
        EXPECT_EQ(fileExists(target), refusal.empty());
        EXPECT_EQ(readFile(source), kConversions[0].source);
        removeFile(target);
        if (refusal.empty())
            removeFile(folder.file(c.report));
    }
}

} // namespace
