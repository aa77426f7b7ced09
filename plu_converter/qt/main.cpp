// Start-up of the PLU converter: the main window, then the application title,
// then the hidden help window; the event loop runs until the main window closes.
#include "Unit1.h"
#include "boxes.h"
#include "files.h"
#include "okno_pomocy.h"

#include <QApplication>
#include <QTimer>

#include <iostream>

int main(int argc, char* argv[])
{
    if (gui::answeredVersionRequest(argc, argv, "plu_converter"))
        return std::cout ? 0 : 1;
    removeTemporaryFileOnInterrupt(); // a logout or kill mid-run leaves no half-written file
    QApplication application(argc, argv);
    gui::usePolishPlatformTexts();
    TForm1 form1;
    gui::setApplicationTitle(gui::fromUtf8(plu::kMainWindow.applicationTitle));
    TForm2 form2;
    Form2 = &form2;
    form1.show();
    // A file given at start ("Open with" in a file manager) is taken once the
    // window is up, so its boxes have a window to belong to.
    QTimer::singleShot(0, &form1, [&form1] { form1.logic.open(window::startRequest(gui::startArguments())); });
    return QApplication::exec();
}
