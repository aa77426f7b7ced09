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
#include "console.h"
#include "dispatch.h"
#include "files.h"
#include "io_error.h"
#include "outcome.h"

#include <cstdio>

int main(int argc, char** argv)
{
    using namespace regconv;
    removeTemporaryFileOnInterrupt(); // Ctrl+C, kill, a closed terminal or pipe leave no half-written file
    Console output(stdout);
    Console errors(stderr);
    Terminal terminal{output, errors};
    int status = run(terminal, Arguments(argv + 1, argv + argc));
    status = worse(status, reported(errors, [&] {
                       if (const int error = output.close())
                           throw IoError(error, FileOperation::Write, "standardowe wyjście");
                       return kConverted;
                   }));
    if (errors.close() != 0)
        status = worse(status, kFileError); // nowhere left to say so
    return status;
}
