/*
 * Drives the PLU conversion from a small Qt window. The constructor builds the menu, labels and
 * dialogs, after which the menu commands do the work and share their state through the two global
 * paths. Opening stores the source; saving needs that source, stores the target and converts in
 * the same call. The labels tell the user how far this has come.
 */
#include "Unit1.h"

#include "boxes.h"
#include "commands.h"
#include "okno_pomocy.h"
#include "plu_table.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>

std::string SourceFileName;
std::string TargetFileName;

namespace {

const QString kFilter = QStringLiteral("pliki PLU ORVA-R4|*.000|wszystkie pliki|*.*");
const QString kPresetName = QStringLiteral("PLU.000");

QString shown(const std::string& path) { return QString::fromStdString(path); }

} // namespace

void ConvertPluDatabase()
{
    // The view carries its own length and need not end in a null, so the size goes along with the
    // pointer.
    plu::convertPluFile(SourceFileName, TargetFileName, [](std::string_view message) {
        gui::showMessage(QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())));
    });
}

TForm1::TForm1()
    : Label1(new QLabel)
    , Label2(new QLabel)
    , MainMenu1(new QMenuBar)
    , OpenDialog1(this, QFileDialog::AcceptOpen)
    , SaveDialog2(this, QFileDialog::AcceptSave)
{
    setWindowTitle(QStringLiteral("Konwerter ORVA-R4 --> ORVA-R7 (v 5.09)"));

    setMenuBar(MainMenu1);
    otworz = gui::addMenuCommand(*MainMenu1, "otworz", QStringLiteral("otwórz"), [this] { otworzClick(); });
    zapisz = gui::addMenuCommand(*MainMenu1, "zapisz", QStringLiteral("zapisz"), [this] { zapiszClick(); });
    koniec = gui::addMenuCommand(*MainMenu1, "koniec", QStringLiteral("koniec"), [this] { koniecClick(); });
    pomoc = gui::addMenuCommand(*MainMenu1, "pomoc", QStringLiteral("pomoc"), [this] { pomocClick(); });

    auto* client = new QWidget;
    setCentralWidget(client);
    // setParent() moves a widget to (0, 0) of its new parent, so the labels are placed only
    // afterwards. From here on the client widget owns them.
    Label1->setParent(client);
    Label2->setParent(client);
    Label1->move(16, 16);
    Label2->move(16, 48);

    OpenDialog1.setFileName(kPresetName);
    OpenDialog1.setFilterText(kFilter);
    SaveDialog2.setFileName(kPresetName);
    SaveDialog2.setFilterText(kFilter);
    SaveDialog2.setDefaultSuffix(QStringLiteral("000"));
    SaveDialog2.setOption(QFileDialog::DontConfirmOverwrite, false);

    // Client area of 600 x 100 below the menu bar; the frame stays sizeable.
    move(317, 127);
    // The menu bar takes its height from the window's own: a bar 22 pixels high needs a window of
    // 122.
    resize(600, 100 + MainMenu1->sizeHint().height());
    FormCreate();
}

void TForm1::FormCreate() {}

void TForm1::otworzClick()
{
    if (OpenDialog1.execute()) {
        SourceFileName = OpenDialog1.fileName().toStdString();
        gui::setLabelText(*Label1, QStringLiteral("Plik do konwersji: ") + shown(SourceFileName));
        gui::setLabelText(*Label2, QString());
        return;
    }
    gui::showMessage(QStringLiteral("Nie wybrano pliku"));
    // Cancelling also drops an earlier choice, so a later "zapisz" stops at its test for an empty
    // source instead of converting the old file.
    SourceFileName.clear();
    gui::setLabelText(*Label1, QStringLiteral("Nie wybrano pliku źródłowego. "));
}

void TForm1::zapiszClick()
{
    // The dialog comes first, even when no source has been chosen yet.
    if (!SaveDialog2.execute()) {
        gui::showMessage(QStringLiteral("Nie wybrano pliku"));
        TargetFileName.clear();
        gui::setLabelText(*Label2, QStringLiteral("Nie wybrano pliku docelowego. "));
        return;
    }
    if (SourceFileName.empty()) {
        gui::showMessage(QStringLiteral("Nie wybrano pliku źródłowego"));
        // Leaves TargetFileName as it was: the name just picked in the dialog is not kept.
        return;
    }
    TargetFileName = SaveDialog2.fileName().toStdString();
    gui::setLabelText(*Label1, QStringLiteral("Przetwarzanie pliku: ") + shown(SourceFileName));
    // Emptied before converting: if the conversion throws, the line after it is skipped and no
    // file is announced as saved.
    gui::setLabelText(*Label2, QString());
    ConvertPluDatabase();
    gui::setLabelText(*Label2, QStringLiteral("Plik zapisano jako:    ") + shown(TargetFileName));
}

void TForm1::koniecClick()
{
    gui::setLabelText(*Label1, QStringLiteral("Dziękuję"));
    gui::postCloseRequest(*this);
}

// Form2 is null until main() sets it, which happens after this window is constructed but before
// the event loop can deliver a click.
void TForm1::pomocClick() { Form2->exec(); }

// Qt's close event arrives accepted and FormClose() leaves it so, which lets the window close.
void TForm1::closeEvent(QCloseEvent* event) { FormClose(*event); }

// Closing the main window ends the program; the close is never refused.
void TForm1::FormClose(QCloseEvent& /*event*/)
{
    gui::setLabelText(*Label1, QStringLiteral("Dziękuję"));
}
