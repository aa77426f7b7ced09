// A menu bar of direct commands, as both kinds of window have it: each
// command is known by its index among the captions.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace win32 {

// `captions` carry '&' before the letter Alt runs them with.
HMENU menuBar(const std::vector<std::string>& captions);

// The identifier the command at `index` is sent with in WM_COMMAND.
UINT commandIdentifier(std::size_t index);

// The index of the menu command a WM_COMMAND carries, among `count`; nothing
// when it carries none (a control's notification, an accelerator).
std::optional<std::size_t> chosenCommand(WPARAM wParam, LPARAM lParam, std::size_t count);

} // namespace win32
