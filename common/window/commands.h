// How every menu command of both programs runs: whatever escapes it ends
// the command there, the error box shows a Polish message, and Cancel in the
// box ends the program with exit code 0.
#pragma once

#include "window_port.h"

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace window {

// A direct command of the menu bar (no submenu). `name` identifies it for
// tests and tools; `caption` is shown exactly as it stands.
template <typename Logic>
struct MenuCommand {
    std::string_view name;
    std::string_view caption;
    void (Logic::*handler)();
};

void runCommand(Port& port, const std::function<void()>& command);

// The text of the error box for a failure that escaped a command. A file
// error already says, in Polish, what failed on which file.
std::string failureMessage(const std::exception_ptr& failure);

} // namespace window
