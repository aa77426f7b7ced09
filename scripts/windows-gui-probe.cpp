// Reads a window of another program the way the system sees it, for the
// drive of the window programs under Wine (scripts/windows-gui-check.sh):
//
//   probe window CAPTION     LEFT TOP CLIENT_WIDTH CLIENT_HEIGHT enabled|disabled
//   probe children CAPTION   CLASS ID X Y WIDTH HEIGHT shown|hidden icon|-
//                            TEXT per child control (position in the
//                            window's client area; "icon" when it shows one;
//                            CR and LF in the text written as \r and \n)
//   probe text CAPTION CLASS the text of the first child of that class, as is
//   probe caret CAPTION CLASS
//                            START END FIRST_LINE of the first edit child of
//                            that class: the selection and the first line
//                            in sight
//   probe origin CAPTION     X Y: the client area's top left corner on the
//                            screen
//   probe focus CAPTION      the class of the control in that window that has
//                            the keyboard focus; exit status 1 when none has
//   probe menu CAPTION       the state of each command of the window's menu
//                            bar, enabled|grayed, on one line; exit status 3
//                            when the menu cannot be read from another
//                            process (Wine)
//   probe command CAPTION ID sends the window the menu command ID as an
//                            accessibility action on a menu item does, and
//                            waits for the window to handle it; exit status
//                            3 when it does not return within 20 s (the
//                            command opened a modal window)
//   probe accessible CAPTION [CLASS ID]
//                            the accessible name and, on a second line, the
//                            description of the child control of that class
//                            and ID (without them: of the window itself), as
//                            a screen reader gets them
//   probe annotations        exit status 0 when the system's accessibility
//                            layer reports names set by dynamic annotation,
//                            3 when it does not (so names read back would
//                            say nothing about the program)
//
// CAPTION is the exact caption of a visible top-level window; exit status 1
// when there is none, 2 on wrong use. Everything is printed as UTF-8.
#include <windows.h>

#include <initguid.h>

#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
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

HWND firstChild(HWND window, const std::wstring& wantedClass)
{
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (lstrcmpiW(className(child).c_str(), wantedClass.c_str()) == 0)
            return child;
    return nullptr;
}

int printText(HWND window, const std::wstring& wantedClass)
{
    const HWND box = firstChild(window, wantedClass);
    if (!box)
        return 1;
    const std::string text = utf8(textOf(box));
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

int printCaret(HWND window, const std::wstring& wantedClass)
{
    const HWND box = firstChild(window, wantedClass);
    if (!box)
        return 1;
    // With no addresses given, the selection comes back packed in the result,
    // which crosses the process boundary.
    const auto selection = static_cast<DWORD>(SendMessageW(box, EM_GETSEL, 0, 0));
    std::printf("%u %u %ld\n", LOWORD(selection), HIWORD(selection),
                static_cast<long>(SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0)));
    return 0;
}

int printOrigin(HWND window)
{
    POINT origin{};
    ClientToScreen(window, &origin);
    std::printf("%ld %ld\n", origin.x, origin.y);
    return 0;
}

int printMenu(HWND window)
{
    const HMENU menu = GetMenu(window);
    const int count = GetMenuItemCount(menu);
    if (count <= 0)
        return 3;
    for (int index = 0; index < count; ++index) {
        const UINT state = GetMenuState(menu, static_cast<UINT>(index), MF_BYPOSITION);
        std::printf("%s%s", index ? " " : "", state & (MF_GRAYED | MF_DISABLED) ? "grayed" : "enabled");
    }
    std::printf("\n");
    return 0;
}

int sendCommand(HWND window, long id)
{
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_COMMAND, static_cast<WPARAM>(id), 0, SMTO_NORMAL, 20000, &result) ? 0
                                                                                                            : 3;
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

// A BSTR the caller owns; empty when there is none.
std::wstring taken(BSTR text)
{
    std::wstring result = text ? std::wstring(text, SysStringLen(text)) : std::wstring();
    SysFreeString(text);
    return result;
}

struct AccessibleTexts {
    std::wstring name;
    std::wstring description;
};

AccessibleTexts accessibleTexts(HWND control)
{
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&accessible))))
        return {};
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    BSTR description = nullptr;
    accessible->get_accName(self, &name);
    accessible->get_accDescription(self, &description);
    accessible->Release();
    return {taken(name), taken(description)};
}

int printAccessibleTexts(HWND control)
{
    const AccessibleTexts texts = accessibleTexts(control);
    std::printf("%s\n%s\n", utf8(texts.name).c_str(), utf8(texts.description).c_str());
    return 0;
}

int printAccessible(HWND window, const std::wstring& wantedClass, long id)
{
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (lstrcmpiW(className(child).c_str(), wantedClass.c_str()) == 0 && GetDlgCtrlID(child) == id)
            return printAccessibleTexts(child);
    }
    return 1;
}

// Annotates a label of the probe's own and reads its name back.
int checkAnnotations()
{
    const HWND label = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
    IAccPropServices* services = nullptr;
    bool kept = false;
    if (SUCCEEDED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                   reinterpret_cast<void**>(&services)))) {
        kept = SUCCEEDED(services->SetHwndPropStr(label, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                                  PROPID_ACC_NAME, L"annotated"))
            && accessibleTexts(label).name == L"annotated";
        services->ClearHwndProps(label, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &PROPID_ACC_NAME, 1);
        services->Release();
    }
    DestroyWindow(label);
    return kept ? 0 : 3;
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
    // Texts go out as they are: no CR added before each LF.
    _setmode(_fileno(stdout), _O_BINARY);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (argc == 2 && argv[1] == std::wstring(L"annotations"))
        return checkAnnotations();
    if (argc < 3)
        return 2;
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
    if (command == L"menu")
        return printMenu(window);
    if (command == L"command" && argc == 4)
        return sendCommand(window, std::wcstol(argv[3], nullptr, 10));
    if (command == L"origin")
        return printOrigin(window);
    if (command == L"caret" && argc == 4)
        return printCaret(window, argv[3]);
    if (command == L"text" && argc == 4)
        return printText(window, argv[3]);
    if (command == L"accessible" && argc == 3)
        return printAccessibleTexts(window);
    if (command == L"accessible" && argc == 5)
        return printAccessible(window, argv[3], std::wcstol(argv[4], nullptr, 10));
    return 2;
}
