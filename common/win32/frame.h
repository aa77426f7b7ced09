// A top-level window built from its design: caption, place and client size
// in the pixels of a 96-dpi screen, scaled to the DPI of the screen it is on
// (and rescaled when it moves to another), with the system's message font
// for its controls.
#pragma once

#include "window_port.h"

#include <windows.h>

#include <string_view>

namespace win32 {

class Frame {
public:
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    virtual ~Frame();

    HWND handle() const { return window_; }

protected:
    Frame() = default;

    // Creates the window hidden, with the usual sizeable frame, its outer
    // corner at `position` and a client area of the given size below the
    // menu bar (if `menu` is given). `owner` keeps a second window above
    // the main one and out of the taskbar.
    void create(std::string_view caption, window::Point position, int clientWidth, int clientHeight,
                HWND owner = nullptr, HMENU menu = nullptr);

    // Design pixels at the window's current DPI.
    int scaled(int pixels) const;
    HFONT font() const { return font_; }

    // Places and sizes the controls for the current DPI and font.
    virtual void layOut() = 0;
    virtual LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void sizeClientArea(window::Point position);
    void useDpi(UINT dpi);

    HWND window_ = nullptr;
    HFONT font_ = nullptr;
    DWORD style_ = WS_OVERLAPPEDWINDOW;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
};

// Dispatches messages until the main window has been destroyed; its exit
// code.
int runMessageLoop();

} // namespace win32
