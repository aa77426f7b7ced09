#include "okno_pomocy.h"

#include "accessibility.h"
#include "text.h"
#include "plu_window.h"

#include <string>

namespace plu {

namespace {

std::string helpText()
{
    std::string text;
    for (const std::string_view line : kHelpLines) {
        if (!text.empty())
            text += "\r\n";
        text += line;
    }
    return text;
}

} // namespace

TForm2::TForm2(HWND owner)
    : owner_(owner)
{
    create(kHelpWindow.caption, kHelpWindow.position, kHelpWindow.clientWidth, kHelpWindow.clientHeight, owner);
    // Long lines wrap at the box's edge (no ES_AUTOHSCROLL); no scroll bars.
    Memo1 = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", win32::wide(helpText()).c_str(),
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 0,
                            0, 0, 0, handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    // An edit box has no caption of its own to be named by.
    win32::setAccessibleName(Memo1, kHelpWindow.memoName);
    layOut();
}

void TForm2::layOut()
{
    SendMessageW(Memo1, WM_SETFONT, reinterpret_cast<WPARAM>(font()), TRUE);
    SetWindowPos(Memo1, nullptr, scaled(kHelpWindow.memoPosition.x), scaled(kHelpWindow.memoPosition.y),
                 scaled(kHelpWindow.memoWidth), scaled(kHelpWindow.memoHeight), SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm2::ShowModal()
{
    ShowWindow(handle(), SW_SHOW);
    EnableWindow(owner_, FALSE);
    MSG message{};
    while (IsWindowVisible(handle())) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            // The program is ending: leave the quit request to the main loop.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (got < 0)
            break;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    EnableWindow(owner_, TRUE);
}

LRESULT TForm2::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        // The owner is enabled before the window hides, so that the system
        // gives it the focus rather than another program's window.
        EnableWindow(owner_, TRUE);
        ShowWindow(handle(), SW_HIDE);
        return 0;
    case WM_SETFOCUS: SetFocus(Memo1); return 0;
    case WM_DESTROY: win32::clearAnnotations(Memo1); break;
    }
    return Frame::handleMessage(message, wParam, lParam);
}

} // namespace plu
