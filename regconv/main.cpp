// regconv: the converters for scripts and batch work.
//
//   regconv plu SOURCE TARGET   ORVA-R4 PLU database -> ORVA-R7 PLU table
//   regconv ctx SOURCE          Dorin-K61 section file -> Dorin-K63 section
//                               file next to it, named ..._K63.ctx
//   regconv --help
//
// Exit status: 0 converted, 1 file error, 2 wrong usage, 3 PLU file out of
// sequence (the table is written up to the record that broke it).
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
      jest zastępowany dopiero po zapisaniu całej tabeli.
  regconv ctx ŹRÓDŁO
      Przenosi plik sekcji kasy Dorin-K61 (.ctx) do pliku sekcji kasy
      Dorin-K63. Plik docelowy powstaje obok pliku ŹRÓDŁO, pod jego nazwą
      bez czterech ostatnich znaków, z dopiskiem "_K63.ctx" (sklep.ctx ->
      sklep_K63.ctx). Istniejący plik o tej nazwie jest zastępowany
      dopiero po zapisaniu całości.
  regconv --help
      Wyświetla ten opis.

Kod wyjścia: 0 - konwersja zakończona, 1 - błąd pliku, 2 - złe wywołanie,
3 - numeracja rekordów w pliku ORVA-R4 jest przerwana (tabela zawiera
wiersze do rekordu, na którym przerwano).
)";

struct UsageError {
    std::string message;
};

// Standard output or standard error, written through stdio and checked: a
// full disk or a broken pipe behind it is a failure like any other file's.
class Console {
public:
    Console(std::FILE* file, const char* name) : file_(file), name_(name) {}

    void print(std::string_view text)
    {
        if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() && error_ == 0)
            error_ = errno != 0 ? errno : EIO;
    }

    // Flushes and closes the stream; throws IoError when any write failed.
    void close()
    {
        if (std::fflush(file_) != 0 && error_ == 0)
            error_ = errno != 0 ? errno : EIO;
        if (std::fclose(file_) != 0 && error_ == 0)
            error_ = errno != 0 ? errno : EIO;
        if (error_ != 0)
            throw IoError(error_, FileOperation::Write, name_);
    }

private:
    std::FILE* file_;
    const char* name_;
    int error_ = 0;
};

Console output(stdout, "standardowe wyjście");
Console errors(stderr, "standardowe wyjście błędów");

using Arguments = std::vector<std::string>;

void requireArguments(const Arguments& arguments, std::size_t count, std::string_view command)
{
    if (arguments.size() != count)
        throw UsageError{"regconv " + std::string(command) + ": zła liczba argumentów"};
    for (const std::string& argument : arguments)
        if (argument.empty())
            throw UsageError{"regconv " + std::string(command) + ": pusta nazwa pliku"};
}

// Whether `target` is where standard output goes (/dev/stdout, say), so a
// summary printed there would land inside the table.
bool isStandardOutput(const std::string& target)
{
#ifdef _WIN32
    (void)target;
    return false;
#else
    struct stat targetInfo {};
    struct stat outputInfo {};
    return ::stat(target.c_str(), &targetInfo) == 0 && ::fstat(STDOUT_FILENO, &outputInfo) == 0
        && targetInfo.st_dev == outputInfo.st_dev && targetInfo.st_ino == outputInfo.st_ino;
#endif
}

int runPlu(const Arguments& arguments)
{
    requireArguments(arguments, 2, "plu");
    Console& summaryStream = isStandardOutput(arguments[1]) ? errors : output;
    const plu::ConversionSummary summary = plu::convertPluFile(
        arguments[0], arguments[1], [](std::string_view message) { errors.print(std::string(message) + "\n"); });
    summaryStream.print("Zapisano artykułów: " + std::to_string(summary.articlesWritten)
                        + ", pominięto rekordów: " + std::to_string(summary.recordsSkipped) + "\n");
    return summary.stoppedOutOfSequence ? kOutOfSequence : kConverted;
}

int runCtx(const Arguments& arguments)
{
    requireArguments(arguments, 1, "ctx");
    std::string targetFileName;
    const ctx::ConversionSummary summary = ctx::convertSectionFile(arguments[0], targetFileName);
    output.print("Plik zapisano jako:    " + targetFileName + "\nZapisano grup: " + std::to_string(summary.groups)
                 + ", kodów: " + std::to_string(summary.codes) + ", kaucji: " + std::to_string(summary.deposits)
                 + "\n");
    return kConverted;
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
    for (const Command& command : kCommands)
        if (words[0] == command.name)
            return command.run(Arguments(words.begin() + 1, words.end()));
    throw UsageError{"regconv: nieznane polecenie \"" + words[0] + "\""};
}

// The one place where regconv catches: runs `step` and turns its failure
// into a message on standard error and an exit status.
int reported(const std::function<int()>& step)
{
    try {
        return step();
    } catch (const UsageError& error) {
        errors.print(error.message + "\n\n" + std::string(kUsage));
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

} // namespace

int main(int argc, char** argv)
{
    removeTemporaryFileOnInterrupt(); // Ctrl+C or kill leaves no half-written file
    int status = reported([&] { return dispatch(Arguments(argv + 1, argv + argc)); });
    status = worse(status, reported([] {
                       output.close();
                       return kConverted;
                   }));
    try {
        errors.close();
    } catch (const IoError&) {
        status = worse(status, kFileError); // nowhere left to say so
    }
    return status;
}
