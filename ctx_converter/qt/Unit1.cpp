/*
 * Hands the compile-time design ctx::kMainWindow to the base window, adding nothing else.
 */
#include "Unit1.h"

TForm1::TForm1()
    : MainWindow(ctx::kMainWindow)
{
}
