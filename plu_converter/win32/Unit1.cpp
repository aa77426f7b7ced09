/*
 * The base window is built first, so handle() can own Form2.
 */
#include "Unit1.h"

namespace plu {

TForm1::TForm1()
    : MainWindow(kMainWindow)
    , Form2(handle())
{
}

void TForm1::showHelp() { Form2.ShowModal(); }

} // namespace plu
