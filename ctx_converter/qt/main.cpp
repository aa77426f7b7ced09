// Start-up of the section file converter: the main window, then the
// application title; the event loop runs until the main window closes.
#include "Unit1.h"
#include "boxes.h"
#include "files.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    removeTemporaryFileOnInterrupt(); // a logout or kill mid-run leaves no half-written file
    QApplication application(argc, argv);
    gui::usePolishPlatformTexts();
    TForm1 form1;
    gui::setApplicationTitle(gui::fromUtf8(ctx::kMainWindow.applicationTitle));
    form1.show();
    return QApplication::exec();
}
