// Main window of the section file converter on Qt: the window logic's menu,
// labels and dialog on screen.
#pragma once

#include "main_window.h"
#include "ctx_window.h"

class TForm1 : public gui::MainWindow<window::Port, ctx::MainWindowLogic> {
public:
    TForm1();
};
