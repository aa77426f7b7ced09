/*
 * Builds the main window and runs its two menu commands. The path picked in the dialog reaches the
 * conversion through the global SourceFileName, and the path written comes back through
 * TargetFileName, so the source must be set before ConvertSectionFile() is called. The labels show
 * both paths, and a farewell when the window closes.
 */
#include "Unit1.h"

#include "commands.h"
#include "section_file.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>

std::string SourceFileName;
std::string TargetFileName;

namespace {

QString shown(const std::string& path) { return QString::fromStdString(path); }

} // namespace

void ConvertSectionFile() { ctx::convertSectionFile(SourceFileName, TargetFileName); }

TForm1::TForm1()
    : Label1(new QLabel)
    , Label2(new QLabel)
    , MainMenu1(new QMenuBar)
    , OpenDialog1(this, QFileDialog::AcceptOpen)
{
    setWindowTitle(QStringLiteral("Konwerter Dorin-K61 --> Dorin-K63"));

    setMenuBar(MainMenu1);
    MenuItem5 = gui::addMenuCommand(*MainMenu1, "MenuItem5", QStringLiteral("otwórz"), [this] { OpenDialog1SelectionChange(); });
    MenuItem4 = gui::addMenuCommand(*MainMenu1, "MenuItem4", QStringLiteral("koniec"), [this] { MenuItem4Click(); });

    auto* client = new QWidget;
    setCentralWidget(client);
    // The labels were made without a parent; this puts them inside the client area, which then
    // owns them. No layout manages them, so the fixed positions below hold.
    Label1->setParent(client);
    Label2->setParent(client);
    Label1->move(16, 16);
    Label2->move(16, 42);

    OpenDialog1.setFilterText(QStringLiteral("pliki DorinK61|*.ctx|wszystkie pliki|*.*"));

    // Client area of 600 x 100 below the menu bar; the frame stays sizeable.
    move(317, 127);
    // The window's height includes the menu bar, so a bar 22 pixels high gives 122.
    resize(600, 100 + MainMenu1->sizeHint().height());
    FormCreate();
}

void TForm1::FormCreate() {}

void TForm1::OpenDialog1SelectionChange()
{
    if (!OpenDialog1.execute())
        return; // nothing chosen, nothing said
    SourceFileName = OpenDialog1.fileName().toStdString();
    gui::setLabelText(*Label1, QStringLiteral("Przetwarzanie pliku: ") + shown(SourceFileName));
    // Clears the previous target, so that an exception from the conversion does not leave an old
    // path beside the new source.
    gui::setLabelText(*Label2, QString());
    ConvertSectionFile();
    gui::setLabelText(*Label2, QStringLiteral("Plik zapisano jako:    ") + shown(TargetFileName));
}

void TForm1::MenuItem4Click()
{
    gui::setLabelText(*Label1, QStringLiteral("Dziękuję"));
    gui::postCloseRequest(*this);
}

void TForm1::closeEvent(QCloseEvent* event) { FormClose(*event); }

// Closing the main window ends the program; the close is never refused.
void TForm1::FormClose(QCloseEvent& /*event*/)
{
    // The event is left as it came, accepted, so the close goes ahead.
    gui::setLabelText(*Label1, QStringLiteral("Dziękuję"));
}
