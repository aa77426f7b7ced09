// regconv: the converters for scripts and batch work.
//
//   regconv plu SOURCE TARGET   ORVA-R4 PLU database -> ORVA-R7 PLU table;
//                               "-" reads standard input / writes standard output
//   regconv ctx SOURCE...       Dorin-K61 section files -> Dorin-K63 section
//                               files next to them, named ..._K63.ctx
//   regconv --help | --version
//
// Exit status: 0 converted, 1 file error, 2 wrong usage, 3 PLU file out of
// sequence (the table is written up to the record that broke it). Of several
// section files the worst outcome counts.
#include "files.h"
#include "io_error.h"
#include "plu_table.h"
#include "section_file.h"

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

enum ExitStatus { kConverted = 0, kFileError = 1, kUsageError = 2, kOutOfSequence = 3 };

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
  regconv --help
      Wyświetla ten opis.
  regconv --version
      Wyświetla nazwę i wersję programu.

Plik o nazwie "-" podaje się jako ./-.

Kod wyjścia: 0 - konwersja zakończona, 1 - błąd pliku, 2 - złe wywołanie,
3 - numeracja rekordów w pliku ORVA-R4 jest przerwana (tabela zawiera
wiersze do rekordu, na którym przerwano). Przy kilku plikach liczy się
najgorszy wynik: 2 przed 1 przed 0.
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
// file error, then a broken numbering, then success.
int worse(int a, int b)
{
    constexpr int kRank[] = {/*kConverted*/ 0, /*kFileError*/ 2, /*kUsageError*/ 3, /*kOutOfSequence*/ 1};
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

int runPlu(const Arguments& arguments)
{
    requireArgumentCount(arguments, 2, "plu");
    for (const std::string& argument : arguments)
        requireFileName(argument, "plu");
    const std::string source = fileNameFor(arguments[0], kStandardInputName);
    const std::string target = fileNameFor(arguments[1], kStandardOutputName);
    Console& summaryStream = isStandardOutput(target) ? errors : output;
    const plu::ConversionSummary summary = plu::convertPluFile(
        source, target, [](std::string_view message) { errors.print(std::string(message) + "\n"); });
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

int convertSectionFile(const std::string& source)
{
    requireFileName(source, "ctx");
    if (source == kStandardStream)
        throw UsageError{"regconv ctx: \"-\" nie może być źródłem, bo plik docelowy powstaje obok źródła;"
                         " plik o nazwie \"-\" to ./-"};
    std::string targetFileName;
    const ctx::ConversionSummary summary = ctx::convertSectionFile(source, targetFileName);
    output.print("Plik zapisano jako:    " + targetFileName + " (grup: " + std::to_string(summary.groups)
                 + ", kodów: " + std::to_string(summary.codes) + ", kaucji: " + std::to_string(summary.deposits)
                 + ")\n");
    return kConverted;
}

// Each source in turn; one that fails is reported and the rest still run.
int runCtx(const Arguments& sources)
{
    if (sources.empty())
        throw UsageError{"regconv ctx: brak pliku źródłowego"};
    int status = kConverted;
    for (const std::string& source : sources)
        status = worse(status, reported([&] { return convertSectionFile(source); }));
    return status;
}

struct Command {
    std::string_view name;
    int (*run)(const Arguments&);
};

constexpr Command kCommands[] = {
    {"plu", runPlu},
    {"ctx", runCtx},
};

int dispatch(const Arguments& words)
{
    if (words.empty())
        throw UsageError{"regconv: brak polecenia"};
    if (words[0] == "--help" || words[0] == "-h") {
        output.print(kUsage);
        return kConverted;
    }
    if (words[0] == "--version") {
        output.print("regconv " CONVERTERS_VERSION "\n");
        return kConverted;
    }
    for (const Command& command : kCommands)
        if (words[0] == command.name)
            return command.run(Arguments(words.begin() + 1, words.end()));
    throw UsageError{"regconv: nieznane polecenie \"" + words[0] + "\""};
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
