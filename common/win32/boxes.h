// The two modal boxes of the window programs, owned by the main window so
// that it takes no input while one is shown.
#pragma once

#include <windows.h>

#include <string_view>

namespace win32 {

// The message box: the text, one OK button, no icon.
void showMessage(HWND owner, std::string_view title, std::string_view text);

// The error box: error icon, the message, OK (the default) and Cancel; a
// screen reader is told it is an error ("Błąd"). True for OK; Esc and the
// close box answer Cancel.
bool askToGoOn(HWND owner, std::string_view title, std::string_view message);

} // namespace win32
