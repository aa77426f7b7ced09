// How a run of regconv ends: its exit status, and the one place where a
// failure becomes a message and a status.
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace regconv {

class Console;

enum ExitStatus { kConverted = 0, kFileError = 1, kUsageError = 2, kOutOfSequence = 3, kWouldLose = 4 };

// A wrong call of regconv: its message, to which the hint at --help is added.
struct UsageError {
    std::string message;
};

// Of two exit statuses the one that says more is wrong: wrong usage, then a
// file error, then a broken numbering (which cuts the table short, and
// implies findings), then findings to act on, then success.
int worse(int a, int b);

// The one place where regconv catches: runs `step` and turns its failure
// into a message on `errors` and an exit status, having first told
// `alsoTell` of it (a report that names the failed file).
int reported(Console& errors, const std::function<int()>& step,
             const std::function<void(const std::exception&)>& alsoTell = {});

} // namespace regconv
