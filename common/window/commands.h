// How every menu command of both programs runs: whatever escapes it ends
// the command there, the error box shows a Polish message, and Cancel in the
// box ends the program with exit code 0.
#pragma once

#include "window_port.h"

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace window {

// A direct command of the menu bar (no submenu). `name` identifies it for
// tests and tools; `caption` is shown exactly as it stands; Alt with
// `mnemonic` (one of the caption's own letters) runs it from the keyboard.
template <typename Logic>
struct MenuCommand {
    std::string_view name;
    std::string_view caption;
    char mnemonic = 0;
    void (Logic::*handler)();
};

// The caption with the toolkits' mnemonic marker ('&') before the mnemonic's
// first occurrence: "&otwórz".
std::string markedCaption(std::string_view caption, char mnemonic);

void runCommand(Port& port, const std::function<void()>& command);

// Sets a label to the news a command has for the user (the source chosen,
// the file being converted, the file written, that nothing was chosen) and
// gives it the keyboard focus, so that a screen reader says it.
void showNews(Port& port, Label label, std::string_view text);

// What the program was asked to open when it started or when files were
// dropped on its main window: nothing, one file, or something it cannot
// take (more than one file, an option), which it tells in a message box.
struct OpenRequest {
    enum class Kind { Nothing, File, Refused };
    Kind kind = Kind::Nothing;
    std::string file;    // Kind::File
    std::string message; // Kind::Refused
};

// The program's command line without its name: one file, or nothing.
// "--version" is answered before any window exists (isVersionRequest).
OpenRequest startRequest(const std::vector<std::string>& arguments);
// Files dropped on the main window: exactly one is taken.
OpenRequest dropRequest(const std::vector<std::string>& files);

// Hands a requested file to `take` as a command (failures reach the error
// box), or shows why the request is refused.
void open(Port& port, const OpenRequest& request, const std::function<void(const std::string& file)>& take);

bool isVersionRequest(const std::vector<std::string>& arguments);
// "plu_converter 1.2.0": the program and the version set in CMakeLists.txt
std::string versionText(std::string_view program);

// The text of the error box for a failure that escaped a command. A file
// error already says, in Polish, what failed on which file.
std::string failureMessage(const std::exception_ptr& failure);

} // namespace window
