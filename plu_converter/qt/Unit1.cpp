#include "Unit1.h"

#include "okno_pomocy.h"

#include <QCloseEvent>
#include <QMenuBar>

TForm1::TForm1()
    : gui::MainWindow<plu::Port>(plu::kMainWindow)
    , logic(*this)
{
    addCommands(logic);
    otworz = MainMenu1->findChild<QAction*>(QStringLiteral("otworz"));
    zapisz = MainMenu1->findChild<QAction*>(QStringLiteral("zapisz"));
    koniec = MainMenu1->findChild<QAction*>(QStringLiteral("koniec"));
    pomoc = MainMenu1->findChild<QAction*>(QStringLiteral("pomoc"));
}

void TForm1::showHelp() { Form2->exec(); }

// Closing the main window ends the program; the close is never refused.
void TForm1::closeEvent(QCloseEvent* /*event*/) { logic.FormClose(); }
