// Main window of the PLU converter on Qt: the window logic's menu, labels
// and dialogs on screen, and the help window on "pomoc".
#pragma once

#include "main_window.h"
#include "plu_window.h"

class QCloseEvent;

class TForm1 : public gui::MainWindow<plu::Port> {
public:
    TForm1();

    plu::MainWindowLogic logic;
    QAction* otworz;
    QAction* zapisz;
    QAction* koniec;
    QAction* pomoc;

    void showHelp() override;

protected:
    void closeEvent(QCloseEvent* event) override;
};
