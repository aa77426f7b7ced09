// What a window program is given when it starts: the words of its command
// line, and "--version", answered before any window exists.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win32 {

// The command line without the program's name, split as the system splits
// it, in UTF-8.
std::vector<std::string> commandLineArguments();

// When the command line is "--version": writes "PROGRAM VERSION" to the
// standard output (or to the console the program was started from, which a
// window program is not attached to) and gives the exit code, 0 when the line
// was written; the program then ends before any window exists.
std::optional<int> answerVersionRequest(std::string_view program);

} // namespace win32
