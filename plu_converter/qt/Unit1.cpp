/*
 * Builds the main window from kMainWindow; showHelp needs Form2 already set.
 */
#include "Unit1.h"

#include "okno_pomocy.h"

TForm1::TForm1()
    : MainWindow(plu::kMainWindow)
{
}

void TForm1::showHelp() { gui::runModal(*Form2); }
