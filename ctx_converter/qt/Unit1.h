// Main window of the section file converter on Qt: the window logic's menu,
// labels and dialog on screen.
#pragma once

#include "main_window.h"
#include "ctx_window.h"

class QCloseEvent;

class TForm1 : public gui::MainWindow<window::Port> {
public:
    TForm1();

    ctx::MainWindowLogic logic;
    QAction* MenuItem5; // "otwórz"
    QAction* MenuItem4; // "koniec"

protected:
    void closeEvent(QCloseEvent* event) override;
};
