// How a file name is shown to a person: in a report, on standard output and
// standard error, and in a window's error box. A name comes from the user or
// the file system and may hold anything; shown raw, a control character
// could move the cursor, recolour or clear a terminal, a bidirectional
// control could make the name read in another order, and a byte that is no
// UTF-8 would make a report in UTF-8 invalid. Standard library only.
#pragma once

#include <string>
#include <string_view>

// `name` with every letter of its UTF-8 as it is, and as "\xNN", one for
// each byte: the control characters (U+0000-U+001F, U+007F, U+0080-U+009F),
// the bidirectional controls (U+061C, U+200E, U+200F, U+202A-U+202E,
// U+2066-U+2069) and every byte that is not part of valid UTF-8. The
// backslash, which starts such an escape, is "\x5C" too, except on Windows,
// where it separates folders and a person expects to see it as it is.
std::string shownFileName(std::string_view name);

// A message of the program's own, which may quote names already shown by
// shownFileName: the same rule, but a backslash stays as it is, since every
// one that came from a name is escaped already.
std::string shownMessage(std::string_view message);
