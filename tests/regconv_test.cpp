// regconv as a user runs it: real files, exit status, what it prints.
#include "test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Where one of regconv's output streams goes: a fresh file, a pipe, the
// file "log.txt" in the scratch folder opened for appending (as ">>" does),
// or /dev/full. What arrived is read back afterwards (the log whole).
enum class Sink { File, Pipe, AppendToLog, Full };

struct Streams {
    Sink out = Sink::File;
    Sink err = Sink::File;
    std::optional<std::string> in; // standard input through a pipe; none: the test's own
};

Streams outputTo(Sink sink)
{
    Streams streams;
    streams.out = sink;
    return streams;
}

Streams errorTo(Sink sink)
{
    Streams streams;
    streams.err = sink;
    return streams;
}

class Redirection {
public:
    Redirection(int fd, Sink sink, std::string file) : fd_(fd), sink_(sink), file_(std::move(file)) {}

    void prepare(posix_spawn_file_actions_t& actions)
    {
        switch (sink_) {
        case Sink::File:
            posix_spawn_file_actions_addopen(&actions, fd_, file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            break;
        case Sink::AppendToLog:
            posix_spawn_file_actions_addopen(&actions, fd_, file_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            break;
        case Sink::Full:
            posix_spawn_file_actions_addopen(&actions, fd_, "/dev/full", O_WRONLY, 0);
            break;
        case Sink::Pipe:
            if (::pipe2(ends_, O_CLOEXEC) == 0)
                posix_spawn_file_actions_adddup2(&actions, ends_[1], fd_);
            break;
        }
    }

    // Once the child has ended. The pipe's buffer must have held all it
    // wrote, so a piped run writes a few kilobytes at most.
    std::string collect()
    {
        switch (sink_) {
        case Sink::File: {
            std::string bytes = readFile(file_);
            std::remove(file_.c_str());
            return bytes;
        }
        case Sink::AppendToLog:
            return readFile(file_);
        case Sink::Full:
            return {};
        case Sink::Pipe:
            break;
        }
        ::close(ends_[1]);
        std::string bytes;
        char buffer[4096];
        for (ssize_t count; (count = ::read(ends_[0], buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, static_cast<std::size_t>(count));
        ::close(ends_[0]);
        return bytes;
    }

private:
    int fd_;
    Sink sink_;
    std::string file_;
    int ends_[2] = {-1, -1};
};

// A pipe already holding `bytes` (a few kilobytes at most) and closed for
// writing, connected to the child's standard input.
int feedInput(posix_spawn_file_actions_t& actions, const std::string& bytes)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return -1;
    [[maybe_unused]] const ssize_t written = ::write(ends[1], bytes.data(), bytes.size());
    ::close(ends[1]);
    posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
    return ends[0];
}

// Runs regconv in `folder`, so relative names are files there.
Outcome regconv(const std::vector<std::string>& arguments, const ScratchFolder& folder, const Streams& streams = {})
{
    const std::string log = folder.file("log.txt");
    Redirection out(1, streams.out, streams.out == Sink::AppendToLog ? log : folder.file(".stdout"));
    Redirection err(2, streams.err, streams.err == Sink::AppendToLog ? log : folder.file(".stderr"));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.path().c_str());
    out.prepare(actions);
    err.prepare(actions);
    const int input = streams.in ? feedInput(actions, *streams.in) : -1;

    std::vector<std::string> words{REGCONV_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    Outcome outcome;
    const bool started = posix_spawn(&pid, REGCONV_PATH, &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (input >= 0)
        ::close(input);
    if (started) {
        int status = 0;
        waitpid(pid, &status, 0);
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    outcome.out = out.collect();
    outcome.err = err.collect();
    return outcome;
}

const std::string kHeader
    = "Record_ID\tplu_price\tplu_name\tplu_barcode\tplu_taxrate\tplu_dpt\tplu_unit\tplu_link\tplu_otherprice\t\r\n";
const std::string kEmptyLine1 = "1\t0.00\t\t0000000000000\t0\t1\t1\t0\t0\t\r\n";

class RegconvPlu : public testing::Test {
protected:
    ScratchFolder folder;
    std::string source = folder.file("PLU.000");
    std::string target = folder.file("tabela R7.txt");
};

TEST_F(RegconvPlu, ConvertsAndPrintsTheSummary)
{
    writeFile(source, pluRecord(1) + pluRecord(1981) + pluRecord(2));
    const Outcome run = regconv({"plu", source, target}, folder);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Zapisano artykułów: 2, pominięto rekordów: 1\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readFile(target).substr(0, kHeader.size() + kEmptyLine1.size()), kHeader + kEmptyLine1);
}

TEST_F(RegconvPlu, OutOfSequenceWritesUpToTheRecordAndExitsWith3)
{
    writeFile(source, pluRecord(1) + pluRecord(3) + pluRecord(4));
    const Outcome run = regconv({"plu", source, target}, folder);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "Plik nie wydaje się być prawidłowym plikiem kasy ORVA-R4...\n");
    EXPECT_EQ(readFile(target), kHeader + kEmptyLine1 + "3\t0.00\t\t0000000000000\t0\t1\t1\t0\t0\t\r\n");
}

TEST_F(RegconvPlu, PolishLettersAndLongPathsAreUsedWhole)
{
    const std::string deep = folder.file(std::string(150, 'k') + "ółćżź");
    std::filesystem::create_directory(deep);
    const std::string from = deep + "/źródło ąę.000";
    const std::string to = deep + "/cel żółw.txt";
    writeFile(from, pluRecord(1));
    const Outcome run = regconv({"plu", from, to}, folder);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(to), kHeader + kEmptyLine1);
}

TEST_F(RegconvPlu, FileErrorExitsWith1NamingTheFile)
{
    writeFile(target, "keep me");
    const Outcome run = regconv({"plu", folder.file("brak.000"), target}, folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(folder.file("brak.000")), std::string::npos);
    EXPECT_NE(run.err.find("nie znaleziono pliku"), std::string::npos);
    EXPECT_EQ(readFile(target), "keep me");
}

TEST_F(RegconvPlu, TargetNamingTheSourceIsRefused)
{
    writeFile(source, pluRecord(1));
    const Outcome run = regconv({"plu", source, source}, folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("odmowa dostępu"), std::string::npos);
    EXPECT_EQ(readFile(source), pluRecord(1));
}

// A target that is one of regconv's own output streams is written through
// it, as cat would: a pipe receives the table, after ">>" it follows the
// earlier lines of the same file, and the summary moves to the other stream.
struct StreamTargetCase {
    const char* label;
    const char* target;
    Streams streams;
    bool tableOnStandardOutput;
};

void PrintTo(const StreamTargetCase& c, std::ostream* out) { *out << c.label; }

const StreamTargetCase kStreamTargets[] = {
    {"PipeThroughDevStdout", "/dev/stdout", outputTo(Sink::Pipe), true},
    {"PipeThroughDevFd1", "/dev/fd/1", outputTo(Sink::Pipe), true},
    {"AppendThroughDevStdout", "/dev/stdout", outputTo(Sink::AppendToLog), true},
    {"AppendThroughDevStderr", "/dev/stderr", errorTo(Sink::AppendToLog), false},
};

class RegconvStreamTarget : public testing::TestWithParam<StreamTargetCase> {};

TEST_P(RegconvStreamTarget, WritesThroughTheStreamAndKeepsWhatWasThere)
{
    ScratchFolder folder;
    writeFile(folder.file("PLU.000"), pluRecord(1));
    const std::string earlier = "earlier line\n";
    writeFile(folder.file("log.txt"), earlier);
    const Outcome run = regconv({"plu", "PLU.000", GetParam().target}, folder, GetParam().streams);

    EXPECT_EQ(run.status, 0) << run.err;
    const bool appended = GetParam().streams.out == Sink::AppendToLog || GetParam().streams.err == Sink::AppendToLog;
    const std::string table = (appended ? earlier : "") + kHeader + kEmptyLine1;
    const std::string summary = "Zapisano artykułów: 1, pominięto rekordów: 0\n";
    EXPECT_EQ(GetParam().tableOnStandardOutput ? run.out : run.err, table);
    EXPECT_EQ(GetParam().tableOnStandardOutput ? run.err : run.out, summary);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"PLU.000", "log.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Targets, RegconvStreamTarget, testing::ValuesIn(kStreamTargets),
                         [](const auto& info) { return std::string(info.param.label); });

// A failed write of standard output or error is a failure like a file's:
// exit status 1, and a message when standard error can still take one.
struct FullStreamCase {
    const char* label;
    std::vector<std::string> arguments;
    Streams streams;
};

void PrintTo(const FullStreamCase& c, std::ostream* out) { *out << c.label; }

const FullStreamCase kFullStreams[] = {
    {"HelpIntoFullOutput", {"--help"}, outputTo(Sink::Full)},
    {"PluSummaryIntoFullOutput", {"plu", "PLU.000", "R7.txt"}, outputTo(Sink::Full)},
    {"CtxSummaryIntoFullOutput", {"ctx", "sklep.ctx"}, outputTo(Sink::Full)},
    {"SequenceMessageIntoFullError", {"plu", "PLU-przerwany.000", "R7.txt"}, errorTo(Sink::Full)},
};

class RegconvFullStream : public testing::TestWithParam<FullStreamCase> {};

TEST_P(RegconvFullStream, ExitsWith1)
{
    ScratchFolder folder;
    writeFile(folder.file("PLU.000"), pluRecord(1));
    writeFile(folder.file("PLU-przerwany.000"), pluRecord(1) + pluRecord(3));
    writeFile(folder.file("sklep.ctx"), "[Kaucje]\r\n");
    const Outcome run = regconv(GetParam().arguments, folder, GetParam().streams);
    EXPECT_EQ(run.status, 1);
    if (GetParam().streams.err == Sink::File) {
        EXPECT_NE(run.err.find("standardowe wyjście"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("brak miejsca na dysku"), std::string::npos) << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, RegconvFullStream, testing::ValuesIn(kFullStreams),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(RegconvUsage, WrongUsageExitsWith2AndShowsUsage)
{
    ScratchFolder folder;
    const std::vector<std::vector<std::string>> wrong{
        {}, {"plu"}, {"plu", "a"}, {"plu", "a", "b", "c"}, {"plu", "", "b"}, {"nieznane"}};
    for (const auto& arguments : wrong) {
        const Outcome run = regconv(arguments, folder);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("Użycie:"), std::string::npos);
        EXPECT_EQ(run.out, "");
    }
}

TEST(RegconvUsage, HelpExplainsTheCommandsOnStandardOutput)
{
    ScratchFolder folder;
    const Outcome run = regconv({"--help"}, folder);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("regconv plu ŹRÓDŁO CEL"), std::string::npos);
}

const std::string kGroupHeader = "[Grupy] Numer=1,2;Nazwa=4,16;VAT=21,1;Cena=23,9;RodzajSprz=33,2;Limit=36,1;"
                                 "LDW=38,13;LDI=52,9;LOW=62,13;LOI=76,9;\r\n";
const std::string kDepositHeader = "[Kaucje] Numer=1,2;Cena=4,9;LDWw=14,13;LDIw=28,9;LDWz=38,13;LDIz=52,9;\r\n";

class RegconvCtx : public testing::Test {
protected:
    ScratchFolder folder;
    std::string source = folder.file("sklep.ctx");
    std::string target = folder.file("sklep_K63.ctx");
};

TEST_F(RegconvCtx, WritesNextToTheSourceAndPrintsWhereAndHowMany)
{
    writeFile(source, "[Grupy]\r\n01,Kawa\r\n[Kaucje]\r\n01,\r\n02,\r\n");
    const Outcome run = regconv({"ctx", source}, folder);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Plik zapisano jako:    " + target + "\nZapisano grup: 1, kodów: 0, kaucji: 2\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readFile(target), kGroupHeader + "01,Kawa,,\r\n" + kDepositHeader + "01,\r\n02,\r\n");
}

TEST_F(RegconvCtx, PolishNamesLoseFourLettersNotFourBytes)
{
    writeFile(folder.file("cennik żółć"), "[Kaucje]\r\n");
    const Outcome run = regconv({"ctx", folder.file("cennik żółć")}, folder);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(folder.file("cennik _K63.ctx")), kDepositHeader);
}

TEST_F(RegconvCtx, MissingSourceExitsWith1NamingTheFileAndWritesNothing)
{
    const Outcome run = regconv({"ctx", folder.file("brak.ctx")}, folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(folder.file("brak.ctx")), std::string::npos);
    EXPECT_NE(run.err.find("nie znaleziono pliku"), std::string::npos);
    EXPECT_TRUE(folder.entries().empty());
}

TEST_F(RegconvCtx, DerivedTargetThatIsTheSourceIsRefused)
{
    writeFile(source, "[Kaucje]\r\n01,\r\n");
    std::filesystem::create_symlink("sklep.ctx", target);
    const Outcome run = regconv({"ctx", source}, folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("odmowa dostępu"), std::string::npos);
    EXPECT_EQ(readFile(source), "[Kaucje]\r\n01,\r\n");
}

TEST_F(RegconvCtx, WrongUsageExitsWith2AndShowsUsage)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"ctx"}, {"ctx", ""}, {"ctx", source, "cel.ctx"}}) {
        const Outcome run = regconv(arguments, folder);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("regconv ctx ŹRÓDŁO"), std::string::npos);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_TRUE(folder.entries().empty());
}

} // namespace
