// Main window of the PLU converter (ORVA-R4 PLU database -> ORVA-R7 PLU
// table) on Windows: the window logic's menu, labels, dialogs and boxes on
// the plain Windows API, and the help window it shows.
#pragma once

#include "main_window.h"
#include "okno_pomocy.h"
#include "plu_window.h"

namespace plu {

class TForm1 final : public win32::MainWindow<Port, MainWindowLogic> {
public:
    TForm1();

    // Created hidden right after the main window, which owns it.
    TForm2 Form2;

    void showHelp() override;
};

} // namespace plu
