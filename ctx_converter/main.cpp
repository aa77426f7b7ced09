// Start-up of the section file converter: the main window, then the
// application title; the event loop runs until the main window closes.
#include "Unit1.h"
#include "boxes.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    gui::usePolishPlatformTexts();
    TForm1 form1;
    gui::setApplicationTitle(QStringLiteral("Konwerter_DorinK60_K63"));
    form1.show();
    return QApplication::exec();
}
