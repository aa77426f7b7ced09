/*
 * Leading options are taken off the command line, the next word picks the command, and the words
 * after it go to that command's function, whose result dispatch() returns. optionsFrom() does the
 * first part and tells dispatch() through `used` where it stopped. A wrong call is thrown as
 * UsageError from wherever it is noticed; run() hands dispatch() to reported(), which turns the
 * exception into a message and an exit status.
 */
#include "dispatch.h"

#include "commands.h"
#include "outcome.h"
#include "shown_name.h"
#include "usage.h"

#include <cstddef>
#include <iterator>

namespace regconv {

namespace {

struct Command {
    std::string_view name;
    int (*run)(Terminal&, const Options&, const Arguments&);
};

constexpr Command kCommands[] = {
    {"plu", runPlu},
    {"ctx", runCtx},
    {"sprawdz", runCheck},
};

// The "=" belongs to the prefix, so a bare --raport matches no option here and dispatch() ends up
// refusing it as an unknown one.
constexpr std::string_view kReportOption = "--raport=";
constexpr std::string_view kTabSeparatedOption = "--tsv";
constexpr std::string_view kCodePageOption = "--kodowanie=";

std::string knownCodePageNames()
{
    std::string names;
    for (const report::CodePageName& known : report::kCodePageNames)
        names += (names.empty() ? "" : ", ") + std::string(known.name);
    return names;
}

// A word of the command line that a message quotes is shown as a file name
// is: it may hold anything, a terminal's control sequences too.
report::CodePage codePageOption(const std::string& word)
{
    const std::string name = word.substr(kCodePageOption.size());
    if (const std::optional<report::CodePage> page = report::codePageNamed(name))
        return *page;
    throw UsageError{"regconv: nieznane kodowanie \"" + shownFileName(name)
                     + "\"; znane: " + knownCodePageNames()};
}

// The options, each one word, up to the first word that is none.
Options optionsFrom(const Arguments& words, std::size_t& used)
{
    Options options;
    // `used` ends as the index of the first word that is no option: --tsv --raport=r.txt plu a b
    // leaves it at 2, on plu. A lone "-" does not start with "--", so it ends the loop too.
    for (used = 0; used < words.size() && words[used].starts_with("--"); ++used) {
        const std::string& word = words[used];
        if (word.starts_with(kReportOption)) {
            if (options.report)
                throw UsageError{"regconv: opcja --raport podana dwa razy"};
            options.report = word.substr(kReportOption.size());
            // A bare --raport= sets the option to an empty string, which would otherwise count as
            // a report being asked for.
            if (options.report->empty())
                throw UsageError{"regconv: pusta nazwa pliku raportu"};
        } else if (word.starts_with(kCodePageOption)) {
            if (options.codePage)
                throw UsageError{"regconv: opcja --kodowanie podana dwa razy"};
            options.codePage = codePageOption(word);
        } else if (word == kTabSeparatedOption) {
            if (options.tabSeparated)
                throw UsageError{"regconv: opcja --tsv podana dwa razy"};
            options.tabSeparated = true;
        } else {
            break; // --help, --version, or not known: a command's place
        }
    }
    return options;
}

} // namespace

int dispatch(Terminal& terminal, const Arguments& words)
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
        terminal.output.print(name == "--version" ? std::string_view("regconv " CONVERTERS_VERSION "\n") : kUsage);
        return kConverted;
    }
    for (const Command& command : kCommands) {
        if (name != command.name)
            continue;
        // sprawdz needs no --raport for these two options, since its report goes to standard
        // output anyway.
        if (options.tabSeparated && !options.report && name != "sprawdz")
            throw UsageError{"regconv: --tsv dotyczy raportu, a nie podano --raport"};
        if (options.codePage && !options.report && name != "sprawdz")
            throw UsageError{"regconv: --kodowanie dotyczy raportu, a nie podano --raport"};
        // Skips the options and the command itself: with `used` at 2 of five words, the command
        // gets those at 3 and 4. `used` is below words.size() here, so the range is at worst
        // empty.
        return command.run(
            terminal, options,
            Arguments(std::next(words.begin(), static_cast<std::ptrdiff_t>(used) + 1), words.end()));
    }
    if (name.starts_with("--"))
        throw UsageError{"regconv: nieznana opcja \"" + shownFileName(name) + "\""};
    throw UsageError{"regconv: nieznane polecenie \"" + shownFileName(name) + "\""};
}

int run(Terminal& terminal, const Arguments& words)
{
    return reported(terminal.errors, [&] { return dispatch(terminal, words); });
}

} // namespace regconv
