#include "boxes.h"

#include "accessibility.h"
#include "text.h"
#include "window_port.h"

namespace win32 {

namespace {

// The box's icon: the one static control of the box that shows an icon.
HWND iconOf(HWND box)
{
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[16] = {};
        GetClassNameW(child, className, 16);
        if (lstrcmpiW(className, L"Static") == 0 && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            return child;
    }
    return nullptr;
}

// The error box's owner while MessageBoxW shows it; the hook below looks for
// the box among the windows of this thread by it.
HWND errorBoxOwner = nullptr;

bool isErrorBox(HWND window)
{
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    return lstrcmpW(className, L"#32770") == 0 && GetWindow(window, GW_OWNER) == errorBoxOwner;
}

// MessageBoxW gives its box the error icon, sound and role, but nothing a
// screen reader can read out as "error" beside the caption (the
// application's title) and the message. As on Linux, the box is described
// as "Błąd" and its icon, which has no name of its own, is named so. The
// annotations are set once the box exists and dropped as it goes.
LRESULT CALLBACK annotateErrorBox(int code, WPARAM wParam, LPARAM lParam)
{
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the hook is handed the window's handle in wParam
    HWND window = reinterpret_cast<HWND>(wParam);
    if ((code == HCBT_ACTIVATE || code == HCBT_DESTROYWND) && isErrorBox(window)) {
        HWND icon = iconOf(window);
        if (code == HCBT_ACTIVATE) {
            setAccessibleDescription(window, window::kErrorBoxDescription);
            if (icon)
                setAccessibleName(icon, window::kErrorBoxDescription);
        } else {
            clearAnnotations(window);
            if (icon)
                clearAnnotations(icon);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

void showMessage(HWND owner, std::string_view title, std::string_view text)
{
    MessageBoxW(owner, wide(text).c_str(), wide(title).c_str(), MB_OK);
}

bool askToGoOn(HWND owner, std::string_view title, std::string_view message)
{
    errorBoxOwner = owner;
    HHOOK hook = SetWindowsHookExW(WH_CBT, annotateErrorBox, nullptr, GetCurrentThreadId());
    const int answer = MessageBoxW(owner, wide(message).c_str(), wide(title).c_str(),
                                   MB_OKCANCEL | MB_ICONERROR | MB_DEFBUTTON1);
    if (hook)
        UnhookWindowsHookEx(hook);
    errorBoxOwner = nullptr;
    return answer == IDOK;
}

} // namespace win32
