// Main window of the section file converter (Dorin-K61 -> Dorin-K63) on
// Windows: the window logic's menu, labels, dialog and boxes on the plain
// Windows API.
#pragma once

#include "main_window.h"
#include "ctx_window.h"

namespace ctx {

class TForm1 final : public win32::MainWindow<window::Port, MainWindowLogic> {
public:
    TForm1();
};

} // namespace ctx
