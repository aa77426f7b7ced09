#include "frame.h"

#include "text.h"

namespace win32 {

namespace {

constexpr wchar_t kClassName[] = L"RegisterConverters.Window";

// Both programs name their icon IDI_ICON1 in their resource script.
constexpr wchar_t kIconName[] = L"IDI_ICON1";

void registerWindowClass(WNDPROC procedure)
{
    static const bool registered = [procedure] {
        HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = instance;
        windowClass.hIcon = static_cast<HICON>(LoadImageW(
            instance, kIconName, IMAGE_ICON, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
        windowClass.hIconSm = static_cast<HICON>(LoadImageW(
            instance, kIconName, IMAGE_ICON, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // The system's brush follows a change of the colour scheme.
        windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        windowClass.lpszClassName = kClassName;
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
}

HFONT messageFont(UINT dpi)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    // Should the query fail, the zeroed LOGFONT asks for the default font.
    SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi);
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

} // namespace

Frame::~Frame()
{
    if (IsWindow(window_)) {
        // No message of the destruction may reach the half-destroyed object.
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    if (font_)
        DeleteObject(font_);
}

void Frame::create(std::string_view caption, window::Point position, int clientWidth, int clientHeight, HWND owner,
                   HMENU menu)
{
    registerWindowClass(procedure);
    clientWidth_ = clientWidth;
    clientHeight_ = clientHeight;
    // A window owned by another is a pop-up, as the system's dialogs are;
    // only then does a window manager under Wine activate it when shown.
    style_ = owner ? WS_OVERLAPPEDWINDOW | WS_POPUP : WS_OVERLAPPEDWINDOW;
    CreateWindowExW(0, kClassName, wide(caption).c_str(), style_, position.x, position.y, clientWidth,
                    clientHeight, owner, menu, GetModuleHandleW(nullptr), this);
    useDpi(GetDpiForWindow(window_));
    sizeClientArea(position);
}

int Frame::scaled(int pixels) const { return MulDiv(pixels, static_cast<int>(dpi_), USER_DEFAULT_SCREEN_DPI); }

void Frame::useDpi(UINT dpi)
{
    dpi_ = dpi;
    if (font_)
        DeleteObject(font_);
    font_ = messageFont(dpi);
}

void Frame::sizeClientArea(window::Point position)
{
    const bool hasMenu = GetMenu(window_) != nullptr;
    RECT outer{0, 0, scaled(clientWidth_), scaled(clientHeight_)};
    AdjustWindowRectExForDpi(&outer, style_, hasMenu, 0, dpi_);
    SetWindowPos(window_, nullptr, position.x, position.y, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // The menu bar may be taller than the metrics say (a theme, a bar that
    // wraps): grow the window by what the client area still lacks.
    RECT client{};
    GetClientRect(window_, &client);
    const int missing = scaled(clientHeight_) - client.bottom;
    if (missing != 0)
        SetWindowPos(window_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top + missing,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
}

LRESULT Frame::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DPICHANGED) {
        useDpi(HIWORD(wParam));
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the message carries the suggested rectangle's address
        const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                     suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        layOut();
        return 0;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT CALLBACK Frame::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the message carries the creation data's address
        auto* frame = static_cast<Frame*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        frame->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(frame));
    }
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the window keeps its object's address as an integer
    if (auto* frame = reinterpret_cast<Frame*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        return frame->handleMessage(message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

int runMessageLoop()
{
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

} // namespace win32
