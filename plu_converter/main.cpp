// Start-up of the PLU converter: the main window, then the application title,
// then the hidden help window; the event loop runs until the main window closes.
#include "Unit1.h"
#include "boxes.h"
#include "okno_pomocy.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    gui::usePolishPlatformTexts();
    TForm1 form1;
    gui::setApplicationTitle(QStringLiteral("Konwerter_OrvaR4_OrvaR7"));
    TForm2 form2;
    Form2 = &form2;
    form1.show();
    return QApplication::exec();
}
