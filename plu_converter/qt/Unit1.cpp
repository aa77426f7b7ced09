#include "Unit1.h"

#include "okno_pomocy.h"

#include <QCloseEvent>
#include <QMenuBar>

TForm1::TForm1()
    : gui::MainWindow<plu::Port>(plu::kMainWindow)
    , logic(*this)
{
    addCommands(logic);
    acceptDroppedFiles([this](const std::vector<std::string>& files) { logic.open(window::dropRequest(files)); });
    otworz = MainMenu1->findChild<QAction*>(QStringLiteral("otworz"));
    zapisz = MainMenu1->findChild<QAction*>(QStringLiteral("zapisz"));
    koniec = MainMenu1->findChild<QAction*>(QStringLiteral("koniec"));
    pomoc = MainMenu1->findChild<QAction*>(QStringLiteral("pomoc"));
}

void TForm1::showHelp() { gui::runModal(*Form2); }

// Closing the main window ends the program; the close is never refused.
void TForm1::closeEvent(QCloseEvent* /*event*/) { logic.FormClose(); }
