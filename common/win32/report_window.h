// The report window of both programs: the report of the chosen source in a
// read-only text box with scroll bars, under a menu of its own ("zapisz",
// "zamknij"). It belongs to the main window, which it stays above, and is not
// modal: the main window goes on taking input while it is open. Created on
// first use and only hidden when closed.
#pragma once

#include "frame.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace win32 {

class ReportWindow final : public Frame {
public:
    // `menuCaptions` carry '&' before the letter Alt runs them with;
    // `commandChosen` gets the index of the command chosen among them.
    ReportWindow(HWND owner, const std::vector<std::string>& menuCaptions,
                 std::function<void(std::size_t)> commandChosen);
    ReportWindow(const ReportWindow&) = delete;
    ReportWindow& operator=(const ReportWindow&) = delete;
    ~ReportWindow() override;

    // Puts the caption and the text (lines ending in LF) in, shows the
    // window in front with the keyboard focus on the text's first line.
    void show(std::string_view caption, std::string_view text);
    void close();
    // Greyed while the main window takes no input (a dialog or box of its
    // own is open): the commands would open a second one beside it.
    void showCommandsEnabled(bool enabled);

private:
    void layOut() override;
    void fillClientArea();
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    static LRESULT CALLBACK textBoxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam);

    HWND owner_;
    std::size_t commandCount_;
    std::function<void(std::size_t)> commandChosen_;
    bool commandsEnabled_ = true;
    HWND text_ = nullptr;
    WNDPROC editProcedure_ = nullptr;
};

} // namespace win32
