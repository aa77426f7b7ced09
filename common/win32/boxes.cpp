#include "boxes.h"

#include "text.h"

namespace win32 {

void showMessage(HWND owner, std::string_view title, std::string_view text)
{
    MessageBoxW(owner, wide(text).c_str(), wide(title).c_str(), MB_OK);
}

bool askToGoOn(HWND owner, std::string_view title, std::string_view message)
{
    return MessageBoxW(owner, wide(message).c_str(), wide(title).c_str(),
                       MB_OKCANCEL | MB_ICONERROR | MB_DEFBUTTON1)
        == IDOK;
}

} // namespace win32
