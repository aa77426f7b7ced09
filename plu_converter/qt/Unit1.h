// Main window of the PLU converter on Qt: the window logic's menu, labels
// and dialogs on screen, and the help window on "pomoc".
#pragma once

#include "main_window.h"
#include "plu_window.h"

class TForm1 : public gui::MainWindow<plu::Port, plu::MainWindowLogic> {
public:
    TForm1();

    void showHelp() override;
};
