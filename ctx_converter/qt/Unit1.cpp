#include "Unit1.h"

#include <QCloseEvent>
#include <QMenuBar>

TForm1::TForm1()
    : gui::MainWindow<window::Port>(ctx::kMainWindow)
    , logic(*this)
{
    addCommands(logic);
    acceptDroppedFiles([this](const std::vector<std::string>& files) { logic.open(window::dropRequest(files)); });
    MenuItem5 = MainMenu1->findChild<QAction*>(QStringLiteral("MenuItem5"));
    MenuItem4 = MainMenu1->findChild<QAction*>(QStringLiteral("MenuItem4"));
}

// Closing the main window ends the program; the close is never refused.
void TForm1::closeEvent(QCloseEvent* /*event*/) { logic.FormClose(); }
