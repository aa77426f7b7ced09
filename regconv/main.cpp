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

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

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

using Arguments = std::vector<std::string>;

void requireArguments(const Arguments& arguments, std::size_t count, std::string_view command)
{
    if (arguments.size() != count)
        throw UsageError{"regconv " + std::string(command) + ": zła liczba argumentów"};
    for (const std::string& argument : arguments)
        if (argument.empty())
            throw UsageError{"regconv " + std::string(command) + ": pusta nazwa pliku"};
}

int runPlu(const Arguments& arguments)
{
    requireArguments(arguments, 2, "plu");
    const plu::ConversionSummary summary = plu::convertPluFile(
        arguments[0], arguments[1], [](std::string_view message) { std::cerr << message << '\n'; });
    std::cout << "Zapisano artykułów: " << summary.articlesWritten
              << ", pominięto rekordów: " << summary.recordsSkipped << '\n';
    return summary.stoppedOutOfSequence ? kOutOfSequence : kConverted;
}

int runCtx(const Arguments& arguments)
{
    requireArguments(arguments, 1, "ctx");
    std::string targetFileName;
    const ctx::ConversionSummary summary = ctx::convertSectionFile(arguments[0], targetFileName);
    std::cout << "Plik zapisano jako:    " << targetFileName << '\n'
              << "Zapisano grup: " << summary.groups << ", kodów: " << summary.codes
              << ", kaucji: " << summary.deposits << '\n';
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
        std::cout << kUsage;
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
    try {
        return dispatch(Arguments(argv + 1, argv + argc));
    } catch (const UsageError& error) {
        std::cerr << error.message << "\n\n" << kUsage;
        return kUsageError;
    } catch (const IoError& error) {
        std::cerr << "regconv: " << error.what() << '\n';
        return kFileError;
    } catch (const std::exception& error) {
        std::cerr << "regconv: " << error.what() << '\n';
        return kFileError;
    }
}
