// Start-up of the PLU converter: the main window, then the application title,
// then the hidden help window; the event loop runs until the main window closes.
#include "Unit1.h"
#include "boxes.h"
#include "files.h"
#include "okno_pomocy.h"

#include <QApplication>
#include <QTimer>

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    if (window::isVersionRequest(std::vector<std::string>(argv + 1, argv + argc))) {
        std::cout << window::versionText("plu_converter") << std::endl;
        return std::cout ? 0 : 1;
    }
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
    const QStringList arguments = QApplication::arguments().mid(1);
    std::vector<std::string> files;
    for (const QString& argument : arguments)
        files.push_back(argument.toStdString());
    QTimer::singleShot(0, &form1, [&form1, files] { form1.logic.open(window::startRequest(files)); });
    return QApplication::exec();
}
