// What Qt itself does in the PLU converter's windows: their geometry, the
// boxes and the real save dialog, the modal help window, the event loop's
// close and the exit codes. What the commands do is tested without any
// toolkit; here a scripted user answers the dialogs and boxes. Runs on the
// offscreen platform. Exit codes are checked by running this binary again as
// a child that plays a scenario inside the real event loop.
#include "Unit1.h"
#include "file_dialog.h"
#include "menu_bar.h"
#include "okno_pomocy.h"
#include "report_window.h"
#include "scripted_user.h"
#include "window_casts.h"
#include "window_scenario.h"
#include "window_script.h"

#include "boxes.h"
#include "test_files.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

const QString kHeaderStart = QStringLiteral("Record_ID\t");

// The program's start-up, as main() does it.
struct PluProgram {
    PluProgram()
    {
        form1 = std::make_unique<TForm1>();
        gui::setApplicationTitle(QStringLiteral("Konwerter_OrvaR4_OrvaR7"));
        form2 = std::make_unique<TForm2>();
        Form2 = form2.get();
        form1->show();
    }
    ~PluProgram() { Form2 = nullptr; }
    PluProgram(const PluProgram&) = delete;
    PluProgram& operator=(const PluProgram&) = delete;

    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm2> form2;
};

const QStringList kHelpLines{
    QStringLiteral(
        "     Konwerter umożliwia wczytanie do kasy ORVA-R7 bazy danych kasy ORVA-R4 (Tellar ver.5.09)"),
    QStringLiteral("      "),
    QStringLiteral("      W celu konwersji bazy PLU należy:"),
    QStringLiteral("      - utworzyć w programie Tellar ver.5.09 nowy projekt dla kasy ORVA-R7;"),
    QStringLiteral("      - jeżeli kasa ORVA-R7 ma inne ustawienia, które mają pozostać zachowane, odczytać "
                   "zaprogramowanie kasy;"),
    QStringLiteral("      - zamknąc program Tellar;"),
    QStringLiteral("      - uruchomić konwerter;"),
    QStringLiteral("      - poleceniem \"otwórz\" wybrać plik bazy danych PLU kasy ORVA-R4, który ma zostać "
                   "skonwertowany;"),
    QStringLiteral("      - poleceniem \"zapisz\" wybrać docelowy plik bazy danych PLU kasy ORVA-R7;"),
    QStringLiteral("      - zamknąć program konwertera."),
    QStringLiteral("      "),
    QStringLiteral("      Ze względu na różne możliwości techniczne kas ORVA-R4 i ORVA-R7:"),
    QStringLiteral("      - kody o numerach 1981..2000 są pomijane;"),
    QStringLiteral("      - przypisane opakowania zwrotne o numerach 31..50 są pomijane;"),
    QStringLiteral("      - wszelkie ustawienia nie mające odpowiednika w kasie ORVA-R7 są ignorowane.   "),
};

// A database whose third article is numbered above 1980, which the ORVA-R7
// table cannot take: its report asks for one correction.
const std::string kLossyDatabase = pluRecord(1, "CHLEB") + pluRecord(2, "MLEKO") + pluRecord(1981, "WODA");

// Its report below the line that names the file, as regconv prints it.
const QString kLossyReport
    = QStringLiteral("  kodowanie nazw: Windows-1250 (Windows), przyjęte, bo nazwy w pliku go nie wskazują\n"
                     "  rekordy i wiersze liczone od 1, bajty od 0\n"
                     "  do poprawienia: 1\n"
                     "    artykuł pominięty: numer powyżej 1980: 1\n"
                     "\n"
                     "  artykuł pominięty: numer powyżej 1980 (1):\n"
                     "    artykuł 1981 \"WODA\" (rekord 3, bajt 68)\n"
                     "\n"
                     "  według reguły (nie do poprawienia, liczone osobno od strat):\n"
                     "    jednostka liczona od 1: 2\n"
                     "    dział 1 nadany artykułowi: 2\n");

// The captions of a menu bar's commands, with '&' before the Alt letter.
QStringList captionsOf(const QMenuBar& menu)
{
    QStringList captions;
    for (const QAction* action : menu.actions())
        captions << action->text();
    return captions;
}

} // namespace

class PluWindowTest : public QObject, private WindowTest<PluProgram> {
    Q_OBJECT

private slots:
    void init() { startScenario(kPluFiles); }
    void cleanup() { endScenario(); }

    void koniecClosesTheWindowLaterThroughTheEventLoop() { checkKoniecClosesTheWindowLater(); }

    void everyBoxCarriesTheTitleAndOneOkButton()
    {
        play({"otwórz cancel", "otwórz bad", "zapisz out"});
        QCOMPARE(user().boxes.size(), 2);
        for (const ShownBox& box : user().boxes) {
            QCOMPARE(box.title, QStringLiteral("Konwerter_OrvaR4_OrvaR7"));
            QCOMPARE(box.icon, QMessageBox::NoIcon);
            QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        }
    }

    void errorBoxHasErrorIconOkDefaultAndCancel()
    {
        play({"otwórz missing", "zapisz out"});
        QCOMPARE(user().boxes.size(), 1);
        const ShownBox& box = user().boxes.first();
        QCOMPARE(box.title, QStringLiteral("Konwerter_OrvaR4_OrvaR7"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(box.defaultButton, QMessageBox::Ok);
        QVERIFY(box.text.contains(files().path("missing")));
    }

    void windowLayout()
    {
        TForm1& form = form1();
        QCOMPARE(form.windowTitle(), QStringLiteral("Konwerter ORVA-R4 --> ORVA-R7 (v 5.09)"));
        QCOMPARE(form.pos(), QPoint(317, 127));
        QCOMPARE(form.centralWidget()->size(), QSize(600, 100));
        QCOMPARE(form.size(), QSize(600, 120)); // the menu bar included
        QCOMPARE(form.MainMenu1->height(), 20);
        QCOMPARE(form.centralWidget()->y(), 20);
        QCOMPARE(form.Label1->pos(), QPoint(16, 16));
        QCOMPARE(form.Label2->pos(), QPoint(16, 48));
        QCOMPARE(form.Label1->parentWidget(), form.centralWidget());
        QVERIFY(!form.Label1->wordWrap());
        QCOMPARE(form.menuBar(), form.MainMenu1);

        const MenuBarCommands menu = menuBarCommands(form);
        // Alt+O, Alt+Z, Alt+K, Alt+P, Alt+R; the letters of the captions unchanged.
        QCOMPARE(menu.captions, (QStringList{"&otwórz", "&zapisz", "&koniec", "&pomoc", "&raport"}));
        QCOMPARE(menu.names, (QStringList{"otworz", "zapisz", "koniec", "pomoc", "raport"}));
    }

    void labelsGrowWithTheirText()
    {
        play({"otwórz long"});
        QLabel& label = *form1().Label1;
        QVERIFY(label.width() > form1().width()); // runs past the edge, one line
        QCOMPARE(label.height(), label.sizeHint().height());
    }

    void dialogSettings()
    {
        play({"otwórz good", "zapisz out"});
        QCOMPARE(user().dialogs.size(), 2);
        const QStringList filters{"pliki PLU ORVA-R4 (*.000)", "wszystkie pliki (*)"};
        const QString preset = QStringLiteral("PLU.000"); // in whatever folder Qt opens first

        const ShownDialog& open = user().dialogs[0];
        QCOMPARE(open.mode, QFileDialog::AcceptOpen);
        QCOMPARE(open.fileMode, QFileDialog::AnyFile); // a typed missing name is accepted
        QCOMPARE(QFileInfo(open.offeredName).fileName(), preset);
        QCOMPARE(open.nameFilters, filters);
        QCOMPARE(open.selectedNameFilter, filters.first());
        QCOMPARE(open.defaultSuffix, QString());

        const ShownDialog& save = user().dialogs[1];
        QCOMPARE(save.mode, QFileDialog::AcceptSave);
        QCOMPARE(QFileInfo(save.offeredName).fileName(), preset);
        QCOMPARE(save.nameFilters, filters);
        QCOMPARE(save.selectedNameFilter, filters.first());
        QCOMPARE(save.defaultSuffix, QStringLiteral("000"));
        QVERIFY(save.confirmsOverwrite);
    }

    // The real save dialog: a name without extension gets ".000", and an
    // existing file is only replaced after the user agreed.
    void saveDialogAddsSuffixAndAsksBeforeReplacing()
    {
        writeFile(files().path("out").toStdString(), "stara tabela");
        scenario->user.reset(); // the real dialog this time
        form1().logic.SourceFileName = files().path("good").toStdString();
        const QString typedName
            = files().path("out").section(QLatin1Char('/'), 0, -2) + QStringLiteral("/nowa tabela");
        bool asked = false;

        ModalScript script;
        script.then(QStringLiteral("the save dialog"), isFileDialog,
                    [&](QWidget* dialog) { typeFileName(dialog, files().path("out")); });
        script.then(
            QStringLiteral("the question whether to replace the file"),
            [](QWidget* modal) { return qobject_cast<QMessageBox*>(modal) != nullptr; },
            [&](QWidget* modal) {
                asked = true;
                qobject_cast<QMessageBox*>(modal)->button(QMessageBox::No)->click();
            });
        script.then(QStringLiteral("the save dialog again"), isFileDialog,
                    [&](QWidget* dialog) { typeFileName(dialog, typedName); });
        const QString failure = script.run([&] { menuCommand(form1(), "zapisz").trigger(); });

        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(asked);
        const std::string& target = form1().logic.TargetFileName;
        QCOMPARE(QString::fromStdString(target), typedName + QStringLiteral(".000"));
        QCOMPARE(files().read("out"), QStringLiteral("stara tabela"));
        QVERIFY(QString::fromStdString(readFile(target)).startsWith(kHeaderStart));
    }

    // "raport" waits for a source, and after a conversion says how many
    // things the report asks the technician to correct.
    void raportIsGreyedUntilASourceAndCountsWhatAConversionLeftOut()
    {
        QAction& raport = menuCommand(form1(), "raport");
        QVERIFY(!raport.isEnabled());
        QCOMPARE(raport.text(), QStringLiteral("&raport"));

        openLossyDatabase();
        QVERIFY(raport.isEnabled());
        QCOMPARE(raport.text(), QStringLiteral("&raport"));

        play({"zapisz out"});
        QVERIFY(raport.isEnabled());
        QCOMPARE(raport.text(), QStringLiteral("&raport (1)")); // "do poprawienia: 1"

        play({"otwórz cancel"});
        QVERIFY(!raport.isEnabled());
        QCOMPARE(raport.text(), QStringLiteral("&raport"));
    }

    // A modal window disables every command while it is open; a command
    // greyed before it stays greyed after it.
    void aGreyedCommandStaysGreyedAfterAModalWindow()
    {
        ModalScript script;
        script.then(
            QStringLiteral("the help window"), [](QWidget* modal) { return modal == Form2; },
            [](QWidget*) { Form2->reject(); });
        const QString failure = script.run([&] { menuCommand(form1(), "pomoc").trigger(); });

        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(!menuCommand(form1(), "raport").isEnabled());
        QVERIFY(menuCommand(form1(), "otwórz").isEnabled());
        QVERIFY(menuCommand(form1(), "pomoc").isEnabled());
    }

    void reportWindowShowsTheSourcesReport()
    {
        const QString source = openLossyDatabase();
        play({"zapisz out"});
        const gui::ReportWindow& report = openReportWindow();

        QVERIFY(report.isVisible());
        QCOMPARE(report.windowTitle(), QStringLiteral("Raport: straty.000"));
        QCOMPARE(report.Text->toPlainText(), QStringLiteral("Plik: ") + source + QLatin1Char('\n') + kLossyReport);
    }

    // Not modal, kept above the main window; its own menu; a read-only
    // text box that a screen reader names and reads from the first line.
    void reportWindowLayout()
    {
        openLossyDatabase();
        gui::ReportWindow& report = openReportWindow();
        QVERIFY(QTest::qWaitForWindowActive(&report));

        QVERIFY(report.isWindow());
        QCOMPARE(report.parentWidget(), &form1());
        QCOMPARE(report.windowModality(), Qt::NonModal);
        QCOMPARE(report.pos(), QPoint(340, 180));
        QCOMPARE(report.centralWidget(), report.Text);
        QCOMPARE(report.Text->size(), QSize(760, 460));
        QCOMPARE(report.size(), QSize(760, 480)); // the menu bar included
        QCOMPARE(report.menuBar(), report.Menu);
        QCOMPARE(captionsOf(*report.Menu), (QStringList{"&zapisz", "za&mknij"})); // Alt+Z, Alt+M
        QVERIFY(gui::menuCommandNamed(*report.Menu, "zapisz") && gui::menuCommandNamed(*report.Menu, "zamknij"));

        QPlainTextEdit& text = *report.Text;
        QVERIFY(text.isReadOnly());
        QVERIFY(text.textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
        QCOMPARE(text.lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(text.horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QCOMPARE(text.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QCOMPARE(QAccessible::queryAccessibleInterface(&text)->text(QAccessible::Name), QStringLiteral("Raport"));
        QCOMPARE(QApplication::focusWidget(), &text);
        QCOMPARE(text.textCursor().position(), 0);
    }

    // "raport" again, for another source, puts the new report into the same
    // window, back at its first line and in front.
    void aSecondReportReplacesTheFirstAndComesToTheFront()
    {
        openLossyDatabase();
        gui::ReportWindow& first = openReportWindow();
        first.Text->moveCursor(QTextCursor::End);
        form1().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form1()));

        play({"otwórz good"});
        gui::ReportWindow& second = openReportWindow();
        QCOMPARE(&second, &first);
        QCOMPARE(form1().findChildren<gui::ReportWindow*>().size(), 1);
        QCOMPARE(second.windowTitle(), QStringLiteral("Raport: źródło ąę.000"));
        const QString text = second.Text->toPlainText();
        QVERIFY(text.startsWith(QStringLiteral("Plik: ") + files().path("good") + QLatin1Char('\n')));
        QVERIFY(!text.contains(QStringLiteral("WODA")));
        QVERIFY(QTest::qWaitForWindowActive(&second));
        QTRY_COMPARE(QApplication::focusWidget(), second.Text);
        QCOMPARE(second.Text->textCursor().position(), 0);
    }

    // "zapisz" of the report window offers a name beside the source and
    // writes the whole report there.
    void zapiszInTheReportWindowWritesTheReport()
    {
        openLossyDatabase();
        const gui::ReportWindow& report = openReportWindow();
        const QString saved = files().folder() + QStringLiteral("/raport sklepu.txt");
        user().willChoose(saved);
        gui::menuCommandNamed(*report.Menu, "zapisz")->trigger();

        QCOMPARE(user().dialogs.size(), 2); // "otwórz", then this one
        const ShownDialog& dialog = user().dialogs[1];
        QCOMPARE(dialog.mode, QFileDialog::AcceptSave);
        QCOMPARE(dialog.offeredName, files().folder() + QStringLiteral("/straty_raport.txt"));
        QCOMPARE(dialog.nameFilters, (QStringList{"raport (*.txt)", "raport dla arkusza (*.tsv)"}));
        QCOMPARE(dialog.selectedNameFilter, QStringLiteral("raport (*.txt)"));
        QCOMPARE(dialog.defaultSuffix, QStringLiteral("txt"));
        QVERIFY(dialog.confirmsOverwrite);
        QCOMPARE(QString::fromStdString(readFile(saved.toStdString())), report.Text->toPlainText());
        QCOMPARE(user().boxTexts(), QStringList{});
    }

    // The real save dialog: a name typed without extension gets the one of
    // the filter picked, and the report is saved in the form it names. The
    // dialog belongs to the report window, which the window manager makes
    // active again when it closes.
    void reportSaveDialogGivesTheFilterPickedItsExtension_data()
    {
        QTest::addColumn<int>("filterSteps"); // presses of Down in the file type list
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("tabSeparated");
        QTest::newRow("text") << 0 << QStringLiteral("raport") << QStringLiteral("raport.txt") << false;
        QTest::newRow("spreadsheet") << 1 << QStringLiteral("arkusz") << QStringLiteral("arkusz.tsv") << true;
        QTest::newRow("spreadsheet, then text again")
            << 2 << QStringLiteral("tekst") << QStringLiteral("tekst.txt") << false;
    }

    void reportSaveDialogGivesTheFilterPickedItsExtension()
    {
        QFETCH(int, filterSteps);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(bool, tabSeparated);
        openLossyDatabase();
        gui::ReportWindow& report = openReportWindow();
        QVERIFY(QTest::qWaitForWindowActive(&report));
        scenario->user.reset(); // the real dialog this time

        ModalScript script;
        QWidget* owner = nullptr;
        QString suffix;
        script.then(QStringLiteral("the report's save dialog"), isFileDialog, [&](QWidget* dialog) {
            owner = dialog->parentWidget();
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            for (int step = 0; step < filterSteps; ++step)
                QTest::keyClick(types, step % 2 == 0 ? Qt::Key_Down : Qt::Key_Up);
            suffix = qobject_cast<QFileDialog*>(dialog)->defaultSuffix();
            typeFileName(dialog, files().folder() + QLatin1Char('/') + typed);
        });
        const QString failure = script.run([&] { gui::menuCommandNamed(*report.Menu, "zapisz")->trigger(); });

        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(suffix, QFileInfo(written).suffix());
        const QString path = files().folder() + QLatin1Char('/') + written;
        QVERIFY2(QFileInfo::exists(path), qPrintable(files().existing().join(QStringLiteral(", "))));
        const QString content = QString::fromStdString(readFile(path.toStdString()));
        QCOMPARE(content.contains(QLatin1Char('\t')), tabSeparated);
        QCOMPARE(content.contains(QStringLiteral("do poprawienia: 1")), !tabSeparated);
        QCOMPARE(owner, &report);
    }

    void reportWindowCloses_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Esc") << true;
        QTest::newRow("zamknij") << false;
    }

    void reportWindowCloses()
    {
        QFETCH(bool, byEscape);
        openLossyDatabase();
        gui::ReportWindow& report = openReportWindow();
        QVERIFY(QTest::qWaitForWindowActive(&report));
        if (byEscape)
            QTest::keyClick(report.windowHandle(), Qt::Key_Escape);
        else
            gui::menuCommandNamed(*report.Menu, "zamknij")->trigger();
        QVERIFY(!report.isVisible());
        QVERIFY(form1().isVisible());
    }

    void helpWindowSettingsAndText()
    {
        TForm2& help = *Form2;
        QCOMPARE(help.windowTitle(), QStringLiteral("Pomoc"));
        QCOMPARE(help.pos(), QPoint(351, 282));
        QCOMPARE(help.size(), QSize(710, 269));
        QVERIFY(!help.isVisible());
        QCOMPARE(help.Memo1->geometry(), QRect(12, 10, 688, 247));
        QCOMPARE(help.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(help.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(help.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(!help.Memo1->isReadOnly());
        QCOMPARE(QAccessible::queryAccessibleInterface(help.Memo1)->text(QAccessible::Name),
                 QStringLiteral("Pomoc"));

        const QString text = help.Memo1->toPlainText();
        QCOMPARE(text.split(QLatin1Char('\n')), kHelpLines);
        QCOMPARE(text.toUtf8(), kHelpLines.join(QLatin1Char('\n')).toUtf8());
    }

    void helpWindowIsModalAndKeepsEdits()
    {
        TForm1& form = form1();
        QAction& zapisz = menuCommand(form, "zapisz");
        QAction& pomoc = menuCommand(form, "pomoc");
        QPointer<TForm2> help = Form2;
        // A click on "zapisz" as the window system delivers it, so that
        // modality applies; without the help window it opens the save dialog.
        const auto clickZapisz = [&] {
            const QPoint centre = form.MainMenu1->actionGeometry(&zapisz).center();
            QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, form.MainMenu1->mapTo(&form, centre));
        };
        user().willCancel();
        clickZapisz();
        QCOMPARE(user().dialogs.size(), 1);
        bool blocked = false;

        const auto isHelp = [&](QWidget* modal) { return modal == help; };
        ModalScript script;
        bool commandsDisabled = false;
        script.then(QStringLiteral("the help window"), isHelp, [&](QWidget*) {
            // Disabled also as seen from outside, where an accessibility
            // "press" would not be stopped by the help window's modality.
            commandsDisabled = !form.MainMenu1->isEnabled() && !form.centralWidget()->isEnabled()
                && !zapisz.isEnabled() && !pomoc.isEnabled() && help->isEnabled();
            clickZapisz();
            blocked = user().dialogs.size() == 1 && user().surprises.isEmpty();
            help->Memo1->moveCursor(QTextCursor::End);
            QTest::keyClicks(help->Memo1, QStringLiteral(" notatka"));
            help->windowHandle()->close(); // its close box
        });
        const QString failure = script.run([&] { pomoc.trigger(); });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(blocked);
        QVERIFY(commandsDisabled);
        QVERIFY(form.MainMenu1->isEnabled() && zapisz.isEnabled());
        QVERIFY(!help.isNull());
        QVERIFY(!help->isVisible());

        ModalScript again;
        QString textSeen;
        again.then(QStringLiteral("the help window again"), isHelp, [&](QWidget*) {
            textSeen = help->Memo1->toPlainText();
            help->reject();
        });
        const QString againFailure = again.run([&] { pomoc.trigger(); });
        QVERIFY2(againFailure.isEmpty(), qPrintable(againFailure));
        QCOMPARE(textSeen, helpText() + QStringLiteral(" notatka"));
        QCOMPARE(user().boxTexts(), QStringList{QStringLiteral("Nie wybrano pliku")}); // the cancel above
    }

    // Orca says the focused label when the window is active again, and
    // nothing of a label that merely changed: the news of a command holds the
    // focus, a modal window gives it back to the label that had it (also when
    // the menu bar's keyboard mode ran the command and held the focus), and
    // Tab and Shift+Tab go between the two labels.
    void newsLabelHoldsTheFocusAcrossModalWindows()
    {
        TForm1& form = form1();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        play({"otwórz good", "zapisz out"});
        QCOMPARE(form.focusWidget(), form.Label2);

        QWindow* window = form.windowHandle();
        QTest::keyClick(window, Qt::Key_Alt);
        for (int step = 0; step < 3; ++step)
            QTest::keyClick(window, Qt::Key_Right);
        QCOMPARE(form.focusWidget(), form.MainMenu1);
        ModalScript script;
        script.then(
            QStringLiteral("the help window"), [](QWidget* modal) { return modal == Form2; },
            [](QWidget*) { Form2->reject(); });
        const QString failure = script.run([&] { QTest::keyClick(window, Qt::Key_Return); });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(form.focusWidget(), form.Label2);

        QTest::keyClick(window, Qt::Key_Backtab);
        QCOMPARE(form.focusWidget(), form.Label1);
        QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(form.focusWidget(), form.Label2);
    }

    // Exit codes, from a child process that plays the steps in the event loop.
    void programEnds_data()
    {
        addProgramEndColumns();
        QTest::newRow("koniec") << QStringList{"otwórz good", "koniec"} << QStringLiteral("Dziękuję")
                                << QStringList{};
        QTest::newRow("close box") << QStringList{"zamknij"} << QStringLiteral("Dziękuję") << QStringList{};
        QTest::newRow("koniec, the report window open")
            << QStringList{"otwórz good", "raport", "koniec"} << QStringLiteral("Dziękuję") << QStringList{};
        QTest::newRow("error box, Cancel ends at once")
            << QStringList{"błąd anuluj", "otwórz missing", "zapisz out"}
            << QStringLiteral("Przetwarzanie pliku: {missing}") << QStringList{"{error:open:ENOENT:missing}"};
        QTest::newRow("error box, OK, then koniec")
            << QStringList{"otwórz missing", "zapisz out", "koniec"} << QStringLiteral("Dziękuję")
            << QStringList{"{error:open:ENOENT:missing}"};
    }

    void programEnds()
    {
        checkProgramEndOfRow();
        QVERIFY(!files().existing().contains(QStringLiteral("out")));
    }

private:
    // Opens kLossyDatabase, written into the scenario's folder; its path.
    QString openLossyDatabase()
    {
        QString path = files().folder() + QStringLiteral("/straty.000");
        writeFile(path.toStdString(), kLossyDatabase);
        user().willChoose(path);
        menuCommand(form1(), "otwórz").trigger();
        return path;
    }
};

int main(int argc, char* argv[]) { return runWindowTests<PluWindowTest, PluProgram>(argc, argv, kPluFiles); }

#include "plu_window_test.moc"
