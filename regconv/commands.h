// regconv's three commands, each given the words after its name.
#pragma once

#include "console.h"
#include "dispatch.h"

namespace regconv {

// plu SOURCE TARGET: one ORVA-R4 PLU database to an ORVA-R7 PLU table.
int runPlu(Terminal& terminal, const Options& options, const Arguments& arguments);

// ctx SOURCE...: Dorin-K61 section files to Dorin-K63 ones beside them.
int runCtx(Terminal& terminal, const Options& options, const Arguments& sources);

// sprawdz plu|ctx SOURCE...: the report alone, on standard output.
int runCheck(Terminal& terminal, const Options& options, const Arguments& words);

} // namespace regconv
