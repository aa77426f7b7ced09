// regconv's words: the options before the command, and the command they
// lead to.
#pragma once

#include "console.h"
#include "report/code_page.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace regconv {

using Arguments = std::vector<std::string>;

// The word that stands for standard input or output in place of a file name.
inline constexpr std::string_view kStandardStream = "-";

// The words before the command.
struct Options {
    std::optional<std::string> report; // --raport=FILE
    bool tabSeparated = false;         // --tsv
    // --kodowanie=NAZWA: the code page names are shown in; none: each
    // file's own, recognised from its names.
    std::optional<report::CodePage> codePage;
};

// Runs what `words` (the program's arguments) ask for and returns the exit
// status. Throws UsageError for a wrong call, IoError for a file that fails.
int dispatch(Terminal& terminal, const Arguments& words);

// dispatch() with its failure reported on the terminal's standard error:
// the whole of one run but for closing the two streams.
int run(Terminal& terminal, const Arguments& words);

} // namespace regconv
