// The PLU converter's windows driven through their menu commands, with a
// scripted user answering the dialogs and boxes. Runs on the offscreen
// platform. Exit codes are checked by running this binary again as a child
// that plays a scenario inside the real event loop.
#include "Unit1.h"
#include "file_dialog.h"
#include "io_error.h"
#include "okno_pomocy.h"
#include "plu_table.h"
#include "scripted_user.h"
#include "window_script.h"

#include "boxes.h"
#include "test_files.h"

#include <QAction>
#include <QApplication>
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
#include <QTimer>
#include <QWindow>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

// ORVA-R4 records carrying only their numbers: enough for the windows, the
// conversion itself is tested on its own.
std::string pluRecords(std::initializer_list<std::uint16_t> numbers)
{
    std::string bytes;
    for (std::uint16_t number : numbers) {
        // Starts as zero bytes, so each field but the number is zero, and the records join without
        // gaps at multiples of plu::kRecordSize.
        std::string record(plu::kRecordSize, '\0');
        // The number takes the first two bytes, low byte first: 1981 is 0x07BD and is stored as BD
        // 07. The mask and the shift make this independent of the machine's byte order.
        record[0] = static_cast<char>(number & 0xFF);
        record[1] = static_cast<char>(number >> 8);
        bytes += record;
    }
    return bytes;
}

// The files a scenario works with, by short name. "long" and "outlong" have
// paths well over 120 bytes with Polish letters in them.
const FileCast kPluFiles{
    {"good", {"źródło ąę.000", pluRecords({1, 2})}},
    {"bad", {"zły.000", pluRecords({2, 3})}},
    {"long",
     {"baza PLU kasy ORVA-R4 ze sklepu przy ulicy Źródlanej w Łodzi, kopia zapasowa z grudnia, żółć "
      "gęślą jaźń.000",
      pluRecords({1})}},
    {"missing", {"nie ma takiego pliku.000", std::nullopt}},
    {"out", {"wynik.txt", std::nullopt}},
    {"out2", {"wynik 2.txt", std::nullopt}},
    {"outlong",
     {"tabela PLU dla kasy ORVA-R7 przygotowana w grudniu dla sklepu przy ulicy Źródlanej w Łodzi, "
      "zażółć gęślą jaźń.txt",
      std::nullopt}},
};

// Start of the header line of a converted table. It is enough to tell a finished target from an
// older file such as the "stara tabela" of the save dialog test.
const QString kHeaderStart = QStringLiteral("Record_ID\t");

// The program's start-up, as main() does it.
struct PluProgram {
    // The names and Form2 are globals shared with the windows. The names are cleared before form1
    // exists, so that a row doesn't begin with the last one's files, and Form2 is set before form1
    // is shown and its help command can be used.
    PluProgram()
    {
        SourceFileName.clear();
        TargetFileName.clear();
        form1 = std::make_unique<TForm1>();
        gui::setApplicationTitle(QStringLiteral("Konwerter_OrvaR4_OrvaR7"));
        form2 = std::make_unique<TForm2>();
        Form2 = form2.get();
        form1->show();
    }
    // Runs before the members are destroyed, so the global doesn't point at a help window that is
    // already gone.
    ~PluProgram() { Form2 = nullptr; }

    // "pomoc" has no entry, so step lists can't open the help window; the help test triggers that
    // action itself. The pointers belong to form1 and are good only as long as it lives.
    Commands commands()
    {
        return {{"otwórz", form1->otworz}, {"zapisz", form1->zapisz}, {"koniec", form1->koniec}};
    }
    WindowState state() const
    {
        // Joins the global names with what the form shows, so a row notices when a label and the
        // name behind it part. fromStdString() reads the names as UTF-8.
        return {QString::fromStdString(SourceFileName), QString::fromStdString(TargetFileName),
                form1->Label1->text(), form1->Label2->text(), form1->isVisible()};
    }

    // Members are destroyed in reverse order, so the help window goes before the main one.
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm2> form2;
};

// One entry for each line of the help text. It is compared exactly, so leading and trailing spaces
// count, as does the spelling; a change to the help text has to be made here too.
const QStringList kHelpLines{
    QStringLiteral("     Konwerter umożliwia wczytanie do kasy ORVA-R7 bazy danych kasy ORVA-R4 (Tellar ver.5.09)"),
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

} // namespace

// init() and cleanup() run around each test function and data row, so each gets its own folder,
// files, user and windows. Choosing a source and converting it are two commands here: "otwórz"
// only notes the name, and reading, writing and their errors come with "zapisz". Tests that look
// at the windows run in this process; programEnds() sends its steps to a child through
// playAsChild(), because there the process itself has to end.
class PluWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Each step needs the one before: the files take the folder's path, the inputs must exist
    // before they are chosen, and the user is ready before the windows are made.
    void init()
    {
        folder = std::make_unique<ScratchFolder>();
        files = std::make_unique<ScenarioFiles>(kPluFiles, folder->path());
        files->createInputs();
        user = std::make_unique<ScriptedUser>();
        program = std::make_unique<PluProgram>();
    }

    // Reverse of init(): the windows go first, while the user and the files they worked with still
    // exist. reset() does nothing on a pointer that is already empty, which
    // saveDialogAddsSuffixAndAsksBeforeReplacing() relies on.
    void cleanup()
    {
        program.reset();
        user.reset();
        files.reset();
        folder.reset();
    }

    // Names in braces stand for the paths of kPluFiles and "{error:open:ENOENT:good}" for the text
    // of an error box; stateTable() expands both. The boxes are listed in the order they appear,
    // and filesAfter names what is in the folder at the end.
    void stateTable_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<WindowState>("expected");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("filesAfter");

        // The box and label texts look alike but are not the same: the labels end in a full stop
        // and a space, which the exact comparison needs.
        const QString msgNoFile = QStringLiteral("Nie wybrano pliku");
        const QString msgNoSource = QStringLiteral("Nie wybrano pliku źródłowego");
        const QString noSourceLabel = QStringLiteral("Nie wybrano pliku źródłowego. ");
        const QString noTargetLabel = QStringLiteral("Nie wybrano pliku docelowego. ");
        const QString chosen = QStringLiteral("Plik do konwersji: {good}");
        const QString working = QStringLiteral("Przetwarzanie pliku: {good}");
        const QString saved = QStringLiteral("Plik zapisano jako:    {out}");
        const QStringList inputs{"good", "bad", "long"};
        // Returns a new list, so inputs stays as it is for the rows that follow.
        const auto plus = [&](QStringList more) { return inputs + more; };

        QTest::newRow("start") << QStringList{} << WindowState{"", "", "", "", true} << QStringList{}
                               << inputs;
        QTest::newRow("otwórz, file chosen")
            << QStringList{"otwórz good"} << WindowState{"{good}", "", chosen, "", true} << QStringList{}
            << inputs;
        // Unlike in the section file converter, cancelling is reported, both in a box and in
        // Label1.
        QTest::newRow("otwórz, cancelled at start")
            << QStringList{"otwórz cancel"} << WindowState{"", "", noSourceLabel, "", true}
            << QStringList{msgNoFile} << inputs;
        // The cancel drops the source chosen before, so "zapisz" stops at its message: the target
        // name stays empty and no "out" is written.
        QTest::newRow("otwórz cancelled after a choice, then zapisz")
            << QStringList{"otwórz good", "otwórz cancel", "zapisz out"}
            << WindowState{"", "", noSourceLabel, "", true} << QStringList{msgNoFile, msgNoSource} << inputs;
        // Only the source side is cleared. The target name and Label2 still tell of the earlier
        // conversion.
        QTest::newRow("otwórz cancelled keeps Label2 and the target")
            << QStringList{"otwórz good", "zapisz out", "otwórz cancel"}
            << WindowState{"", "{out}", noSourceLabel, saved, true} << QStringList{msgNoFile}
            << plus({"out"});
        QTest::newRow("zapisz, cancelled")
            << QStringList{"otwórz good", "zapisz cancel"} << WindowState{"{good}", "", chosen, noTargetLabel, true}
            << QStringList{msgNoFile} << inputs;
        // The target name is emptied, but the file written before stays in the folder.
        QTest::newRow("zapisz cancelled after a conversion")
            << QStringList{"otwórz good", "zapisz out", "zapisz cancel"}
            << WindowState{"{good}", "", working, noTargetLabel, true} << QStringList{msgNoFile}
            << plus({"out"});
        QTest::newRow("zapisz before otwórz")
            << QStringList{"zapisz out"} << WindowState{"", "", "", "", true} << QStringList{msgNoSource}
            << inputs;
        // The refused "zapisz out2" must not replace the target: the name is still {out}, Label2
        // still shows it, and "out2" is not in the list of files.
        QTest::newRow("zapisz without source keeps the old target and labels")
            << QStringList{"otwórz good", "zapisz out", "otwórz cancel", "zapisz out2"}
            << WindowState{"", "{out}", noSourceLabel, saved, true} << QStringList{msgNoFile, msgNoSource}
            << plus({"out"});
        QTest::newRow("zapisz, conversion returned")
            << QStringList{"otwórz good", "zapisz out"} << WindowState{"{good}", "{out}", working, saved, true}
            << QStringList{} << plus({"out"});
        // The source name survives a conversion, so a second "zapisz" needs no new "otwórz".
        QTest::newRow("zapisz twice converts the same source twice")
            << QStringList{"otwórz good", "zapisz out", "zapisz out2"}
            << WindowState{"{good}", "{out2}", working, "Plik zapisano jako:    {out2}", true} << QStringList{}
            << plus({"out", "out2"});
        // The records of "bad" are numbered 2 and 3, those of "good" 1 and 2. The message is only
        // a notice: the run goes on after it, and the target is written and named in Label2.
        QTest::newRow("source out of sequence: message, then saved")
            << QStringList{"otwórz bad", "zapisz out"}
            << WindowState{"{bad}", "{out}", "Przetwarzanie pliku: {bad}", saved, true}
            << QStringList{QString::fromUtf8(plu::kSequenceMessage.data())} << plus({"out"});
        // The file vanishes between being chosen and being read. By then the target name and
        // Label1 are set, so only the empty Label2 and the missing "out" show that nothing was
        // saved. The list is written out because "good" is gone from the inputs.
        QTest::newRow("zapisz, conversion failed: source deleted, OK")
            << QStringList{"otwórz good", "usuń good", "zapisz out"}
            << WindowState{"{good}", "{out}", working, "", true} << QStringList{"{error:open:ENOENT:good}"}
            << QStringList{"bad", "long"};
        // A missing name passes "otwórz" and fails only at "zapisz". The second pair of steps then
        // works as if nothing had happened.
        QTest::newRow("after OK on the error box the window goes on working")
            << QStringList{"otwórz missing", "zapisz out", "otwórz good", "zapisz out"}
            << WindowState{"{good}", "{out}", working, saved, true}
            << QStringList{"{error:open:ENOENT:missing}"} << plus({"out"});
        // The refusal comes as a failure to create the target, so the target name is already set
        // to that of the source while Label2 stays empty.
        QTest::newRow("target is the source: refused, source kept")
            << QStringList{"otwórz good", "zapisz good"} << WindowState{"{good}", "{good}", working, "", true}
            << QStringList{"{error:create:EACCES:good}"} << inputs;
        QTest::newRow("long paths with Polish letters")
            << QStringList{"otwórz long", "zapisz outlong"}
            << WindowState{"{long}", "{outlong}", "Przetwarzanie pliku: {long}",
                           "Plik zapisano jako:    {outlong}", true}
            << QStringList{} << plus({"outlong"});
        QTest::newRow("main window closing by koniec")
            << QStringList{"otwórz good", "zapisz out", "koniec"}
            << WindowState{"{good}", "{out}", "Dziękuję", saved, false} << QStringList{} << plus({"out"});
        QTest::newRow("main window closing by its close box")
            << QStringList{"otwórz good", "zamknij"} << WindowState{"{good}", "", "Dziękuję", "", false}
            << QStringList{} << inputs;
    }

    void stateTable()
    {
        QFETCH(QStringList, steps);
        QFETCH(WindowState, expected);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, filesAfter);

        playSteps(steps, *files, *user, program->commands(), *program->form1);
        QCoreApplication::sendPostedEvents(); // a close request posted by "koniec"

        // Must be empty in each row, so a dialog or box the steps didn't plan for fails the row
        // even if the final state happens to match.
        QCOMPARE(user->surprises, QStringList{});
        QCOMPARE(program->state(), files->expand(expected));
        QCOMPARE(user->boxTexts(), files->expand(boxes));
        // Lets the rows list their files in reading order; existing() is compared with the sorted
        // names.
        filesAfter.sort();
        QCOMPARE(files->existing(), filesAfter);
        // The prefix picks the targets "out", "out2" and "outlong". The header shows that each
        // holds a converted table.
        for (const QString& name : filesAfter)
            if (name.startsWith(QLatin1String("out")))
                QVERIFY(files->read(name).startsWith(kHeaderStart));
    }

    // The command runs inside trigger(), so the text changes at once, but the window closes only
    // when the posted events are delivered. The check in between would fail if the command closed
    // the form directly.
    void koniecClosesTheWindowLaterThroughTheEventLoop()
    {
        TForm1& form = *program->form1;
        form.koniec->trigger();
        QCOMPARE(form.Label1->text(), QStringLiteral("Dziękuję"));
        QVERIFY(form.isVisible());
        QCoreApplication::sendPostedEvents();
        QVERIFY(!form.isVisible());
    }

    void everyBoxCarriesTheTitleAndOneOkButton()
    {
        // These steps raise both kinds of plain box: the cancel gives the one about no file, and
        // the records of "bad" the one about the sequence.
        playSteps({"otwórz cancel", "otwórz bad", "zapisz out"}, *files, *user, program->commands(),
                  *program->form1);
        QCOMPARE(user->boxes.size(), 2);
        for (const ShownBox& box : user->boxes) {
            QCOMPARE(box.title, QStringLiteral("Konwerter_OrvaR4_OrvaR7"));
            QCOMPARE(box.icon, QMessageBox::NoIcon);
            // QCOMPARE wants the same type on both sides. A single button is no flag set until it
            // is converted, whereas Ok | Cancel in the error box test already is one.
            QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        }
    }

    void errorBoxHasErrorIconOkDefaultAndCancel()
    {
        // "otwórz" alone would raise no box here, as the file is first opened by "zapisz".
        playSteps({"otwórz missing", "zapisz out"}, *files, *user, program->commands(), *program->form1);
        // Ends the test when there is no box, before first() is called on an empty list.
        QCOMPARE(user->boxes.size(), 1);
        const ShownBox& box = user->boxes.first();
        QCOMPARE(box.title, QStringLiteral("Konwerter_OrvaR4_OrvaR7"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(box.defaultButton, QMessageBox::Ok);
        QVERIFY(box.text.contains(files->path("missing")));
    }

    void sequenceMessageComesWhileTheConversionWaits()
    {
        // The box is up before the run has finished: the target is not in place yet.
        bool targetExistedAtMessage = true;
        // This hook answers the dialogs itself, so that it can look at the folder while the
        // message is up. It tells the open dialog from the save dialog by the accept mode and
        // picks the file before accepting. It refers to a local variable and must not be called
        // once this function has returned.
        gui::setModalHook([&](QDialog& dialog) {
            if (auto* fileDialog = qobject_cast<QFileDialog*>(&dialog)) {
                fileDialog->selectFile(fileDialog->acceptMode() == QFileDialog::AcceptOpen
                                           ? files->path("bad")
                                           : files->path("out"));
                // Both answers are cast to int, because the lambda's return type is deduced and
                // the two enums differ.
                return int(QDialog::Accepted);
            }
            // Reached by dialogs other than the file dialogs, which here is the message about the
            // sequence.
            targetExistedAtMessage = std::filesystem::exists(files->path("out").toStdString());
            return int(QMessageBox::Ok);
        });
        program->form1->otworz->trigger();
        program->form1->zapisz->trigger();
        // The flag starts as true, so this also fails when the message never came.
        QVERIFY(!targetExistedAtMessage);
        QVERIFY(files->read("out").startsWith(kHeaderStart));
    }

    void windowLayout()
    {
        TForm1& form = *program->form1;
        QCOMPARE(form.windowTitle(), QStringLiteral("Konwerter ORVA-R4 --> ORVA-R7 (v 5.09)"));
        QCOMPARE(form.pos(), QPoint(317, 127));
        QCOMPARE(form.centralWidget()->size(), QSize(600, 100));
        QCOMPARE(form.width(), 600);
        QCOMPARE(form.Label1->pos(), QPoint(16, 16));
        QCOMPARE(form.Label2->pos(), QPoint(16, 48));
        QCOMPARE(form.Label1->parentWidget(), form.centralWidget());
        QVERIFY(!form.Label1->wordWrap());
        QCOMPARE(form.menuBar(), form.MainMenu1);

        QStringList captions;
        for (QAction* action : form.MainMenu1->actions()) {
            QVERIFY(!action->menu());
            captions << action->text();
        }
        QCOMPARE(captions, (QStringList{"otwórz", "zapisz", "koniec", "pomoc"}));
        // Checks the objects behind the captions too, so that a caption on the wrong command is
        // noticed.
        QCOMPARE(form.MainMenu1->actions(), (QList<QAction*>{form.otworz, form.zapisz, form.koniec, form.pomoc}));
    }

    void labelsGrowWithTheirText()
    {
        playSteps({"otwórz long"}, *files, *user, program->commands(), *program->form1);
        QLabel& label = *program->form1->Label1;
        QVERIFY(label.width() > program->form1->width()); // runs past the edge, one line
        // With the width above, this shows that the label took the size its text asks for instead
        // of being cut to a fixed one.
        QCOMPARE(label.height(), label.sizeHint().height());
    }

    void dialogSettings()
    {
        playSteps({"otwórz good", "zapisz out"}, *files, *user, program->commands(), *program->form1);
        QCOMPARE(user->dialogs.size(), 2);
        const QStringList filters{"pliki PLU ORVA-R4 (*.000)", "wszystkie pliki (*)"};
        const QString preset = QStringLiteral("PLU.000"); // in whatever folder Qt opens first

        // The dialogs are recorded in the order they opened: "otwórz" first, then "zapisz".
        const ShownDialog& open = user->dialogs[0];
        QCOMPARE(open.mode, QFileDialog::AcceptOpen);
        QCOMPARE(open.fileMode, QFileDialog::AnyFile); // a typed missing name is accepted
        QCOMPARE(QFileInfo(open.offeredName).fileName(), preset);
        QCOMPARE(open.nameFilters, filters);
        QCOMPARE(open.selectedNameFilter, filters.first());
        // A name typed in the open dialog is taken as it is; only the save dialog adds an
        // extension.
        QCOMPARE(open.defaultSuffix, QString());

        const ShownDialog& save = user->dialogs[1];
        QCOMPARE(save.mode, QFileDialog::AcceptSave);
        QCOMPARE(QFileInfo(save.offeredName).fileName(), preset);
        QCOMPARE(save.nameFilters, filters);
        QCOMPARE(save.selectedNameFilter, filters.first());
        // Qt takes the suffix without its dot; the save dialog test sees it arrive as ".000".
        QCOMPARE(save.defaultSuffix, QStringLiteral("000"));
        QVERIFY(save.confirmsOverwrite);
    }

    void dialogsOfferTheNameLastChosen()
    {
        // The five steps give five dialogs, with indexes 0 to 4. The two commands remember their
        // names apart: dialogs 2 and 3 offer "good" from dialog 0, while dialog 4 offers "out"
        // from dialog 1, although "bad" was chosen in between.
        playSteps({"otwórz good", "zapisz out", "otwórz cancel", "otwórz bad", "zapisz cancel"}, *files, *user,
                  program->commands(), *program->form1);
        QCOMPARE(user->dialogs.size(), 5);
        QCOMPARE(user->dialogs[2].offeredName, files->path("good"));
        QCOMPARE(user->dialogs[3].offeredName, files->path("good")); // a cancel forgets nothing
        QCOMPARE(user->dialogs[4].offeredName, files->path("out"));
    }

    // The real save dialog: a name without extension gets ".000", and an
    // existing file is only replaced after the user agreed.
    void saveDialogAddsSuffixAndAsksBeforeReplacing()
    {
        // The file has to exist beforehand, or the dialog would have nothing to ask about.
        writeFile(files->path("out").toStdString(), "stara tabela");
        user.reset(); // the real dialog this time
        // Set directly instead of through "otwórz", so that the save dialog is the only file
        // dialog the script has to answer; with an empty source "zapisz" would stop at its
        // message.
        SourceFileName = files->path("good").toStdString();
        // section(0, -2) drops the last part of the path, so ".../wynik.txt" becomes ".../nowa
        // tabela" in the same folder, without an extension.
        const QString typedName = files->path("out").section(QLatin1Char('/'), 0, -2) + QStringLiteral("/nowa tabela");
        bool asked = false;

        ModalScript script;
        // The script's steps follow one another: the existing name is typed, the question about
        // replacing it is answered with No, and the file dialog, open again, gets the new name.
        script.then(isFileDialog, [&](QWidget* dialog) { typeFileName(dialog, files->path("out")); });
        script.then([](QWidget* modal) { return qobject_cast<QMessageBox*>(modal) != nullptr; },
                    [&](QWidget* modal) {
                        asked = true;
                        qobject_cast<QMessageBox*>(modal)->button(QMessageBox::No)->click();
                    });
        script.then(isFileDialog, [&](QWidget* dialog) { typeFileName(dialog, typedName); });
        // Must come before trigger(), which doesn't return until the dialogs are closed and so
        // leaves no later moment to start the script.
        script.start();
        program->form1->zapisz->trigger();

        // Catches a dialog that was closed before each step had its turn.
        QVERIFY(script.finished());
        QVERIFY(asked);
        QCOMPARE(QString::fromStdString(TargetFileName), typedName + QStringLiteral(".000"));
        // Saying No must leave the old contents as they were.
        QCOMPARE(files->read("out"), QStringLiteral("stara tabela"));
        QVERIFY(QString::fromStdString(readFile(TargetFileName)).startsWith(kHeaderStart));
    }

    void helpWindowSettingsAndText()
    {
        TForm2& help = *Form2;
        QCOMPARE(help.windowTitle(), QStringLiteral("Pomoc"));
        QCOMPARE(help.pos(), QPoint(351, 282));
        QCOMPARE(help.size(), QSize(710, 269));
        // The help window is made at start-up but stays hidden until "pomoc" shows it.
        QVERIFY(!help.isVisible());
        QCOMPARE(help.Memo1->geometry(), QRect(12, 10, 688, 247));
        QCOMPARE(help.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(help.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(help.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // The text can be edited; the next test types into it.
        QVERIFY(!help.Memo1->isReadOnly());

        const QString text = help.Memo1->toPlainText();
        // Compared by line first, so that a failure points to the line; the comparison of the
        // UTF-8 bytes below then covers the text as a whole.
        QCOMPARE(text.split(QLatin1Char('\n')), kHelpLines);
        QCOMPARE(text.toUtf8(), kHelpLines.join(QLatin1Char('\n')).toUtf8());
    }

    void helpWindowIsModalAndKeepsEdits()
    {
        TForm1& form = *program->form1;
        // A QPointer becomes null when its object is deleted, which lets the test tell a hidden
        // help window from a destroyed one.
        QPointer<TForm2> help = Form2;
        // A click on "zapisz" as the window system delivers it, so that
        // modality applies; without the help window it opens the save dialog.
        const auto clickZapisz = [&] {
            // The rectangle is in the menu bar's coordinates, while the click goes to the window
            // of the form, so the centre has to be mapped.
            const QPoint centre = form.MainMenu1->actionGeometry(form.zapisz).center();
            QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, form.MainMenu1->mapTo(&form, centre));
        };
        // A trial click without the help window. It must open one dialog; otherwise a click that
        // missed the command would later look like one that was blocked.
        user->willCancel();
        clickZapisz();
        QCOMPARE(user->dialogs.size(), 1);
        bool blocked = false;

        const auto isHelp = [&](QWidget* modal) { return modal == help; };
        ModalScript script;
        script.then(isHelp, [&](QWidget*) {
            clickZapisz();
            // Still one dialog, the trial one, and no surprise: the click didn't reach the menu.
            blocked = user->dialogs.size() == 1 && user->surprises.isEmpty();
            // Puts the typed text at the very end, where the final comparison expects it.
            help->Memo1->moveCursor(QTextCursor::End);
            QTest::keyClicks(help->Memo1, QStringLiteral(" notatka"));
            help->windowHandle()->close(); // its close box
        });
        script.start();
        // Returns only after the script has closed the help window, so what the script found can
        // be checked right below.
        form.pomoc->trigger();
        QVERIFY(script.finished());
        QVERIFY(blocked);
        // Closing must hide the window and not delete it, since Form2 is used again for the second
        // opening.
        QVERIFY(!help.isNull());
        QVERIFY(!help->isVisible());

        ModalScript again;
        QString textSeen;
        again.then(isHelp, [&](QWidget*) {
            textSeen = help->Memo1->toPlainText();
            // Ends the second showing; without it trigger() below would not return.
            help->reject();
        });
        again.start();
        form.pomoc->trigger();
        QVERIFY(again.finished());
        // The note typed the first time is still there, so the text is not loaded anew at each
        // opening.
        QCOMPARE(textSeen, helpText() + QStringLiteral(" notatka"));
        QCOMPARE(user->boxTexts(), QStringList{QStringLiteral("Nie wybrano pliku")}); // the cancel above
    }

    // Exit codes, from a child process that plays the steps in the event loop.
    void programEnds_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("label1");
        QTest::addColumn<QStringList>("boxes");

        QTest::newRow("koniec") << QStringList{"otwórz good", "koniec"} << QStringLiteral("Dziękuję")
                                << QStringList{};
        QTest::newRow("close box") << QStringList{"zamknij"} << QStringLiteral("Dziękuję") << QStringList{};
        // "błąd anuluj" comes first because the box opens in the middle of "zapisz out". The
        // program ends there, so Label1 never gets the farewell text.
        QTest::newRow("error box, Cancel ends at once")
            << QStringList{"błąd anuluj", "otwórz missing", "zapisz out"}
            << QStringLiteral("Przetwarzanie pliku: {missing}") << QStringList{"{error:open:ENOENT:missing}"};
        QTest::newRow("error box, OK, then koniec")
            << QStringList{"otwórz missing", "zapisz out", "koniec"} << QStringLiteral("Dziękuję")
            << QStringList{"{error:open:ENOENT:missing}"};
    }

    void programEnds()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, label1);
        QFETCH(QStringList, boxes);

        // The child uses the folder this test has filled, so both processes expand the short names
        // to the same paths.
        const ChildOutcome outcome = runChild(QString::fromStdString(folder->path().string()), steps);
        // The exit code means something only when the process ended by itself, so this comes
        // first.
        QCOMPARE(outcome.exitStatus, QProcess::NormalExit);
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(outcome.label1, files->expand(label1));
        QCOMPARE(outcome.boxes, files->expand(boxes));
        // The first two rows never save, and in the other two the source can't be opened, so a
        // target would be a leftover of a failed run.
        QVERIFY(!files->existing().contains(QStringLiteral("out")));
    }

private:
    // Pointers, so that init() can build each part anew for each row and cleanup() can choose the
    // order in which they go.
    std::unique_ptr<ScratchFolder> folder;
    std::unique_ptr<ScenarioFiles> files;
    std::unique_ptr<ScriptedUser> user;
    std::unique_ptr<PluProgram> program;
};

// Child mode: plays the steps inside the event loop, prints what the user saw
// and returns what the loop returned.
static int playAsChild(const QString& folderPath, const QStringList& steps)
{
    // Only names the files; the parent has already written the inputs.
    ScenarioFiles files(kPluFiles, folderPath.toStdString());
    ScriptedUser user;
    PluProgram program;
    // Waits for exec() to be running, so that a close posted by "koniec" is delivered and can end
    // the loop. The captured locals outlive the loop.
    QTimer::singleShot(0, program.form1.get(),
                       [&] { playSteps(steps, files, user, program.commands(), *program.form1); });
    const int code = QApplication::exec();
    // Printed after the loop has ended, from a form that is closed but not yet destroyed. The
    // parent compares these lines with its own expectations.
    printChildReport(program.form1->Label1->text(), user.boxTexts());
    return code;
}

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // The same program serves as test and as child, so this is decided before qExec() sees the
    // arguments.
    if (const auto child = childArguments(application.arguments()))
        return playAsChild(child->folder, child->steps);
    // Made after the QApplication, which must exist before the first widget does.
    PluWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "plu_window_test.moc"
