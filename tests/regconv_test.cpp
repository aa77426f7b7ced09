// regconv as a user runs it: real files, exit status, what it prints.
#include "child_process.h"
#include "first_difference.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Where one of regconv's output streams goes: a fresh file, a pipe, the
// log file in the scratch folder opened for appending (as ">>" does),
// /dev/full, or a pipe whose reader has gone (regconv then runs with SIGPIPE
// ignored, as under a parent that ignores it, so that its writes fail with
// EPIPE). What arrived is read back afterwards (the log whole).
enum class Sink { File, Pipe, AppendToLog, Full, ClosedPipe };

struct Streams {
    Sink out = Sink::File;
    Sink err = Sink::File;
    std::optional<std::string> in;         // standard input through a pipe; none: the test's own
    const char* inFile = nullptr;          // else this file of the folder opened to read and write, as "<>" does
    const char* log = "log.txt";           // the file in the folder that Sink::AppendToLog appends to
    const char* temporaryFolder = nullptr; // TMPDIR for regconv; none: the test's own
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
    Redirection(int fd, Sink sink, std::string file)
        : fd_(fd)
        , sink_(sink)
        , file_(std::move(file))
    {
    }

    void prepare(posix_spawn_file_actions_t& actions)
    {
        switch (sink_) {
        case Sink::File:
            posix_spawn_file_actions_addopen(&actions, fd_, file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            break;
        case Sink::AppendToLog:
            posix_spawn_file_actions_addopen(&actions, fd_, file_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            break;
        case Sink::Full: posix_spawn_file_actions_addopen(&actions, fd_, "/dev/full", O_WRONLY, 0); break;
        case Sink::Pipe:
        case Sink::ClosedPipe:
            if (::pipe2(ends_, O_CLOEXEC) == 0)
                posix_spawn_file_actions_adddup2(&actions, ends_[1], fd_);
            if (sink_ == Sink::ClosedPipe)
                ::close(std::exchange(ends_[0], -1));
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
            (void)std::remove(file_.c_str());
            return bytes;
        }
        case Sink::AppendToLog: return readFile(file_);
        case Sink::Full: return {};
        case Sink::ClosedPipe: ::close(ends_[1]); return {};
        case Sink::Pipe: break;
        }
        ::close(ends_[1]);
        std::string bytes;
        char buffer[4096];
        for (ssize_t count = 0; (count = ::read(ends_[0], buffer, sizeof buffer)) > 0;)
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

// The environment regconv runs in: the test's own, but for TMPDIR where
// one is given.
class Environment {
public:
    explicit Environment(const char* temporaryFolder)
    {
        for (char** variable = environ; *variable != nullptr; ++variable)
            if (temporaryFolder == nullptr || !std::string_view(*variable).starts_with("TMPDIR="))
                variables_.emplace_back(*variable);
        if (temporaryFolder != nullptr)
            variables_.push_back(std::string("TMPDIR=") + temporaryFolder);
        for (std::string& variable : variables_)
            pointers_.push_back(variable.data());
        pointers_.push_back(nullptr);
    }

    char* const* pointers() const { return pointers_.data(); }

private:
    std::vector<std::string> variables_;
    std::vector<char*> pointers_;
};

// Runs regconv in `folder`, so relative names are files there.
Outcome regconv(const std::vector<std::string>& arguments, const ScratchFolder& folder,
                const Streams& streams = {})
{
    const std::string log = folder.file(streams.log);
    Redirection out(1, streams.out, streams.out == Sink::AppendToLog ? log : folder.file(".stdout"));
    Redirection err(2, streams.err, streams.err == Sink::AppendToLog ? log : folder.file(".stderr"));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.path().c_str());
    out.prepare(actions);
    err.prepare(actions);
    const int input = streams.in ? feedInput(actions, *streams.in) : -1;
    const std::string inFile = streams.inFile ? folder.file(streams.inFile) : std::string();
    if (streams.inFile)
        posix_spawn_file_actions_addopen(&actions, 0, inFile.c_str(), O_RDWR, 0);

    const CommandLine command(REGCONV_PATH, arguments);
    const Environment environment(streams.temporaryFolder);
    const bool brokenPipe = streams.out == Sink::ClosedPipe || streams.err == Sink::ClosedPipe;
    // An ignored signal stays ignored in the program started.
    const sighandler_t pipeSignal = brokenPipe ? std::signal(SIGPIPE, SIG_IGN) : SIG_DFL;
    pid_t pid = 0;
    Outcome outcome;
    const bool started
        = posix_spawn(&pid, REGCONV_PATH, &actions, nullptr, command.argv(), environment.pointers()) == 0;
    if (brokenPipe)
        (void)std::signal(SIGPIPE, pipeSignal);
    posix_spawn_file_actions_destroy(&actions);
    if (input >= 0)
        ::close(input);
    if (started) {
        // posix_spawn cannot tie regconv to the test's life (dieWithTest):
        // the bounded wait is what keeps a stuck regconv from outliving it.
        std::optional<int> status = waitForChild(pid);
        if (!status) {
            ADD_FAILURE() << "regconv had not ended " << kGiveUpAfter.count() << " s after it started";
            status = endChild(pid);
        }
        outcome.status = WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    }
    outcome.out = out.collect();
    outcome.err = err.collect();
    return outcome;
}

const std::string kHeader = "Record_ID\tplu_price\tplu_name\tplu_barcode\tplu_taxrate\tplu_dpt\tplu_unit\tplu_"
                            "link\tplu_otherprice\t\r\n";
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

std::string records(std::initializer_list<unsigned> numbers)
{
    std::string bytes;
    for (const unsigned number : numbers)
        bytes += pluRecord(number);
    return bytes;
}

std::string emptyLine(unsigned number) { return std::to_string(number) + kEmptyLine1.substr(1); }

// Exit status 3: the table holds the lines up to the record that broke the
// numbering, and standard error says where that record is and what broke.
TEST_F(RegconvPlu, OutOfSequenceWritesUpToTheRecordSaysWhereAndExitsWith3)
{
    struct Case {
        std::string source;
        std::string table;
        std::string where;
    };
    const Case cases[] = {
        {records({1, 3, 4}), kHeader + emptyLine(1) + emptyLine(3),
         "w rekordzie 2 (licząc od 1), od bajtu 34 pliku \"PLU.000\": numer 3 po numerze 1"},
        // Skipped records count in the place, not in the numbering.
        {records({1, 2000, 2, 2000, 5, 6}), kHeader + emptyLine(1) + emptyLine(2) + emptyLine(5),
         "w rekordzie 5 (licząc od 1), od bajtu 136 pliku \"PLU.000\": numer 5 po numerze 2"},
        {records({0}), kHeader + emptyLine(0),
         "w rekordzie 1 (licząc od 1), od bajtu 0 pliku \"PLU.000\": numer 0 po numerze 0"},
        // The highest article right after a skipped record: written, and the break is its.
        {records({1981, 1980}), kHeader + emptyLine(1980),
         "w rekordzie 2 (licząc od 1), od bajtu 34 pliku \"PLU.000\": numer 1980 po numerze 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        writeFile(source, c.source);
        const Outcome run = regconv({"plu", "PLU.000", target}, folder);
        EXPECT_EQ(run.status, 3);
        EXPECT_EQ(run.err,
                  "Plik nie wydaje się być prawidłowym plikiem kasy ORVA-R4...\nregconv: numeracja przerwana "
                      + c.where + "\n");
        EXPECT_EQ(readFile(target), c.table);
    }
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
    const bool appended
        = GetParam().streams.out == Sink::AppendToLog || GetParam().streams.err == Sink::AppendToLog;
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

// "-" stands for standard input as the PLU source and for standard output
// as the target; a file named "-" is reached as "./-".
struct DashCase {
    const char* label;
    std::vector<std::string> arguments;
    bool tableOnStandardOutput;
};

void PrintTo(const DashCase& c, std::ostream* out) { *out << c.label; }

const DashCase kDashCases[] = {
    {"StandardInputToFile", {"plu", "-", "R7.txt"}, false},
    {"FileToStandardOutput", {"plu", "PLU.000", "-"}, true},
    {"StandardInputToStandardOutput", {"plu", "-", "-"}, true},
    {"FileNamedDashThroughDotSlash", {"plu", "./-", "-"}, true},
};

class RegconvDash : public testing::TestWithParam<DashCase> {};

TEST_P(RegconvDash, StandsForTheStandardStream)
{
    ScratchFolder folder;
    const std::string database = records({1, 2});
    const std::string table = kHeader + emptyLine(1) + emptyLine(2);
    const std::string summary = "Zapisano artykułów: 2, pominięto rekordów: 0\n";
    const std::vector<std::string>& arguments = GetParam().arguments;
    // A file named "-" and standard input hold different records, so reading
    // the wrong one shows.
    const bool fromInput = arguments[1] == "-";
    writeFile(folder.file(fromInput ? "-" : arguments[1]), fromInput ? records({7}) : database);
    Streams streams = outputTo(Sink::Pipe);
    streams.in = fromInput ? database : records({7});

    const Outcome run = regconv(arguments, folder, streams);
    EXPECT_EQ(run.status, 0) << run.err;
    if (GetParam().tableOnStandardOutput) {
        EXPECT_EQ(run.out, table);
        EXPECT_EQ(run.err, summary);
    } else {
        EXPECT_EQ(readFile(folder.file(arguments[2])), table);
        EXPECT_EQ(run.out, summary);
    }
}

INSTANTIATE_TEST_SUITE_P(Arguments, RegconvDash, testing::ValuesIn(kDashCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Exit status 2 and one line on standard error that begins with `what` and
// says where help is, not the whole help text; nothing on standard output.
void expectUsageError(const Outcome& run, const std::string& what)
{
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind(what, 0), 0u) << run.err;
    EXPECT_NE(run.err.find("regconv --help"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_EQ(run.out, "");
}

// Wrong usage: exit status 2 and one line on standard error that says what
// is wrong and where help is, not the whole help text; nothing is written.
TEST(RegconvUsage, WrongUsageIsOneLineWithTheHelpHint)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string what;
    };
    const Case cases[] = {
        {{}, "regconv: brak polecenia"},
        {{"nieznane"}, "regconv: nieznane polecenie \"nieznane\""},
        {{"plu"}, "regconv plu: zła liczba argumentów"},
        {{"plu", "a"}, "regconv plu: zła liczba argumentów"},
        {{"plu", "a", "b", "c"}, "regconv plu: zła liczba argumentów"},
        {{"plu", "", "b"}, "regconv plu: pusta nazwa pliku"},
        {{"ctx"}, "regconv ctx: brak pliku źródłowego"},
        {{"ctx", ""}, "regconv ctx: pusta nazwa pliku"},
        {{"ctx", "-"}, "regconv ctx: \"-\" nie może być źródłem"},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome run = regconv(c.arguments, folder);
        expectUsageError(run, c.what);
    }
    EXPECT_TRUE(folder.entries().empty());
}

TEST(RegconvUsage, VersionPrintsTheNameAndTheProjectVersion)
{
    ScratchFolder folder;
    const Outcome run = regconv({"--version"}, folder);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "regconv " CONVERTERS_VERSION "\n");
    EXPECT_EQ(run.err, "");
}

TEST(RegconvUsage, HelpExplainsTheCommandsOnStandardOutput)
{
    ScratchFolder folder;
    const Outcome run = regconv({"--help"}, folder);
    EXPECT_EQ(run.status, 0);
    for (const char* usage :
         {"\n  regconv plu ŹRÓDŁO CEL\n", "\n  regconv ctx ŹRÓDŁO...\n", "\n  regconv sprawdz plu ŹRÓDŁO...\n",
          "\n  regconv sprawdz ctx ŹRÓDŁO...\n", "\n  --raport=PLIK\n", "\n  --tsv\n", "\n  --kodowanie=NAZWA\n"})
        EXPECT_NE(run.out.find(usage), std::string::npos) << usage;
    const Outcome shortForm = regconv({"-h"}, folder);
    EXPECT_EQ(shortForm.status, 0);
    EXPECT_EQ(shortForm.out, run.out) << "-h is --help";
    EXPECT_EQ(shortForm.err, "");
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
    EXPECT_EQ(run.out, "Plik zapisano jako:    " + target + " (grup: 1, kodów: 0, kaucji: 2)\n");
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

// Several sources: each in turn, one line each, a failure does not stop the
// rest, and the exit status is the worst: wrong usage, then a file error.
TEST_F(RegconvCtx, SeveralSourcesGoOnAfterAFailureAndExitWithTheWorstStatus)
{
    struct Case {
        std::vector<std::string> sources; // a.ctx and b.ctx convert, the others fail
        int status;
    };
    const Case cases[] = {
        {{"a.ctx", "b.ctx"}, 0},
        {{"a.ctx", "brak.ctx", "b.ctx"}, 1},
        {{"a.ctx", "-", "brak.ctx", "b.ctx"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sources[1]);
        ScratchFolder batch;
        writeFile(batch.file("a.ctx"), "[Kaucje]\r\n01,\r\n");
        writeFile(batch.file("b.ctx"), "[Kaucje]\r\n01,\r\n02,\r\n");
        std::vector<std::string> arguments{"ctx"};
        arguments.insert(arguments.end(), c.sources.begin(), c.sources.end());
        const Outcome run = regconv(arguments, batch);

        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out,
                  "Plik zapisano jako:    a_K63.ctx (grup: 0, kodów: 0, kaucji: 1)\n"
                  "Plik zapisano jako:    b_K63.ctx (grup: 0, kodów: 0, kaucji: 2)\n");
        const std::size_t failures = c.sources.size() - 2;
        EXPECT_EQ(static_cast<std::size_t>(std::count(run.err.begin(), run.err.end(), '\n')), failures) << run.err;
        if (failures > 0) {
            EXPECT_NE(run.err.find("\"brak.ctx\": nie znaleziono pliku"), std::string::npos) << run.err;
        }
        EXPECT_EQ(readFile(batch.file("a_K63.ctx")), kDepositHeader + "01,\r\n");
        EXPECT_EQ(readFile(batch.file("b_K63.ctx")), kDepositHeader + "01,\r\n02,\r\n");
    }
}

// ---------------------------------------------------------------------------
// The report: --raport, --tsv and sprawdz, on a small shop's files, copied
// as sklep.ctx and PLU.000; *.raport.txt are their reports.

std::string reportFixture(const std::string& name) { return readFile(std::string(REPORT_FIXTURES) + "/" + name); }

class RegconvReport : public testing::Test {
protected:
    ScratchFolder folder;

    void SetUp() override
    {
        writeFile(folder.file("sklep.ctx"), reportFixture("sklep-k61.ctx"));
        writeFile(folder.file("PLU.000"), reportFixture("PLU-r4.000"));
    }
};

// The check reads, reports on standard output and writes no file at all,
// not even a temporary one.
TEST_F(RegconvReport, CheckPrintsTheReportAndWritesNothing)
{
    for (const char* kind : {"ctx", "plu"}) {
        const std::string source = kind == std::string("ctx") ? "sklep.ctx" : "PLU.000";
        SCOPED_TRACE(source);
        const Outcome run = regconv({"sprawdz", kind, source}, folder);
        EXPECT_EQ(run.status, 4) << run.err;
        EXPECT_EQ(run.out, reportFixture(source.substr(0, source.find('.')) + ".raport.txt"));
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(folder.entries(), (std::vector<std::string>{"PLU.000", "sklep.ctx"}));
    }
}

// --kodowanie sets the page every source's names are shown in, for the
// check and for a conversion's report alike; "bajty" shows the bytes.
TEST_F(RegconvReport, CodePageOptionShowsTheNamesInThePageGiven)
{
    const Outcome bytes = regconv({"--kodowanie=bajty", "sprawdz", "plu", "PLU.000"}, folder);
    EXPECT_EQ(bytes.status, 4) << bytes.err;
    EXPECT_NE(bytes.out.find("  kodowanie nazw: bajty bez dekodowania (\\xNN), podane opcją --kodowanie\n"),
              std::string::npos)
        << bytes.out;
    EXPECT_NE(bytes.out.find("\"RABAT 5 Z\\xA3\""), std::string::npos) << bytes.out;

    const Outcome cp852 = regconv({"--kodowanie=CP852", "--raport=r.txt", "plu", "PLU.000", "R7.txt"}, folder);
    EXPECT_EQ(cp852.status, 0) << cp852.err;
    const std::string report = readFile(folder.file("r.txt"));
    EXPECT_NE(report.find("  kodowanie nazw: CP852 (DOS Latin 2), podane opcją --kodowanie\n"), std::string::npos)
        << report;
    EXPECT_NE(report.find("\"RABAT 5 Zú\""), std::string::npos) << report; // 0xA3 is ú in CP852

    const Outcome tsv = regconv({"--tsv", "--kodowanie=bajty", "sprawdz", "plu", "PLU.000"}, folder);
    EXPECT_NE(tsv.out.find("\nkodowanie\tPLU.000\tbajty\tpodane\t"), std::string::npos) << tsv.out;
    EXPECT_NE(tsv.out.find("\tRABAT 5 Z\\xA3\t"), std::string::npos) << tsv.out;
}

// The code page's name is taken in any letter case, in each spelling it
// has: the report is the one the name in small letters gives.
TEST_F(RegconvReport, CodePageNamesAreTakenInCapitalsToo)
{
    struct Case {
        const char* given;
        const char* name;    // the same page in small letters
        const char* display; // as the report names it
    };
    const Case cases[] = {
        {"MAZOVIA", "mazovia", "Mazovia (DOS)"},
        {"MAZOWIA", "mazovia", "Mazovia (DOS)"},
        {"Mazowia", "mazovia", "Mazovia (DOS)"},
        {"WINDOWS-1250", "cp1250", "Windows-1250 (Windows)"},
        {"Win1250", "cp1250", "Windows-1250 (Windows)"},
        {"IBM852", "cp852", "CP852 (DOS Latin 2)"},
        {"ISO-8859-2", "iso-8859-2", "ISO-8859-2 (Latin 2)"},
        {"LATIN2", "iso-8859-2", "ISO-8859-2 (Latin 2)"},
        {"BAJTY", "bajty", "bajty bez dekodowania (\\xNN)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        const Outcome given
            = regconv({std::string("--kodowanie=") + c.given, "sprawdz", "plu", "PLU.000"}, folder);
        EXPECT_EQ(given.status, 4) << given.err;
        const Outcome named = regconv({std::string("--kodowanie=") + c.name, "sprawdz", "plu", "PLU.000"}, folder);
        EXPECT_EQ(given.out, named.out);
        EXPECT_NE(given.out.find(std::string("  kodowanie nazw: ") + c.display + ", podane opcją --kodowanie\n"),
                  std::string::npos)
            << given.out;
    }
}

// With --raport a conversion writes the same report into a file, and the
// target it writes is the one it writes without a report.
TEST_F(RegconvReport, ConversionWritesTheReportAndTheSameTarget)
{
    const Outcome plain = regconv({"plu", "PLU.000", "bez raportu.txt"}, folder);
    const Outcome reported = regconv({"--raport=raport PLU.txt", "plu", "PLU.000", "R7.txt"}, folder);
    EXPECT_EQ(reported.status, 0) << reported.err;
    EXPECT_EQ(reported.out, plain.out);
    EXPECT_EQ(readFile(folder.file("R7.txt")), readFile(folder.file("bez raportu.txt")));
    EXPECT_EQ(readFile(folder.file("raport PLU.txt")), reportFixture("PLU.raport.txt"));

    writeFile(folder.file("bez.ctx"), reportFixture("sklep-k61.ctx"));
    EXPECT_EQ(regconv({"ctx", "bez.ctx"}, folder).status, 0);
    const Outcome ctx = regconv({"--raport=raport sklep.txt", "ctx", "sklep.ctx"}, folder);
    EXPECT_EQ(ctx.status, 0) << ctx.err;
    EXPECT_EQ(ctx.out, "Plik zapisano jako:    sklep_K63.ctx (grup: 4, kodów: 9, kaucji: 2)\n");
    EXPECT_EQ(readFile(folder.file("raport sklep.txt")), reportFixture("sklep.raport.txt"));
    EXPECT_EQ(readFile(folder.file("sklep_K63.ctx")), readFile(folder.file("bez_K63.ctx")));
    EXPECT_EQ(folder.entries(),
              (std::vector<std::string>{"PLU.000", "R7.txt", "bez raportu.txt", "bez.ctx", "bez_K63.ctx",
                                        "raport PLU.txt", "raport sklep.txt", "sklep.ctx", "sklep_K63.ctx"}));
}

TEST_F(RegconvReport, ReportToStandardOutputMovesTheSummaryToStandardError)
{
    const Outcome plu = regconv({"--raport=-", "plu", "PLU.000", "R7.txt"}, folder);
    EXPECT_EQ(plu.status, 0) << plu.err;
    EXPECT_EQ(plu.out, reportFixture("PLU.raport.txt"));
    EXPECT_EQ(plu.err, "Zapisano artykułów: 10, pominięto rekordów: 1\n");

    const Outcome ctx = regconv({"--raport=-", "ctx", "sklep.ctx"}, folder);
    EXPECT_EQ(ctx.status, 0) << ctx.err;
    EXPECT_EQ(ctx.out, reportFixture("sklep.raport.txt"));
    EXPECT_EQ(ctx.err, "Plik zapisano jako:    sklep_K63.ctx (grup: 4, kodów: 9, kaucji: 2)\n");
}

// `text` with every `from` written as `to`.
std::string withEvery(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// "-" as a source reads standard input, and the report names that source
// "-", as the user wrote it: the run gives what the same run on a file of
// the same bytes gives, with "-" where that file's name stood.
struct StandardInputCase {
    const char* label;
    std::vector<std::string> arguments;
    std::size_t sourceAt;   // the word that is "-" for standard input
    const char* copy;       // the file the same bytes are read from in the run compared with
    const char* reportFile; // where the report goes; empty: standard output
};

void PrintTo(const StandardInputCase& c, std::ostream* out) { *out << c.label; }

const StandardInputCase kStandardInputCases[] = {
    {"CheckPlu", {"sprawdz", "plu", "-"}, 2, "kopia.000", ""},
    {"CheckCtx", {"sprawdz", "ctx", "-"}, 2, "kopia.ctx", ""},
    {"CheckTabSeparated", {"--tsv", "sprawdz", "plu", "-"}, 3, "kopia.000", ""},
    {"CheckDashAfterAFile", {"sprawdz", "plu", "PLU.000", "-"}, 3, "kopia.000", ""},
    {"ConvertReportToFile", {"--raport=raport.txt", "plu", "-", "R7.txt"}, 2, "kopia.000", "raport.txt"},
    {"ConvertReportToStandardOutput", {"--raport=-", "plu", "-", "R7.txt"}, 2, "kopia.000", ""},
    {"ConvertTableToStandardOutput", {"--raport=raport.txt", "plu", "-", "-"}, 2, "kopia.000", "raport.txt"},
    {"ConvertTabSeparated", {"--tsv", "--raport=raport.tsv", "plu", "-", "R7.txt"}, 3, "kopia.000", "raport.tsv"},
    // The report goes to the file named "-", which is not the source "-".
    {"ConvertReportToAFileNamedDash", {"--raport=./-", "plu", "-", "R7.txt"}, 2, "kopia.000", "-"},
};

class RegconvReportFromStandardInput : public RegconvReport,
                                       public testing::WithParamInterface<StandardInputCase> {};

TEST_P(RegconvReportFromStandardInput, NamesTheSourceDashAndReadsStandardInput)
{
    const StandardInputCase& c = GetParam();
    const std::string copy = c.copy;
    const std::string bytes = readFile(folder.file(copy.ends_with(".ctx") ? "sklep.ctx" : "PLU.000"));
    writeFile(folder.file(copy), bytes);
    // A file named "-" holding other bytes: reading it in place of standard
    // input shows in the report.
    writeFile(folder.file("-"), records({1, 2}));
    Streams streams;
    streams.in = bytes;
    const std::string reportFile = c.reportFile;
    const auto reportOf
        = [&](const Outcome& run) { return reportFile.empty() ? run.out : readFile(folder.file(reportFile)); };

    std::vector<std::string> onFile = c.arguments;
    onFile[c.sourceAt] = copy;
    const Outcome expected = regconv(onFile, folder, streams);
    const std::string expectedReport = reportOf(expected);
    ASSERT_NE(expectedReport.find(copy), std::string::npos) << "the report never names its source";

    const Outcome run = regconv(c.arguments, folder, streams);
    EXPECT_EQ(run.status, expected.status) << run.err;
    EXPECT_EQ(run.out, withEvery(expected.out, copy, "-"));
    EXPECT_EQ(run.err, expected.err);
    if (!reportFile.empty()) {
        EXPECT_EQ(reportOf(run), withEvery(expectedReport, copy, "-"));
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, RegconvReportFromStandardInput, testing::ValuesIn(kStandardInputCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Several section files: one report, each file's part in turn, then the
// counts of all; a file that cannot be opened is named in it with the
// reason, and counts as no finding to correct.
TEST_F(RegconvReport, SeveralSectionFilesGiveOneReport)
{
    writeFile(folder.file("czysty.ctx"), "[Kaucje]\r\n");
    const Outcome run = regconv({"--raport=raport.txt", "ctx", "czysty.ctx", "brak.ctx", "sklep.ctx"}, folder);
    EXPECT_EQ(run.status, 1);
    const std::string report = readFile(folder.file("raport.txt"));
    EXPECT_EQ(report.rfind("Plik: czysty.ctx\n"
                           "  kodowanie nazw: Windows-1250 (Windows), przyjęte, bo nazwy w pliku go nie wskazują\n"
                           "  rekordy i wiersze liczone od 1, bajty od 0\n"
                           "  Nic nie zostało utracone.\n\n"
                           "Plik: brak.ctx\n  plik nie dał się otworzyć: Błąd otwierania pliku \"brak.ctx\": ",
                           0),
              0u)
        << report;
    const std::string sklep = reportFixture("sklep.raport.txt");
    EXPECT_NE(report.find(sklep), std::string::npos) << report;
    EXPECT_EQ(report.substr(report.find(sklep) + sklep.size()),
              "\nRazem, plików: 3\n"
              "  plików nieprzeczytanych z powodu błędu: 1\n"
              "  do poprawienia: 18\n"
              "    kolizja numerów kodów: 1\n"
              "    kolizja nazw kodów: 1\n"
              "    nazwa obcięta do 16 znaków: 7\n"
              "    numer kodu traci kolumny 1–2 inne niż zera: 2\n"
              "    rodzaj ceny inny niż Ot, St, Do, Za: 1\n"
              "    limit inny niż cyfra 0–7: 1\n"
              "    dane w polach, na które Dorin-K63 nie ma "
              "miejsca, pominięte: 4\n"
              "    wiersz krótszy niż pola celu: dalsze kolumny "
              "przesunięte w lewo: 1\n"
              "\n  według reguły (nie do poprawienia, liczone osobno od strat):\n"
              "    rodzaj ceny przetłumaczony: Ot i Do stają się Wp, St i Za stają się Pr: 7\n"
              "    limit 0–7 podniesiony o 1: 7 w Dorin-K61 to 8 w Dorin-K63: 3\n"
              "    numer kodu bez dwóch zer z przodu: 7\n");
}

// The tab-separated form: a header, then one finding or count per line,
// every line with as many fields as the header, none holding a tab.
std::vector<std::vector<std::string>> tabSeparated(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        std::vector<std::string> fields;
        const std::string line = text.substr(start, end - start);
        for (std::size_t at = 0;;) {
            const std::size_t tab = line.find('\t', at);
            fields.push_back(line.substr(at, tab - at));
            if (tab == std::string::npos)
                break;
            at = tab + 1;
        }
        rows.push_back(fields);
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return rows;
}

const std::vector<std::string> kTabSeparatedHeader{
    "wpis",  "plik",   "rodzaj", "waga",   "typ",  "rekord", "bajt",       "wiersz",    "numer",
    "nazwa", "zrodlo", "cel",    "liczba", "inne", "pola",   "do_rekordu", "do_wiersza"};

TEST_F(RegconvReport, TabSeparatedReportReadsBackFieldByField)
{
    writeFile(folder.file("tab.000"), pluRecord(1, "A\tB") + pluRecord(2, "C"));
    const Outcome run = regconv({"--tsv", "sprawdz", "plu", "PLU.000", "tab.000"}, folder);
    EXPECT_EQ(run.status, 4) << run.err;
    const auto rows = tabSeparated(run.out);
    ASSERT_GT(rows.size(), 1u);
    EXPECT_EQ(rows[0], kTabSeparatedHeader);
    for (const auto& row : rows)
        EXPECT_EQ(row.size(), kTabSeparatedHeader.size()) << row[0];

    using Row = std::vector<std::string>;
    // Records count from 1, as the articles do; names are shown in the
    // file's code page (here nothing tells one page from another, and
    // Windows-1250 is assumed); a run's end and named fields have columns
    // of their own.
    const Row expected[] = {
        {"kodowanie", "PLU.000", "cp1250", "przyjete", "", "", "", "", "", "", "", "", "", "", "", "", ""},
        {"znalezisko", "PLU.000", "opakowanie_ponad_20", "do_poprawienia", "artykul", "3", "68", "", "3",
         "PIWO JASNE 0,5", "25", "0", "", "", "", "", ""},
        {"znalezisko", "PLU.000", "cena_ujemna", "do_poprawienia", "artykul", "7", "204", "", "7", "RABAT 5 ZŁ",
         "-500", "-5.00", "", "", "", "", ""},
        {"znalezisko", "PLU.000", "numer_powyzej_1980", "do_poprawienia", "artykul", "9", "272", "", "1985",
         "TOREBKA", "", "", "", "", "", "", ""},
        {"znalezisko", "PLU.000", "kolizja_kodow_kreskowych", "kolizja", "artykul", "1", "0", "", "1",
         "WODA GAZ 1,5L", "5901234123457", "", "2", "rekord 6 bajt 170 numer 6 nazwa MLEKO 3,2% 1L", "", "", ""},
        {"znalezisko", "PLU.000", "kolizja_nazw", "kolizja", "artykul", "10", "306", "", "9", "KAWA MIELONA",
         "KAWA MIELONA", "", "2", "rekord 11 bajt 340 numer 10 nazwa KAWA MIELONA", "", "", ""},
        {"suma", "PLU.000", "kolizja_kodow_kreskowych", "kolizja", "", "", "", "", "", "", "", "", "1", "", "", "",
         ""},
        {"suma", "PLU.000", "kolizja_nazw", "kolizja", "", "", "", "", "", "", "", "", "1", "", "", "", ""},
        {"suma", "PLU.000", "numer_powyzej_1980", "do_poprawienia", "", "", "", "", "", "", "", "", "1", "", "",
         "", ""},
        {"suma", "PLU.000", "opakowanie_ponad_20", "do_poprawienia", "", "", "", "", "", "", "", "", "1", "", "",
         "", ""},
        {"suma", "PLU.000", "cena_ujemna", "do_poprawienia", "", "", "", "", "", "", "", "", "1", "", "", "", ""},
        {"suma", "PLU.000", "jednostka_od_1", "wg_reguly", "", "", "", "", "", "", "", "", "10", "", "", "", ""},
        {"suma", "PLU.000", "dzial_1", "wg_reguly", "", "", "", "", "", "", "", "", "10", "", "", "", ""},
        {"kodowanie", "tab.000", "cp1250", "przyjete", "", "", "", "", "", "", "", "", "", "", "", "", ""},
        // a tab in a name is escaped, so it stays in its field
        {"znalezisko", "tab.000", "nazwa_tab_lf_cr", "do_poprawienia", "artykul", "1", "0", "", "1", "A B",
         "A\\x09B", "A B", "", "", "", "", ""},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(rows.at(i + 1), expected[i]);
    // then tab.000's counts, and the counts of both files with no file named
    EXPECT_EQ(rows.back(),
              (Row{"suma", "", "dzial_1", "wg_reguly", "", "", "", "", "", "", "", "", "12", "", "", "", ""}));
}

TEST_F(RegconvReport, TabSeparatedSectionReportNamesLinesAndOtherRecords)
{
    const Outcome run = regconv({"--tsv", "--raport=raport.tsv", "ctx", "sklep.ctx"}, folder);
    EXPECT_EQ(run.status, 0) << run.err;
    const auto rows = tabSeparated(readFile(folder.file("raport.tsv")));
    ASSERT_GT(rows.size(), 2u);
    EXPECT_EQ(rows[0], kTabSeparatedHeader);
    EXPECT_EQ(rows[1],
              (std::vector<std::string>{"kodowanie", "sklep.ctx", "cp1250", "rozpoznane", "", "", "", "", "", "",
                                        "", "", "", "", "", "", ""}));
    EXPECT_EQ(rows[2],
              (std::vector<std::string>{"znalezisko", "sklep.ctx", "nazwa_obcieta", "do_poprawienia", "grupa", "",
                                        "", "2", "01", "Napoje gazowane i soki", "Napoje gazowane i soki",
                                        "Napoje gazowane", "", "", "", "", ""}));
    const auto collision
        = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row[2] == "kolizja_kodow"; });
    ASSERT_NE(collision, rows.end());
    EXPECT_EQ(*collision,
              (std::vector<std::string>{"znalezisko", "sklep.ctx", "kolizja_kodow", "kolizja", "kod", "", "", "12",
                                        "1234567890123456", "Piwo jasne 0,5l butelka", "34567890123456", "", "2",
                                        "wiersz 13 numer 9934567890123456 nazwa Piwo ciemne 0,5l", "", "", ""}));
}

// Exit status of the check: 0 when nothing would be lost, 4 when anything
// must be acted on (a broken PLU numbering too), 1 for a file error and
// 2 for wrong usage; of several sources the worst: 2, 1, 4, 0.
TEST(RegconvCheck, ExitStatusSaysWhatWouldBeLostAndTheWorstWins)
{
    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
    const Case cases[] = {
        {{"sprawdz", "plu", "czysty.000"}, 0},
        {{"sprawdz", "plu", "straty.000"}, 4},
        {{"sprawdz", "plu", "przerwany.000"}, 4},
        {{"sprawdz", "plu", "puste_powyzej_1980.000"}, 0},
        {{"sprawdz", "plu", "niepelny.000"}, 4},
        {{"sprawdz", "plu", "brak.000"}, 1},
        {{"sprawdz", "ctx", "czysty.ctx"}, 0},
        {{"sprawdz", "ctx", "puste_wiersze.ctx"}, 0}, // blank lines hold nothing to lose
        {{"sprawdz", "ctx", "straty.ctx"}, 4},
        {{"sprawdz", "plu", "czysty.000", "straty.000"}, 4},
        {{"sprawdz", "plu", "straty.000", "przerwany.000", "czysty.000"}, 4},
        {{"sprawdz", "plu", "przerwany.000", "brak.000"}, 1},
        {{"sprawdz", "plu", "brak.000", "", "straty.000"}, 2},
    };
    ScratchFolder folder;
    writeFile(folder.file("czysty.000"), records({1, 2}));
    writeFile(folder.file("straty.000"), pluRecord(1) + pluRecord(1985, "KAWA"));
    writeFile(folder.file("przerwany.000"), records({1, 3}));
    writeFile(folder.file("puste_powyzej_1980.000"), records({1, 2000})); // holds nothing but its number
    writeFile(folder.file("niepelny.000"), records({1}) + "abc");
    writeFile(folder.file("czysty.ctx"), "[Kaucje]\r\n");
    writeFile(folder.file("puste_wiersze.ctx"), "\r\n\r\n\n\r");
    writeFile(folder.file("straty.ctx"), "[Kaucje]\r\n01,\r\n");
    const std::vector<std::string> entries = folder.entries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const Outcome run = regconv(c.arguments, folder);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.arguments.size() == 3) {
            EXPECT_EQ(run.out.find("Nic nie zostało utracone.") != std::string::npos, c.status == 0) << run.out;
        }
        EXPECT_EQ(folder.entries(), entries);
    }
}

// `value` in `width` decimal digits, zeros in front.
std::string zeroPadded(unsigned value, std::size_t width)
{
    const std::string digits = std::to_string(value);
    return std::string(width - std::min(width, digits.size()), '0') + digits;
}

// A section file whose report needs more than memory holds: `codes` codes,
// each with a name that is cut to 16 characters (a finding each, so that
// the findings kept go on to a scratch file), or with short names (no
// finding; past 65,536 codes the collision checks' hashes go there).
std::string largeSectionFile(unsigned codes, bool cutNames)
{
    std::string text = "[Kody]\r\n";
    for (unsigned i = 1; i <= codes; ++i) {
        std::string name = "Towar " + zeroPadded(i, 6) + (cutNames ? " o dlugiej nazwie" : "");
        name.resize(24, ' ');
        text += zeroPadded(i, 16) + "," + name + ",01,000001.99,St," + zeroPadded(i, 13) + "," + zeroPadded(i, 9)
            + ",00,0,0,000000.00,0000000000000,000000000\r\n";
    }
    return text;
}

// A report that would need a scratch file where none can be made (TMPDIR
// names no folder) fails that one source, as a file error would: the report
// says so where the source's part stands, with the reason, standard error
// says it once, and the other sources of the run go on.
struct ScratchFailureCase {
    const char* label;
    unsigned codes;
    bool cutNames;
};

void PrintTo(const ScratchFailureCase& c, std::ostream* out) { *out << c.label; }

const ScratchFailureCase kScratchFailures[] = {
    {"FindingsKept", 20000, true},
    {"CollisionHashes", 70000, false},
};

class RegconvWithoutScratchFolder : public testing::TestWithParam<ScratchFailureCase> {
protected:
    void SetUp() override
    {
        writeFile(folder.file("duzy.ctx"), largeSectionFile(GetParam().codes, GetParam().cutNames));
        writeFile(folder.file("maly.ctx"), "[Kaucje]\r\n01,\r\n");
        writeFile(folder.file("maly2.ctx"), "[Kaucje]\r\n01,\r\n02,\r\n");
    }

    // The one line standard error holds: the scratch file's failure.
    static std::string failureOf(const Outcome& run)
    {
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        const std::string prefix = "regconv: Błąd tworzenia pliku \"/nonexistent/";
        EXPECT_EQ(run.err.rfind(prefix, 0), 0u) << run.err;
        return run.err.substr(std::string_view("regconv: ").size(), run.err.find('\n') - 9);
    }

    // The report of the large source, cut short by `failure`, and then of
    // the small ones as a run of them alone reports them.
    void expectReport(const std::string& report, const std::string& failure,
                      const std::vector<std::string>& smallOnes) const
    {
        const std::size_t large = report.find("Plik: duzy.ctx\n");
        ASSERT_NE(large, std::string::npos) << report;
        const std::size_t stopped = report.find("\n  konwersja przerwana błędem pliku: " + failure + "\n", large);
        EXPECT_NE(stopped, std::string::npos) << report.substr(large, 1000);
        EXPECT_EQ(report.find("\nPlik: ", large + 1), report.find("\nPlik: ", stopped));
        for (const std::string& small : smallOnes) {
            const Outcome alone = regconv({"sprawdz", "ctx", small}, folder);
            EXPECT_NE(report.find(alone.out + "\n"), std::string::npos) << small << ":\n" << alone.out;
        }
        EXPECT_NE(report.find("\nRazem, plików: " + std::to_string(smallOnes.size() + 1)
                              + "\n  plików nieprzeczytanych z powodu błędu: 1\n"),
                  std::string::npos)
            << report;
    }

    ScratchFolder folder;
    Streams withoutScratchFolder = [] {
        Streams streams;
        streams.temporaryFolder = "/nonexistent";
        return streams;
    }();
};

TEST_P(RegconvWithoutScratchFolder, CheckReportsTheOtherSourcesToo)
{
    const Outcome run = regconv({"sprawdz", "ctx", "duzy.ctx", "maly.ctx"}, folder, withoutScratchFolder);
    EXPECT_EQ(run.status, 1);
    expectReport(run.out, failureOf(run), {"maly.ctx"});
}

TEST_P(RegconvWithoutScratchFolder, ConversionKeepsTheOldTargetOfThatSourceAndConvertsTheRest)
{
    for (const char* target : {"maly_K63.ctx", "duzy_K63.ctx", "maly2_K63.ctx"})
        writeFile(folder.file(target), "old target");
    const Outcome run = regconv({"--raport=raport.txt", "ctx", "maly.ctx", "duzy.ctx", "maly2.ctx"}, folder,
                                withoutScratchFolder);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "Plik zapisano jako:    maly_K63.ctx (grup: 0, kodów: 0, kaucji: 1)\n"
              "Plik zapisano jako:    maly2_K63.ctx (grup: 0, kodów: 0, kaucji: 2)\n");
    expectReport(readFile(folder.file("raport.txt")), failureOf(run), {"maly.ctx", "maly2.ctx"});
    EXPECT_EQ(readFile(folder.file("duzy_K63.ctx")), "old target");
    EXPECT_EQ(readFile(folder.file("maly_K63.ctx")), kDepositHeader + "01,\r\n");
    EXPECT_EQ(readFile(folder.file("maly2_K63.ctx")), kDepositHeader + "01,\r\n02,\r\n");
    EXPECT_EQ(folder.entries(),
              (std::vector<std::string>{"duzy.ctx", "duzy_K63.ctx", "maly.ctx", "maly2.ctx", "maly2_K63.ctx",
                                        "maly_K63.ctx", "raport.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Bounds, RegconvWithoutScratchFolder, testing::ValuesIn(kScratchFailures),
                         [](const auto& info) { return std::string(info.param.label); });

// Two sources whose findings both go on to a scratch file: each is reported
// whole and as it is alone, the second from a scratch file of its own.
TEST_F(RegconvReport, SourcesWhoseFindingsBothPassMemoryAreReportedWhole)
{
    writeFile(folder.file("a.ctx"), largeSectionFile(20000, true));
    writeFile(folder.file("b.ctx"), largeSectionFile(25000, true));
    const Outcome a = regconv({"sprawdz", "ctx", "a.ctx"}, folder);
    const Outcome b = regconv({"sprawdz", "ctx", "b.ctx"}, folder);
    const Outcome both = regconv({"sprawdz", "ctx", "a.ctx", "b.ctx"}, folder);
    Streams withoutScratchFolder;
    withoutScratchFolder.temporaryFolder = "/nonexistent";
    ASSERT_EQ(regconv({"sprawdz", "ctx", "a.ctx"}, folder, withoutScratchFolder).status, 1)
        << "the smaller source's findings no longer need a scratch file";
    EXPECT_EQ(both.status, 4);
    EXPECT_EQ(both.err, "");
    // Compared by their first difference: megabytes of report each.
    EXPECT_EQ(firstDifference(both.out.substr(0, a.out.size() + 1 + b.out.size()), a.out + "\n" + b.out), "");
    EXPECT_EQ(both.out.find("\nRazem, plików: 2\n"), a.out.size() + 1 + b.out.size());
    EXPECT_NE(b.out.find("(25000):\n"), std::string::npos) << "the cut names are not counted";
}

// What each file of the folder holds, in the order of their names.
std::vector<std::string> contentsOf(const ScratchFolder& folder)
{
    std::vector<std::string> contents;
    for (const std::string& name : folder.entries())
        contents.push_back(readFile(folder.file(name)));
    return contents;
}

// Wrong usage of the report's options and of the check: exit status 2, one
// line, and nothing written.
TEST(RegconvReportUsage, IsRefusedBeforeAnythingIsWritten)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string what;
    };
    const Case cases[] = {
        {{"--raport=PLU.000", "plu", "PLU.000", "R7.txt"}, "regconv: raport nie może być plikiem źródłowym"},
        {{"--raport=łącze.000", "plu", "PLU.000", "R7.txt"}, "regconv: raport nie może być plikiem źródłowym"},
        {{"--raport=R7.txt", "plu", "PLU.000", "R7.txt"}, "regconv: raport nie może być plikiem docelowym"},
        {{"--raport=./nowy.txt", "plu", "PLU.000", "nowy.txt"}, "regconv: raport nie może być plikiem docelowym"},
        {{"--raport=sklep.ctx", "ctx", "sklep.ctx"}, "regconv: raport nie może być plikiem źródłowym"},
        {{"--raport=sklep_K63.ctx", "ctx", "sklep.ctx"}, "regconv: raport nie może być plikiem docelowym"},
        // A hard link is the same file under another name.
        {{"--raport=twarde.000", "plu", "PLU.000", "R7.txt"}, "regconv: raport nie może być plikiem źródłowym"},
        {{"--raport=twarde.txt", "plu", "PLU.000", "R7.txt"}, "regconv: raport nie może być plikiem docelowym"},
        {{"--raport=twarde.ctx", "ctx", "sklep.ctx"}, "regconv: raport nie może być plikiem źródłowym"},
        {{"--raport=twarde_K63.txt", "ctx", "stary.ctx"}, "regconv: raport nie może być plikiem docelowym"},
        {{"--raport=-", "plu", "PLU.000", "-"}, "regconv plu: raport i tabela nie mogą iść razem"},
        {{"--raport=/dev/stdout", "plu", "PLU.000", "/dev/stdout"},
         "regconv plu: raport i tabela nie mogą iść razem"},
        {{"--raport=", "plu", "PLU.000", "R7.txt"}, "regconv: pusta nazwa pliku raportu"},
        {{"--raport=a", "--raport=b", "plu", "PLU.000", "R7.txt"}, "regconv: opcja --raport podana dwa razy"},
        {{"--tsv", "plu", "PLU.000", "R7.txt"}, "regconv: --tsv dotyczy raportu"},
        {{"--kodowanie=cp852", "ctx", "sklep.ctx"}, "regconv: --kodowanie dotyczy raportu"},
        {{"--kodowanie=utf-8", "sprawdz", "plu", "PLU.000"},
         "regconv: nieznane kodowanie \"utf-8\"; znane: cp1250, windows-1250"},
        {{"--kodowanie=", "sprawdz", "plu", "PLU.000"}, "regconv: nieznane kodowanie \"\""},
        {{"--kodowanie=cp852", "--kodowanie=bajty", "sprawdz", "plu", "PLU.000"},
         "regconv: opcja --kodowanie podana dwa razy"},
        {{"--tsv", "--raport=r.txt", "--tsv", "plu", "PLU.000", "R7.txt"}, "regconv: opcja --tsv podana dwa razy"},
        {{"--tsv", "--tsv", "sprawdz", "plu", "PLU.000"}, "regconv: opcja --tsv podana dwa razy"},
        {{"--cos", "plu", "PLU.000", "R7.txt"}, "regconv: nieznana opcja \"--cos\""},
        {{"--tsv", "--help"}, "regconv: --help nie przyjmuje opcji"},
        {{"--raport=r.txt", "sprawdz", "plu", "PLU.000"}, "regconv sprawdz: raport trafia na standardowe wyjście"},
        {{"sprawdz"}, "regconv sprawdz: potrzeba rodzaju pliku"},
        {{"sprawdz", "PLU.000"}, "regconv sprawdz: potrzeba rodzaju pliku"},
        {{"sprawdz", "plu"}, "regconv sprawdz plu: brak pliku źródłowego"},
        {{"sprawdz", "ctx", "-", "-"}, "regconv sprawdz: \"-\" (standardowe wejście) można podać tylko raz"},
        {{"--raport=r.txt"}, "regconv: brak polecenia"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(c.arguments.front());
        // A folder of its own for each case, so that a case that writes
        // shows alone.
        ScratchFolder folder;
        writeFile(folder.file("PLU.000"), pluRecord(1));
        writeFile(folder.file("R7.txt"), "old table");
        writeFile(folder.file("sklep.ctx"), "[Kaucje]\r\n");
        writeFile(folder.file("stary.ctx"), "[Kaucje]\r\n01,\r\n");
        writeFile(folder.file("stary_K63.ctx"), "old target");
        std::filesystem::create_symlink("PLU.000", folder.file("łącze.000"));
        std::filesystem::create_hard_link(folder.file("PLU.000"), folder.file("twarde.000"));
        std::filesystem::create_hard_link(folder.file("R7.txt"), folder.file("twarde.txt"));
        std::filesystem::create_hard_link(folder.file("sklep.ctx"), folder.file("twarde.ctx"));
        std::filesystem::create_hard_link(folder.file("stary_K63.ctx"), folder.file("twarde_K63.txt"));
        const std::vector<std::string> entries = folder.entries();
        const std::vector<std::string> contents = contentsOf(folder);

        const Outcome run = regconv(c.arguments, folder);
        expectUsageError(run, c.what);
        EXPECT_EQ(folder.entries(), entries);
        EXPECT_EQ(readFile(folder.file("R7.txt")), "old table");
        EXPECT_EQ(contentsOf(folder), contents);
    }
}

// A name or word of the user's that regconv prints is shown with its
// control characters as \xNN, so that none of them reaches the terminal:
// the target a section file was saved as, the source whose numbering broke,
// and the words that wrong usage quotes.
TEST(RegconvShownNames, ControlCharactersAreShownAsEscapes)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string shown; // on standard output or standard error
    };
    const Case cases[] = {
        {{"ctx", "a\x1B[2J.ctx"}, "Plik zapisano jako:    a\\x1B[2J_K63.ctx (grup: 0, kodów: 0, kaucji: 1)\n"},
        {{"plu", "z\a.000", "R7.txt"}, "od bajtu 34 pliku \"z\\x07.000\": numer 3 po numerze 1\n"},
        {{"x\x1B]0;tytul\a"}, R"(regconv: nieznane polecenie "x\x1B]0;tytul\x07")"},
        {{"--x\x9B"}, R"(regconv: nieznana opcja "--x\x9B")"},
        {{"--kodowanie=\x1B", "sprawdz", "ctx", "a\x1B[2J.ctx"}, R"(regconv: nieznane kodowanie "\x1B")"},
        {{"--raport=r\r.000", "plu", "r\r.000", "R7.txt"},
         "regconv: raport nie może być plikiem źródłowym \"r\\x0D.000\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        ScratchFolder folder;
        writeFile(folder.file("a\x1B[2J.ctx"), "[Kaucje]\r\n01,\r\n");
        writeFile(folder.file("z\a.000"), records({1, 3}));
        writeFile(folder.file("r\r.000"), records({1}));
        const Outcome run = regconv(c.arguments, folder);
        const std::string printed = run.out + run.err;
        EXPECT_NE(printed.find(c.shown), std::string::npos) << printed;
        EXPECT_TRUE(std::all_of(printed.begin(), printed.end(), [](char byte) {
            return byte == '\n' || static_cast<unsigned char>(byte) >= 0x20;
        })) << printed;
    }
}

// A report may not be written into the source or the target, nor take its
// place, by any name or stream that reaches it: standard input as the
// source with /dev/stdin, /dev/fd/0 or a link as the report, standard output
// as the report when it is the source or the target (sprawdz's report
// included). Refused as wrong usage before anything is written. A device
// keeps nothing: /dev/null may be the source and the report at once.
TEST(RegconvReportUsage, ThatReachesTheSourceOrTargetThroughAStreamIsRefused)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* inFile;    // standard input, opened to read and write
        const char* appending; // standard output, appending to this file
        const char* refusal;   // empty: the run goes through
    };
    const Case cases[] = {
        {{"--raport=/dev/stdin", "plu", "-", "R7.txt"}, "PLU.000", nullptr, "źródłowym \"-\""},
        {{"--raport=/dev/fd/0", "plu", "-", "R7.txt"}, "PLU.000", nullptr, "źródłowym \"-\""},
        {{"--raport=/proc/self/fd/0", "plu", "-", "R7.txt"}, "PLU.000", nullptr, "źródłowym \"-\""},
        {{"--raport=łącze.000", "plu", "-", "R7.txt"}, "PLU.000", nullptr, "źródłowym \"-\""},
        {{"--raport=PLU.000", "plu", "-", "R7.txt"}, "PLU.000", nullptr, "źródłowym \"-\""},
        {{"--raport=-", "plu", "PLU.000", "R7.txt"}, nullptr, "PLU.000", "źródłowym \"PLU.000\""},
        {{"--raport=-", "plu", "-", "R7.txt"}, "PLU.000", "PLU.000", "źródłowym \"-\""},
        {{"--raport=-", "ctx", "sklep.ctx"}, nullptr, "sklep.ctx", "źródłowym \"sklep.ctx\""},
        {{"--raport=-", "ctx", "sklep.ctx"}, nullptr, "sklep_K63.ctx", "docelowym \"sklep_K63.ctx\""},
        {{"sprawdz", "plu", "PLU.000"}, nullptr, "PLU.000", "źródłowym \"PLU.000\""},
        {{"sprawdz", "ctx", "-"}, "sklep.ctx", "sklep.ctx", "źródłowym \"-\""},
        {{"--raport=/dev/null", "plu", "/dev/null", "R7.txt"}, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front() + " " + c.arguments[c.arguments.size() - 2] + " " + c.arguments.back());
        ScratchFolder folder;
        writeFile(folder.file("PLU.000"), records({1, 1985}));
        writeFile(folder.file("sklep.ctx"), "[Kaucje]\r\n01,\r\n");
        writeFile(folder.file("sklep_K63.ctx"), "old target");
        std::filesystem::create_symlink("PLU.000", folder.file("łącze.000"));
        const std::vector<std::string> entries = folder.entries();
        const std::vector<std::string> contents = contentsOf(folder);
        Streams streams;
        streams.inFile = c.inFile;
        if (c.appending != nullptr) {
            streams.out = Sink::AppendToLog;
            streams.log = c.appending;
        }

        const Outcome run = regconv(c.arguments, folder, streams);
        const std::string refusal = c.refusal;
        if (refusal.empty()) {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(fileExists(folder.file("R7.txt")));
            continue;
        }
        // What standard output appended to is one of the files, held below.
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "regconv: raport nie może być plikiem " + refusal + " (pomoc: regconv --help)\n");
        EXPECT_EQ(folder.entries(), entries);
        EXPECT_EQ(contentsOf(folder), contents);
    }
}

// A report that cannot be written fails the run like a target would: exit
// status 1, the old target kept, no temporary file left.
TEST(RegconvReportFailure, KeepsTheOldTargetAndLeavesNothingBehind)
{
    struct Case {
        std::string report;
        std::string reason;
    };
    const Case cases[] = {{"/dev/full", "brak miejsca na dysku"}, {"brak/raport.txt", "nie znaleziono pliku"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        ScratchFolder folder;
        writeFile(folder.file("PLU.000"), records({1, 1985}));
        writeFile(folder.file("R7.txt"), "old table");
        writeFile(folder.file("sklep.ctx"), "[Kaucje]\r\n01,\r\n");
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"--raport=" + c.report, "plu", "PLU.000", "R7.txt"},
              std::vector<std::string>{"--raport=" + c.report, "ctx", "sklep.ctx"}}) {
            const Outcome run = regconv(arguments, folder);
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find(c.report), std::string::npos) << run.err;
            EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        }
        EXPECT_EQ(readFile(folder.file("R7.txt")), "old table");
        EXPECT_EQ(folder.entries(), (std::vector<std::string>{"PLU.000", "R7.txt", "sklep.ctx"}));
    }
}

// A report on standard output, or through /dev/stdout, that cannot be
// written there (a full device, a pipe whose reader has gone) keeps the old
// target of each source it failed on, as a report file does: exit status 1,
// and each source's failure said once, naming what failed and how (a write).
TEST(RegconvReportFailure, OnStandardOutputKeepsEveryOldTarget)
{
    struct Case {
        const char* report;
        Sink out;
        const char* failed; // as the message names it
    };
    const Case cases[] = {
        {"-", Sink::Full, "Błąd zapisu pliku \"standardowe wyjście\": brak miejsca na dysku"},
        {"/dev/stdout", Sink::Full, "\"/dev/stdout\": brak miejsca na dysku"},
        {"-", Sink::ClosedPipe, "Błąd zapisu pliku \"standardowe wyjście\": odbiorca potoku przestał czytać"},
        {"/dev/stdout", Sink::ClosedPipe, "\"/dev/stdout\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.report) + (c.out == Sink::Full ? " into /dev/full" : " into a closed pipe"));
        ScratchFolder folder;
        writeFile(folder.file("PLU.000"), records({1, 1985}));
        writeFile(folder.file("a.ctx"), "[Kaucje]\r\n01,\r\n");
        writeFile(folder.file("b.ctx"), "[Kaucje]\r\n01,\r\n02,\r\n");
        const std::vector<std::string> targets{"R7.txt", "a_K63.ctx", "b_K63.ctx"};
        for (const std::string& target : targets)
            writeFile(folder.file(target), "old target");
        const std::vector<std::string> entries = folder.entries();
        const std::string option = std::string("--raport=") + c.report;
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{option, "plu", "PLU.000", "R7.txt"},
              std::vector<std::string>{option, "ctx", "a.ctx", "b.ctx"}}) {
            SCOPED_TRACE(arguments[1]);
            const Outcome run = regconv(arguments, folder, outputTo(c.out));
            EXPECT_EQ(run.status, 1);
            const std::size_t sources = arguments[1] == "plu" ? 1 : 2;
            EXPECT_EQ(static_cast<std::size_t>(std::count(run.err.begin(), run.err.end(), '\n')), sources)
                << run.err;
            EXPECT_NE(run.err.find(c.failed), std::string::npos) << run.err;
        }
        for (const std::string& target : targets)
            EXPECT_EQ(readFile(folder.file(target)), "old target") << target;
        EXPECT_EQ(folder.entries(), entries);
    }
}

} // namespace
