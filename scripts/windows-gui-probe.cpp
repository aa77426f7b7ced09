// Reads a window of another program the way the system sees it, for the
// drive of the window programs under Wine (scripts/windows-gui-check.sh):
//
//   probe window CAPTION     LEFT TOP CLIENT_WIDTH CLIENT_HEIGHT enabled|disabled
//   probe children CAPTION   CLASS ID X Y WIDTH HEIGHT shown|hidden icon|-
//                            TEXT per child control (position in the
//                            window's client area; "icon" when it shows one;
//                            CR and LF in the text written as \r and \n)
//   probe text CAPTION CLASS the text of the first child of that class, as is
//   probe focus CAPTION      the class of the control in that window that has
//                            the keyboard focus; exit status 1 when none has
//
// CAPTION is the exact caption of a visible top-level window; exit status 1
// when there is none, 2 on wrong use. Everything is printed as UTF-8.
#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>

namespace {

std::string utf8(const std::wstring& text)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string result(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), length, nullptr,
                        nullptr);
    return result;
}

std::wstring textOf(HWND window)
{
    // WM_GETTEXT rather than GetWindowText: it reaches controls of another
    // process too.
    const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::string escaped(const std::string& text)
{
    std::string result;
    for (const char character : text) {
        if (character == '\r')
            result += "\\r";
        else if (character == '\n')
            result += "\\n";
        else
            result += character;
    }
    return result;
}

std::wstring className(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

int describeWindow(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    RECT outer{};
    GetWindowRect(window, &outer);
    std::printf("%ld %ld %ld %ld %s\n", outer.left, outer.top, client.right, client.bottom,
                IsWindowEnabled(window) ? "enabled" : "disabled");
    return 0;
}

int listChildren(HWND window)
{
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect{};
        GetWindowRect(child, &rect);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
        const bool icon = SendMessageW(child, STM_GETICON, 0, 0) != 0;
        std::printf("%s %ld %ld %ld %ld %ld %s %s %s\n", utf8(className(child)).c_str(),
                    static_cast<long>(GetDlgCtrlID(child)), rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, IsWindowVisible(child) ? "shown" : "hidden", icon ? "icon" : "-",
                    escaped(utf8(textOf(child))).c_str());
    }
    return 0;
}

int printText(HWND window, const std::wstring& wantedClass)
{
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (lstrcmpiW(className(child).c_str(), wantedClass.c_str()) == 0) {
            const std::string text = utf8(textOf(child));
            std::fwrite(text.data(), 1, text.size(), stdout);
            return 0;
        }
    }
    return 1;
}

int printFocus(HWND window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) || !info.hwndFocus
        || GetAncestor(info.hwndFocus, GA_ROOT) != window)
        return 1;
    std::printf("%s\n", utf8(className(info.hwndFocus)).c_str());
    return 0;
}

HWND visibleWindow(const wchar_t* caption)
{
    for (HWND window = FindWindowExW(nullptr, nullptr, nullptr, caption); window;
         window = FindWindowExW(nullptr, window, nullptr, caption))
        if (IsWindowVisible(window))
            return window;
    return nullptr;
}

} // namespace

int wmain(int argc, wchar_t* argv[])
{
    if (argc < 3)
        return 2;
    // Texts go out as they are: no CR added before each LF.
    _setmode(_fileno(stdout), _O_BINARY);
    const std::wstring command = argv[1];
    const HWND window = visibleWindow(argv[2]);
    if (!window)
        return 1;
    if (command == L"window")
        return describeWindow(window);
    if (command == L"children")
        return listChildren(window);
    if (command == L"focus")
        return printFocus(window);
    if (command == L"text" && argc == 4)
        return printText(window, argv[3]);
    return 2;
}
