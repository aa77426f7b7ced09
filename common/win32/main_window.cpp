#include "main_window.h"

#include "accessibility.h"
#include "boxes.h"
#include "file_dialog.h"
#include "menu_bar.h"
#include "text.h"

#include <shellapi.h>

namespace win32 {

namespace {

constexpr int kLabel1Id = 1;
constexpr int kLabel2Id = 2;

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

std::vector<std::string> reportMenuCaptions()
{
    std::vector<std::string> captions;
    for (const auto& command : window::ReportCommand::menu())
        captions.push_back(window::markedCaption(command.caption, command.mnemonic));
    return captions;
}

} // namespace

// While a command of the report window runs, its dialog and boxes belong to
// the report window, and the main window takes no input as long as one is
// open, as with its own: a second dialog beside the first could change the
// source under the report being saved.
class MainFrame::ReportBoxScope {
public:
    explicit ReportBoxScope(const MainFrame& frame)
        : frame_(frame)
    {
        if (frame_.reportCommandRunning_)
            EnableWindow(frame_.handle(), FALSE);
    }
    ReportBoxScope(const ReportBoxScope&) = delete;
    ReportBoxScope& operator=(const ReportBoxScope&) = delete;
    ~ReportBoxScope()
    {
        if (frame_.reportCommandRunning_)
            EnableWindow(frame_.handle(), TRUE);
    }

private:
    const MainFrame& frame_;
};

MainFrame::MainFrame(const window::MainWindowDesign& design, const std::vector<std::string>& menuCaptions)
    : design_(design)
    , commandCount_(menuCaptions.size())
    , commandEnabled_(menuCaptions.size(), true)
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

HWND MainFrame::boxOwner() const { return reportCommandRunning_ ? report_->handle() : handle(); }

std::optional<std::string> MainFrame::showFileDialog(const window::FileDialog& settings)
{
    const ReportBoxScope scope(*this);
    return chooseFile(boxOwner(), settings);
}

void MainFrame::showMessageBox(std::string_view text)
{
    const ReportBoxScope scope(*this);
    showMessage(boxOwner(), design_.applicationTitle, text);
}

bool MainFrame::showErrorBox(std::string_view message)
{
    const ReportBoxScope scope(*this);
    return askToGoOn(boxOwner(), design_.applicationTitle, message);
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
    // see the menu commands unavailable as long as it is open; afterwards
    // each command is as the logic last set it.
    for (std::size_t index = 0; index < commandCount_; ++index)
        showCommandState(index);
    DrawMenuBar(handle());
    if (report_)
        report_->showCommandsEnabled(enabled);
}

void MainFrame::showCommandState(std::size_t index)
{
    const bool enabled = commandEnabled_[index] && IsWindowEnabled(handle());
    EnableMenuItem(GetMenu(handle()), commandIdentifier(index), MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void MainFrame::setMenuCommand(std::size_t index, std::string_view markedCaption, bool enabled)
{
    commandEnabled_[index] = enabled;
    std::wstring caption = wide(markedCaption);
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_STRING;
    item.dwTypeData = caption.data();
    SetMenuItemInfoW(GetMenu(handle()), commandIdentifier(index), FALSE, &item);
    showCommandState(index);
    DrawMenuBar(handle());
}

void MainFrame::showReportWindow(std::string_view caption, std::string_view text)
{
    if (!report_) {
        report_.emplace(handle(), reportMenuCaptions(), [this](std::size_t index) { runReportCommand(index); });
        report_->showCommandsEnabled(IsWindowEnabled(handle()) != FALSE);
    }
    report_->show(caption, text);
}

void MainFrame::closeReportWindow()
{
    if (report_)
        report_->close();
}

void MainFrame::runReportCommand(std::size_t index)
{
    reportCommandRunning_ = true;
    reportCommandChosen(index);
    reportCommandRunning_ = false;
}

void MainFrame::postCloseRequest() { PostMessageW(handle(), WM_CLOSE, 0, 0); }

LRESULT MainFrame::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (const auto index = chosenCommand(wParam, lParam, commandCount_)) {
            // While a dialog, box or the help window is open, the window is
            // disabled; a command may still come from outside (an
            // accessibility action on the menu) and is ignored then, as is
            // one the logic has greyed.
            if (IsWindowEnabled(handle()) && commandEnabled_[*index])
                commandChosen(*index);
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
