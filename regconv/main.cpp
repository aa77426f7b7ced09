// regconv: the converters for scripts and batch work.
//
//   regconv [--raport=FILE] [--tsv] plu SOURCE TARGET
//                               ORVA-R4 PLU database -> ORVA-R7 PLU table;
//                               "-" reads standard input / writes standard output
//   regconv [--raport=FILE] [--tsv] ctx SOURCE...
//                               Dorin-K61 section files -> Dorin-K63 section
//                               files next to them, named ..._K63.ctx
//   regconv [--tsv] sprawdz plu|ctx SOURCE...
//                               what a conversion would not carry over, on
//                               standard output; no file is written
//   regconv --help | --version
//
// --raport writes the report of what the conversion does not carry over one
// to one ("-": standard output), --tsv makes it tab-separated.
//
// Exit status: 0 converted, 1 file error, 2 wrong usage, 3 PLU file out of
// sequence (the table is written up to the record that broke it), 4 (check
// only) something would be lost, a broken numbering included. Of several
// files the worst outcome counts.
#include "files.h"
#include "io_error.h"
#include "plu_table.h"
#include "report.h"
#include "section_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

enum ExitStatus { kConverted = 0, kFileError = 1, kUsageError = 2, kOutOfSequence = 3, kWouldLose = 4 };

constexpr std::string_view kUsage = R"(Użycie:
  regconv plu ŹRÓDŁO CEL
      Przenosi bazę PLU kasy ORVA-R4 (plik rekordów 34-bajtowych, zwykle
      PLU.000) do tabeli PLU kasy ORVA-R7 zapisanej w pliku CEL.
      Artykuły o numerach powyżej 1980 są pomijane. Istniejący plik CEL
      jest zastępowany dopiero po zapisaniu całej tabeli. "-" jako ŹRÓDŁO
      czyta standardowe wejście, "-" jako CEL pisze tabelę na standardowe
      wyjście (podsumowanie trafia wtedy na standardowe wyjście błędów).
  regconv ctx ŹRÓDŁO...
      Przenosi pliki sekcji kasy Dorin-K61 (.ctx), po kolei, do plików
      sekcji kasy Dorin-K63. Każdy plik docelowy powstaje obok swojego
      źródła, pod jego nazwą bez czterech ostatnich znaków, z dopiskiem
      "_K63.ctx" (sklep.ctx -> sklep_K63.ctx). Istniejący plik o tej
      nazwie jest zastępowany dopiero po zapisaniu całości. Plik, którego
      nie da się przenieść, nie zatrzymuje pozostałych.
  regconv sprawdz plu ŹRÓDŁO...
  regconv sprawdz ctx ŹRÓDŁO...
      Sprawdza, czego konwersja nie przeniesie jeden do jednego, i pisze
      raport na standardowe wyjście. Nie zapisuje żadnego pliku.
  regconv --help
      Wyświetla ten opis.
  regconv --version
      Wyświetla nazwę i wersję programu.

Opcje stoją przed poleceniem plu, ctx lub sprawdz, na przykład
regconv --raport=raport.txt ctx sklep.ctx:
  --raport=PLIK
      Zapisuje w PLIKU raport konwersji: co pominięto, obcięto, zmieniono
      lub co stało się niejednoznaczne, z miejscem w pliku źródłowym.
      Plik raportu powstaje jak plik docelowy, w całości albo wcale;
      "-" pisze raport na standardowe wyjście. Przy kilku plikach ctx
      jeden raport obejmuje wszystkie.
  --tsv
      Raport w postaci kolumn rozdzielonych tabulatorem (do arkusza).

Plik o nazwie "-" podaje się jako ./-.

Kod wyjścia: 0 - konwersja zakończona (sprawdz: nic nie zostanie
utracone), 1 - błąd pliku, 2 - złe wywołanie, 3 - numeracja rekordów w
pliku ORVA-R4 jest przerwana (tabela zawiera wiersze do rekordu, na którym
przerwano), 4 - sprawdz: coś trzeba poprawić (także przerwaną numerację).
Przy kilku plikach liczy się najgorszy wynik: 2 przed 1 przed 3 przed 4
przed 0.
)";

constexpr std::string_view kHelpHint = " (pomoc: regconv --help)";

// The word that stands for standard input or output in place of a file name.
constexpr std::string_view kStandardStream = "-";

struct UsageError {
    std::string message;
};

// Standard output or standard error, written through stdio and checked: a
// full disk or a broken pipe behind it is a failure like any other file's.
class Console {
public:
    explicit Console(std::FILE* file)
        : file_(file)
    {
    }

    void print(std::string_view text)
    {
        if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() && error_ == 0)
            error_ = errno != 0 ? errno : EIO;
    }

    // Flushes and closes the stream; returns the error number of the first
    // write that failed, or 0.
    int close()
    {
        if (std::fflush(file_) != 0 && error_ == 0)
            error_ = errno != 0 ? errno : EIO;
        if (std::fclose(file_) != 0 && error_ == 0)
            error_ = errno != 0 ? errno : EIO;
        return error_;
    }

private:
    std::FILE* file_;
    int error_ = 0;
};

Console output(stdout);
Console errors(stderr);

// The one place where regconv catches: runs `step` and turns its failure
// into a message on standard error and an exit status.
int reported(const std::function<int()>& step)
{
    try {
        return step();
    } catch (const UsageError& error) {
        errors.print(error.message + std::string(kHelpHint) + "\n");
        return kUsageError;
    } catch (const std::exception& error) { // IoError, and the rare bad_alloc
        errors.print("regconv: " + std::string(error.what()) + "\n");
        return kFileError;
    }
}

// Of two exit statuses the one that says more is wrong: wrong usage, then a
// file error, then a broken numbering (which cuts the table short, and
// implies findings), then findings to act on, then success.
int worse(int a, int b)
{
    constexpr int kRank[] = {/*kConverted*/ 0, /*kFileError*/ 3, /*kUsageError*/ 4, /*kOutOfSequence*/ 2,
                             /*kWouldLose*/ 1};
    return kRank[a] >= kRank[b] ? a : b;
}

using Arguments = std::vector<std::string>;

void requireArgumentCount(const Arguments& arguments, std::size_t count, std::string_view command)
{
    if (arguments.size() != count)
        throw UsageError{"regconv " + std::string(command) + ": zła liczba argumentów, potrzeba "
                         + std::to_string(count)};
}

void requireFileName(const std::string& argument, std::string_view command)
{
    if (argument.empty())
        throw UsageError{"regconv " + std::string(command) + ": pusta nazwa pliku"};
}

// The name under which the file layer reaches standard input or output, for
// "-"; any other name as it stands.
std::string fileNameFor(const std::string& argument, const char* streamName)
{
    return argument == kStandardStream ? streamName : argument;
}

// Whether `target` is where standard output goes (/dev/stdout, say), so a
// summary printed there would land inside the table.
bool isStandardOutput(const std::string& target)
{
#ifdef _WIN32
    return target == kStandardOutputName;
#else
    struct stat targetInfo {};
    struct stat outputInfo {};
    return ::stat(target.c_str(), &targetInfo) == 0 && ::fstat(STDOUT_FILENO, &outputInfo) == 0
        && targetInfo.st_dev == outputInfo.st_dev && targetInfo.st_ino == outputInfo.st_ino;
#endif
}

// The words before the command.
struct Options {
    std::optional<std::string> report; // --raport=FILE
    bool tabSeparated = false;         // --tsv
};

constexpr std::string_view kReportOption = "--raport=";
constexpr std::string_view kTabSeparatedOption = "--tsv";

// Whether two names reach the same file: by the file itself where both
// exist (links followed), by their absolute form where one does not yet.
bool sameFile(const std::string& a, const std::string& b)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::equivalent(a, b, error))
        return true;
    const fs::path first = fs::weakly_canonical(fs::absolute(a, error), error);
    if (error)
        return false;
    const fs::path second = fs::weakly_canonical(fs::absolute(b, error), error);
    return !error && first == second;
}

// A report is the same bytes wherever it goes: Windows' standard output,
// which is in text mode and would write each LF as CR LF, is put in binary
// mode before the report's first byte (nothing else goes there after it).
void passReportBytesAsTheyAre()
{
#ifdef _WIN32
    static const bool binary = [] {
        std::fflush(stdout);
        return _setmode(_fileno(stdout), _O_BINARY) != -1; // -1: no standard output to set
    }();
    (void)binary;
#endif
}

// Standard output as the report's sink, through the same stdio stream as
// every other line regconv prints there; its failure shows when it is closed.
class ConsoleSink final : public ByteSink {
public:
    void write(const char* data, std::size_t size) override
    {
        passReportBytesAsTheyAre();
        output.print({data, size});
    }
};

// Throws away what a check would write as the target.
class NullSink final : public ByteSink {
public:
    void write(const char*, std::size_t) override {}
};

// The report file, which once a write failed fails every later one with the
// same error: what was lost with the failed write must not leave a gap in a
// report that later writes would make look whole.
class ReportFileSink final : public ByteSink {
public:
    explicit ReportFileSink(const std::string& path)
        : file_(path)
    {
    }

    void write(const char* data, std::size_t size) override
    {
        if (failure_)
            std::rethrow_exception(failure_);
        try {
            file_.write(data, size);
        } catch (const IoError&) {
            failure_ = std::current_exception();
            throw;
        }
    }

    void commit()
    {
        if (failure_)
            std::rethrow_exception(failure_);
        file_.commit();
    }

private:
    SafeOutputFile file_;
    std::exception_ptr failure_;
};

// The report of a conversion: a file written like a target (whole or not
// at all), or standard output for "-".
class ReportFile {
public:
    explicit ReportFile(const Options& options)
    {
        ByteSink* sink = &console_;
        if (*options.report != kStandardStream) {
            file_.emplace(*options.report);
            sink = &*file_;
        }
        findings_ = options.tabSeparated ? report::tabSeparatedReport(*sink) : report::textReport(*sink);
    }

    report::FindingSink& findings() { return *findings_; }

    void commit()
    {
        findings_->finish();
        if (file_)
            file_->commit();
    }

private:
    ConsoleSink console_;
    std::optional<ReportFileSink> file_;
    std::unique_ptr<report::FindingSink> findings_;
};

bool reportsToStandardOutput(const Options& options)
{
    return options.report && (*options.report == kStandardStream || isStandardOutput(*options.report));
}

// A report named like a file the conversion reads or writes would take
// its place.
void refuseReportNamed(const Options& options, const std::string& file, std::string_view what)
{
    if (options.report && *options.report != kStandardStream && file != kStandardStream
        && sameFile(*options.report, file))
        throw UsageError{"regconv: raport nie może być " + std::string(what) + " \"" + file + "\""};
}

int runPlu(const Options& options, const Arguments& arguments)
{
    requireArgumentCount(arguments, 2, "plu");
    for (const std::string& argument : arguments)
        requireFileName(argument, "plu");
    const std::string source = fileNameFor(arguments[0], kStandardInputName);
    const std::string target = fileNameFor(arguments[1], kStandardOutputName);
    const bool tableOnStandardOutput = isStandardOutput(target);
    if (tableOnStandardOutput && reportsToStandardOutput(options))
        throw UsageError{"regconv plu: raport i tabela nie mogą iść razem na standardowe wyjście"};
    refuseReportNamed(options, arguments[0], "plikiem źródłowym");
    refuseReportNamed(options, arguments[1], "plikiem docelowym");
    Console& summaryStream = tableOnStandardOutput || reportsToStandardOutput(options) ? errors : output;

    std::optional<ReportFile> reportFile;
    report::FindingSink* findings = nullptr;
    if (options.report) {
        reportFile.emplace(options);
        findings = &reportFile->findings();
        findings->beginFile(arguments[0]);
    }
    const plu::ConversionSummary summary = plu::convertPluFile(
        source, target, [](std::string_view message) { errors.print(std::string(message) + "\n"); }, findings);
    if (reportFile) {
        findings->endFile();
        reportFile->commit();
    }
    summaryStream.print("Zapisano artykułów: " + std::to_string(summary.articlesWritten)
                        + ", pominięto rekordów: " + std::to_string(summary.recordsSkipped) + "\n");
    if (!summary.stoppedOutOfSequence)
        return kConverted;
    const plu::SequenceBreak& at = summary.sequenceBreak;
    errors.print("regconv: numeracja przerwana w rekordzie o indeksie " + std::to_string(at.recordIndex)
                 + " (licząc od 0), od bajtu " + std::to_string(at.byteOffset()) + " pliku \"" + arguments[0]
                 + "\": numer " + std::to_string(at.number) + " po numerze " + std::to_string(at.previousNumber)
                 + "\n");
    return kOutOfSequence;
}

void requireSectionSource(const std::string& source)
{
    requireFileName(source, "ctx");
    if (source == kStandardStream)
        throw UsageError{"regconv ctx: \"-\" nie może być źródłem, bo plik docelowy powstaje obok źródła;"
                         " plik o nazwie \"-\" to ./-"};
}

int convertSectionFile(const std::string& source, Console& summaryStream, report::FindingSink* findings)
{
    requireSectionSource(source);
    if (findings)
        findings->beginFile(source);
    std::string targetFileName;
    const ctx::ConversionSummary summary = ctx::convertSectionFile(source, targetFileName, findings);
    if (findings)
        findings->endFile();
    summaryStream.print("Plik zapisano jako:    " + targetFileName + " (grup: " + std::to_string(summary.groups)
                        + ", kodów: " + std::to_string(summary.codes)
                        + ", kaucji: " + std::to_string(summary.deposits) + ")\n");
    return kConverted;
}

// Each source in turn; one that fails is reported and the rest still run.
// One report covers them all; it is put in place after the last one.
int runCtx(const Options& options, const Arguments& sources)
{
    if (sources.empty())
        throw UsageError{"regconv ctx: brak pliku źródłowego"};
    for (const std::string& source : sources) {
        refuseReportNamed(options, source, "plikiem źródłowym");
        refuseReportNamed(options, ctx::targetNameFor(source), "plikiem docelowym");
    }
    Console& summaryStream = reportsToStandardOutput(options) ? errors : output;
    std::optional<ReportFile> reportFile;
    if (options.report)
        reportFile.emplace(options);
    report::FindingSink* findings = reportFile ? &reportFile->findings() : nullptr;

    int status = kConverted;
    for (const std::string& source : sources)
        status = worse(status, reported([&] { return convertSectionFile(source, summaryStream, findings); }));
    if (reportFile)
        status = worse(status, reported([&] {
                           reportFile->commit();
                           return kConverted;
                       }));
    return status;
}

// One source checked: converted into nothing, with the report.
int checkSource(std::string_view kind, const std::string& argument, report::FindingSink& findings)
{
    requireFileName(argument, "sprawdz");
    const std::string name = fileNameFor(argument, kStandardInputName);
    const std::uint64_t before = findings.toActOn();
    findings.beginFile(argument);
    InputFile source(name);
    NullSink target;
    if (kind == "plu")
        plu::convertPluTable(source, target, {}, &findings);
    else
        ctx::convertSections(source, target, &findings);
    findings.endFile();
    source.close();
    // A broken numbering is one of the findings to act on, as is any loss.
    return findings.toActOn() > before ? kWouldLose : kConverted;
}

// What the conversions would not carry over, for each source in turn, as
// one report on standard output; no file is written.
int runCheck(const Options& options, const Arguments& words)
{
    if (options.report)
        throw UsageError{"regconv sprawdz: raport trafia na standardowe wyjście, --raport nie jest potrzebne"};
    if (words.empty() || (words[0] != "plu" && words[0] != "ctx"))
        throw UsageError{"regconv sprawdz: potrzeba rodzaju pliku, plu lub ctx"};
    if (words.size() < 2)
        throw UsageError{"regconv sprawdz " + words[0] + ": brak pliku źródłowego"};
    if (std::count(words.begin() + 1, words.end(), std::string(kStandardStream)) > 1)
        throw UsageError{"regconv sprawdz: \"-\" (standardowe wejście) można podać tylko raz"};

    ConsoleSink console;
    const std::unique_ptr<report::FindingSink> findings
        = options.tabSeparated ? report::tabSeparatedReport(console) : report::textReport(console);
    int status = kConverted;
    for (auto source = words.begin() + 1; source != words.end(); ++source)
        status = worse(status, reported([&] { return checkSource(words[0], *source, *findings); }));
    findings->finish();
    return status;
}

struct Command {
    std::string_view name;
    int (*run)(const Options&, const Arguments&);
};

constexpr Command kCommands[] = {
    {"plu", runPlu},
    {"ctx", runCtx},
    {"sprawdz", runCheck},
};

// The options, each one word, up to the first word that is none.
Options optionsFrom(const Arguments& words, std::size_t& used)
{
    Options options;
    for (used = 0; used < words.size() && words[used].starts_with("--"); ++used) {
        const std::string& word = words[used];
        if (word.starts_with(kReportOption)) {
            if (options.report)
                throw UsageError{"regconv: opcja --raport podana dwa razy"};
            options.report = word.substr(kReportOption.size());
            if (options.report->empty())
                throw UsageError{"regconv: pusta nazwa pliku raportu"};
        } else if (word == kTabSeparatedOption) {
            options.tabSeparated = true;
        } else {
            break; // --help, --version, or not known: a command's place
        }
    }
    return options;
}

int dispatch(const Arguments& words)
{
    std::size_t used = 0;
    const Options options = optionsFrom(words, used);
    if (used == words.size())
        throw UsageError{"regconv: brak polecenia"};
    const std::string& name = words[used];
    const bool hasOptions = used > 0;
    if (name == "--help" || name == "-h" || name == "--version") {
        if (hasOptions)
            throw UsageError{"regconv: " + name + " nie przyjmuje opcji"};
        output.print(name == "--version" ? std::string_view("regconv " CONVERTERS_VERSION "\n") : kUsage);
        return kConverted;
    }
    for (const Command& command : kCommands) {
        if (name != command.name)
            continue;
        if (options.tabSeparated && !options.report && name != "sprawdz")
            throw UsageError{"regconv: --tsv dotyczy raportu, a nie podano --raport"};
        return command.run(
            options, Arguments(std::next(words.begin(), static_cast<std::ptrdiff_t>(used) + 1), words.end()));
    }
    if (name.starts_with("--"))
        throw UsageError{"regconv: nieznana opcja \"" + name + "\""};
    throw UsageError{"regconv: nieznane polecenie \"" + name + "\""};
}

} // namespace

int main(int argc, char** argv)
{
    removeTemporaryFileOnInterrupt(); // Ctrl+C or kill leaves no half-written file
    int status = reported([&] { return dispatch(Arguments(argv + 1, argv + argc)); });
    status = worse(status, reported([] {
                       if (const int error = output.close())
                           throw IoError(error, FileOperation::Write, "standardowe wyjście");
                       return kConverted;
                   }));
    if (errors.close() != 0)
        status = worse(status, kFileError); // nowhere left to say so
    return status;
}
