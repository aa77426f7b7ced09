#include "main_window.h"

#include "accessibility.h"
#include "boxes.h"
#include "file_dialog.h"
#include "text.h"

#include <shellapi.h>

namespace win32 {

namespace {

// Menu command identifiers are kFirstCommand + the command's index.
constexpr UINT kFirstCommand = 100;
constexpr int kLabel1Id = 1;
constexpr int kLabel2Id = 2;

HMENU menuBar(const std::vector<std::string>& captions)
{
    HMENU menu = CreateMenu();
    for (std::size_t index = 0; index < captions.size(); ++index)
        AppendMenuW(menu, MF_STRING, kFirstCommand + index, wide(captions[index]).c_str());
    return menu;
}

HWND createLabel(HWND parent, int id)
{
    // NOLINTNEXTLINE(performance-no-int-to-ptr): a child window takes its identifier in place of a menu
    HMENU identifier = reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
    // One line that never wraps; '&' in a file name shows as itself.
    return CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, 0, 0, 0,
                           parent, identifier, GetModuleHandleW(nullptr), nullptr);
}

std::vector<std::string> droppedFiles(HDROP drop)
{
    std::vector<std::string> files;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT index = 0; index < count; ++index) {
        std::wstring file(DragQueryFileW(drop, index, nullptr, 0) + 1, L'\0');
        file.resize(DragQueryFileW(drop, index, file.data(), static_cast<UINT>(file.size())));
        files.push_back(utf8(file));
    }
    DragFinish(drop);
    return files;
}

} // namespace

MainFrame::MainFrame(const window::MainWindowDesign& design, const std::vector<std::string>& menuCaptions)
    : design_(design)
    , commandCount_(menuCaptions.size())
{
    create(design.caption, design.position, design.clientWidth, design.clientHeight, nullptr,
           menuBar(menuCaptions));
    // NOLINTBEGIN(cppcoreguidelines-prefer-member-initializer): the labels need the window made just above
    label1_ = createLabel(handle(), kLabel1Id);
    label2_ = createLabel(handle(), kLabel2Id);
    // NOLINTEND(cppcoreguidelines-prefer-member-initializer)
    for (HWND label : {label1_, label2_}) {
        setAccessibleDescription(label, descriptionOf(label));
        makePoliteLiveRegion(label);
        nameAfterText(label);
    }
    // This class's own layout: nothing below it adds controls.
    MainFrame::layOut();
    DragAcceptFiles(handle(), TRUE);
}

void MainFrame::show(int showCommand)
{
    ShowWindow(handle(), showCommand);
    UpdateWindow(handle());
}

void MainFrame::layOut()
{
    for (const auto& [label, position] :
         {std::pair{label1_, design_.label1}, std::pair{label2_, design_.label2}}) {
        SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font()), FALSE);
        SetWindowPos(label, nullptr, scaled(position.x), scaled(position.y), 0, 0,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
        fitToText(label);
    }
}

void MainFrame::fitToText(HWND label)
{
    const int length = GetWindowTextLengthW(label);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(label, text.data(), length + 1);
    HDC context = GetDC(label);
    HGDIOBJ previous = SelectObject(context, font());
    SIZE size{};
    GetTextExtentPoint32W(context, text.c_str(), length, &size);
    TEXTMETRICW metrics{};
    GetTextMetricsW(context, &metrics);
    SelectObject(context, previous);
    ReleaseDC(label, context);
    // An empty label keeps the height of a line, as a line of text has.
    SetWindowPos(label, nullptr, 0, 0, size.cx, metrics.tmHeight, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    InvalidateRect(label, nullptr, TRUE);
}

std::string_view MainFrame::descriptionOf(HWND label) const
{
    return label == label1_ ? design_.label1Description : design_.label2Description;
}

void MainFrame::nameAfterText(HWND label)
{
    // An empty label would have an empty name, and the two could only be
    // told apart by their place: it is named after its side until it shows
    // a text, which is its name then.
    if (GetWindowTextLengthW(label) == 0)
        setAccessibleName(label, descriptionOf(label));
    else
        clearAccessibleName(label);
}

std::optional<std::string> MainFrame::showFileDialog(const window::FileDialog& settings)
{
    return chooseFile(handle(), settings);
}

void MainFrame::showMessageBox(std::string_view text) { showMessage(handle(), design_.applicationTitle, text); }

bool MainFrame::showErrorBox(std::string_view message)
{
    return askToGoOn(handle(), design_.applicationTitle, message);
}

void MainFrame::setLabelText(window::Label label, std::string_view text)
{
    HWND control = label == window::Label::Label1 ? label1_ : label2_;
    SetWindowTextW(control, wide(text).c_str());
    fitToText(control);
    nameAfterText(control);
    // The system's own name-change event came before the name above was
    // set, so readers are told again, now with the name as it stays.
    announceChange(control);
}

void MainFrame::showCommandsEnabled(bool enabled)
{
    // Every modal window disables its owner, this window, so screen readers
    // see the menu commands unavailable as long as it is open.
    HMENU menu = GetMenu(handle());
    for (std::size_t index = 0; index < commandCount_; ++index)
        EnableMenuItem(menu, kFirstCommand + static_cast<UINT>(index),
                       MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    DrawMenuBar(handle());
}

void MainFrame::postCloseRequest() { PostMessageW(handle(), WM_CLOSE, 0, 0); }

LRESULT MainFrame::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == 0 && lParam == 0 && LOWORD(wParam) >= kFirstCommand
            && LOWORD(wParam) < kFirstCommand + commandCount_) {
            // While a dialog, box or the help window is open, the window is
            // disabled; a command may still come from outside (an
            // accessibility action on the menu) and is ignored then.
            if (IsWindowEnabled(handle()))
                commandChosen(LOWORD(wParam) - kFirstCommand);
            return 0;
        }
        break;
    case WM_ENABLE: showCommandsEnabled(wParam != FALSE); return 0;
    case WM_CLOSE:
        closing();
        DestroyWindow(handle());
        return 0;
    case WM_DROPFILES:
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the message carries the drop's handle
        filesDropped(droppedFiles(reinterpret_cast<HDROP>(wParam)));
        return 0;
    case WM_DESTROY:
        clearAnnotations(label1_);
        clearAnnotations(label2_);
        PostQuitMessage(0);
        return 0;
    }
    return Frame::handleMessage(message, wParam, lParam);
}

} // namespace win32
