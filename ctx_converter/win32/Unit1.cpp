#include "Unit1.h"

namespace ctx {

TForm1::TForm1()
    : MainWindow(kMainWindow)
{
}

} // namespace ctx
