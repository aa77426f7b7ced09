#include "report_window.h"

#include "accessibility.h"
#include "menu_bar.h"
#include "report_command.h"
#include "text.h"

#include <utility>

namespace win32 {

namespace {

// The edit control breaks lines at CR LF only.
std::wstring withCarriageReturns(std::string_view text)
{
    const std::wstring lines = wide(text);
    std::wstring result;
    result.reserve(lines.size() + lines.size() / 16);
    for (const wchar_t character : lines) {
        if (character == L'\n')
            result += L'\r';
        result += character;
    }
    return result;
}

} // namespace

ReportWindow::ReportWindow(HWND owner, const std::vector<std::string>& menuCaptions,
                           std::function<void(std::size_t)> commandChosen)
    : owner_(owner)
    , commandCount_(menuCaptions.size())
    , commandChosen_(std::move(commandChosen))
{
    const window::ReportWindowDesign& design = window::kReportWindow;
    create(design.captionPrefix, design.position, design.clientWidth, design.clientHeight, owner,
           menuBar(menuCaptions));
    // NOLINTBEGIN(cppcoreguidelines-prefer-member-initializer): the box needs the window made just above
    text_ = CreateWindowExW(0, L"EDIT", L"",
                            WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY
                                | ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                            0, 0, 0, 0, handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    // Esc closes the window from inside the box, which gets every key: the
    // box's own procedure is wrapped to see it first.
    SetWindowLongPtrW(text_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the system hands the procedure back as an integer
    editProcedure_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(text_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&textBoxProcedure)));
    // NOLINTEND(cppcoreguidelines-prefer-member-initializer)
    // An edit box has no caption of its own to be named by.
    setAccessibleName(text_, design.textName);
    layOut();
}

ReportWindow::~ReportWindow()
{
    // The window goes after this object (Frame's destructor): the box must
    // not reach it on the way.
    if (IsWindow(text_)) {
        SetWindowLongPtrW(text_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editProcedure_));
        clearAnnotations(text_);
    }
}

void ReportWindow::show(std::string_view caption, std::string_view text)
{
    SetWindowTextW(handle(), wide(caption).c_str());
    const std::wstring lines = withCarriageReturns(text);
    // The box takes no more than 32,767 characters unless told otherwise.
    SendMessageW(text_, EM_SETLIMITTEXT, lines.size() + 1, 0);
    SetWindowTextW(text_, lines.c_str());
    SendMessageW(text_, EM_SETSEL, 0, 0);
    SendMessageW(text_, EM_SCROLLCARET, 0, 0);
    // A window manager under Wine lets a window shown anew come to the
    // front, but not one already shown that asks for it; on Windows either
    // way brings it to the front.
    if (GetForegroundWindow() != handle())
        ShowWindow(handle(), SW_HIDE);
    ShowWindow(handle(), IsIconic(handle()) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(handle());
    SetFocus(text_);
}

void ReportWindow::close()
{
    // The owner is activated before the window hides, so that the focus
    // goes back to it rather than to another program's window.
    if (GetActiveWindow() == handle())
        SetActiveWindow(owner_);
    ShowWindow(handle(), SW_HIDE);
}

void ReportWindow::showCommandsEnabled(bool enabled)
{
    commandsEnabled_ = enabled;
    HMENU menu = GetMenu(handle());
    for (std::size_t index = 0; index < commandCount_; ++index)
        EnableMenuItem(menu, commandIdentifier(index), MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    DrawMenuBar(handle());
}

void ReportWindow::layOut()
{
    SendMessageW(text_, WM_SETFONT, reinterpret_cast<WPARAM>(font()), TRUE);
    fillClientArea();
}

void ReportWindow::fillClientArea()
{
    RECT client{};
    GetClientRect(handle(), &client);
    SetWindowPos(text_, nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT ReportWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (const auto index = chosenCommand(wParam, lParam, commandCount_)) {
            // A command from outside (an accessibility action) while the
            // commands are greyed is ignored, as the menu ignores a click.
            if (commandsEnabled_)
                commandChosen_(*index);
            return 0;
        }
        break;
    case WM_SIZE:
        // Also sent while the window is made, before the box exists.
        if (text_)
            fillClientArea();
        return 0;
    case WM_CLOSE: close(); return 0;
    case WM_SETFOCUS: SetFocus(text_); return 0;
    case WM_DESTROY: clearAnnotations(text_); break;
    }
    return Frame::handleMessage(message, wParam, lParam);
}

LRESULT CALLBACK ReportWindow::textBoxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the box keeps its window's address as an integer
    auto* window = reinterpret_cast<ReportWindow*>(GetWindowLongPtrW(box, GWLP_USERDATA));
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        window->close();
        return 0;
    }
    return CallWindowProcW(window->editProcedure_, box, message, wParam, lParam);
}

} // namespace win32
