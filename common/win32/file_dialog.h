// The system's open and save dialogs, driven by the settings the window
// logic keeps for each dialog.
#pragma once

#include "window_port.h"

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace win32 {

// Shows the dialog modally over `owner`: the full path the user confirmed
// (UTF-8), or nothing when the dialog was cancelled or closed. Throws
// std::runtime_error when the system could not show the dialog at all.
std::optional<std::string> chooseFile(HWND owner, const window::FileDialog& settings);

// "text|pattern|text|pattern" as the dialogs take it: each part ended by a
// NUL and the whole list by a second one.
std::wstring filterList(std::string_view filter);

} // namespace win32
