// The help window of the PLU converter: fifteen lines on how to convert, in
// a box the user may type into. It is created hidden at start-up and only
// hidden again when closed, so what the user typed stays until the program
// ends.
#pragma once

#include "frame.h"

namespace plu {

class TForm2 final : public win32::Frame {
public:
    // `owner`: the main window, which takes no input while help is shown.
    explicit TForm2(HWND owner);

    HWND Memo1 = nullptr;

    // Shows the window and returns when the user has closed it.
    void ShowModal();

private:
    void layOut() override;
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    HWND owner_;
};

} // namespace plu
