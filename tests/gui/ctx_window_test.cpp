// The section file converter's window driven through its menu commands, with
// a scripted user answering the dialog and the error box. Runs on the
// offscreen platform; exit codes come from this binary run again as a child.
#include "Unit1.h"
#include "boxes.h"
#include "file_dialog.h"
#include "scripted_user.h"
#include "section_file.h"
#include "streams.h"
#include "window_script.h"

#include "test_files.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// CR LF line ends are written out, as the contents go through files and memory unchanged. "src",
// "old" and "long" all hold these bytes, so one expected result serves for each of their targets.
const std::string kSource = "[Grupy]\r\n01Napoje\r\n";

// Runs the converter on kSource in memory. stateTable() compares target files with this text, so
// it checks that the window passes the right bytes through, not that the conversion itself is
// right.
QString convertedSource()
{
    MemorySource source(kSource);
    StringSink target;
    ctx::convertSections(source, target);
    return QString::fromStdString(target.text());
}

// Sources and the targets the conversion names after them.
const FileCast kCtxFiles{
    {"src", {"baza ąę.ctx", kSource}},
    {"srcK63", {"baza ąę_K63.ctx", std::nullopt}},
    {"old", {"stara.ctx", kSource}},
    {"oldK63", {"stara_K63.ctx", std::string("poprzednia wersja")}},
    {"long",
     {"plik sekcji kasy Dorin-K61 ze sklepu przy ulicy Źródlanej w Łodzi, kopia zapasowa z grudnia, "
      "żółć gęślą jaźń.ctx",
      kSource}},
    {"longK63",
     {"plik sekcji kasy Dorin-K61 ze sklepu przy ulicy Źródlanej w Łodzi, kopia zapasowa z grudnia, "
      "żółć gęślą jaźń_K63.ctx",
      std::nullopt}},
    {"missing", {"nie ma.ctx", std::nullopt}},
    {"missingK63", {"nie ma_K63.ctx", std::nullopt}},
};

// The program's start-up, as main() does it.
struct CtxProgram {
    // The file names are globals that outlive a form. They are cleared before the new form is
    // made; otherwise a row would begin with the names of the row before, and "start" expects both
    // to be empty.
    CtxProgram()
    {
        SourceFileName.clear();
        TargetFileName.clear();
        form1 = std::make_unique<TForm1>();
        gui::setApplicationTitle(QStringLiteral("Konwerter_DorinK60_K63"));
        form1->show();
    }

    // Only the two menu commands have an entry; "zamknij" and "błąd anuluj" in the step lists are
    // not menu actions. The pointers belong to form1, so the map must not be used after the form
    // is gone.
    Commands commands() { return {{"otwórz", form1->MenuItem5}, {"koniec", form1->MenuItem4}}; }
    WindowState state() const
    {
        // The names are read from the globals and the rest from the form, so one comparison
        // catches a label and a name that no longer agree. fromStdString() reads the bytes as
        // UTF-8, which the Polish file names need.
        return {QString::fromStdString(SourceFileName), QString::fromStdString(TargetFileName),
                form1->Label1->text(), form1->Label2->text(), form1->isVisible()};
    }

    // A pointer, so that the form is made in the constructor body, after the globals are cleared;
    // a plain member would be built before it.
    std::unique_ptr<TForm1> form1;
};

} // namespace

// Qt Test calls init() and cleanup() around each test function and each data row, so a row starts
// with a new folder, user and window and can't see what another left behind. Most tests play steps
// in this process and look at the form, the recorded boxes and the folder. programEnds() needs a
// process that really ends, so it hands its steps to a child that goes through playAsChild().
class CtxWindowTest : public QObject {
    Q_OBJECT

private slots:
    // The order matters: the files need the folder's path, the inputs must be there before a step
    // opens them, and the user is ready before there is a window that could ask something.
    void init()
    {
        folder = std::make_unique<ScratchFolder>();
        files = std::make_unique<ScenarioFiles>(kCtxFiles, folder->path());
        // Entries with contents are written; those with std::nullopt stay absent. That is why
        // filesAfter of the "start" row lists "oldK63" but not "srcK63".
        files->createInputs();
        user = std::make_unique<ScriptedUser>();
        program = std::make_unique<CtxProgram>();
    }

    // Undoes init() in reverse: the window goes while its user and folder still exist. The test
    // object lives through the whole run, so leaving this to its destructor would carry state from
    // row to row.
    void cleanup()
    {
        program.reset();
        user.reset();
        files.reset();
        folder.reset();
    }

    // Steps and expectations use the short names of kCtxFiles. A name in braces, as in "{srcK63}",
    // becomes the path in this run's folder when stateTable() expands it, and
    // "{error:open:ENOENT:missing}" becomes the text of the error box. A new row needs the
    // complete window state, the boxes in order and the files left at the end.
    void stateTable_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<WindowState>("expected");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("filesAfter");

        const QString working = QStringLiteral("Przetwarzanie pliku: {src}");
        const QString saved = QStringLiteral("Plik zapisano jako:    {srcK63}");
        // "oldK63" belongs here because it exists before the first step, so replacing it adds no
        // name to the list.
        const QStringList inputs{"src", "old", "oldK63", "long"};
        const auto plus = [&](QStringList more) { return inputs + more; };

        QTest::newRow("start") << QStringList{} << WindowState{"", "", "", "", true} << QStringList{}
                               << inputs;
        QTest::newRow("otwórz cancelled at the first use")
            << QStringList{"otwórz cancel"} << WindowState{"", "", "", "", true} << QStringList{} << inputs;
        QTest::newRow("otwórz, conversion returned")
            << QStringList{"otwórz src"} << WindowState{"{src}", "{srcK63}", working, saved, true}
            << QStringList{} << plus({"srcK63"});
        // A cancelled dialog changes nothing here: both names and both labels stay as the first
        // conversion left them.
        QTest::newRow("otwórz cancelled after a conversion")
            << QStringList{"otwórz src", "otwórz cancel"} << WindowState{"{src}", "{srcK63}", working, saved, true}
            << QStringList{} << plus({"srcK63"});
        QTest::newRow("the same source twice")
            << QStringList{"otwórz src", "otwórz src"} << WindowState{"{src}", "{srcK63}", working, saved, true}
            << QStringList{} << plus({"srcK63"});
        // The list of files can't show the replacement, as the target was there before; the
        // comparison of contents in stateTable() does.
        QTest::newRow("an existing target is replaced")
            << QStringList{"otwórz old"}
            << WindowState{"{old}", "{oldK63}", "Przetwarzanie pliku: {old}", "Plik zapisano jako:    {oldK63}",
                           true}
            << QStringList{} << inputs;
        // The dialog accepts the missing name, so the source name and Label1 are already set when
        // the open fails, while the target name and Label2 are still empty.
        QTest::newRow("otwórz, conversion failed: missing source, OK")
            << QStringList{"otwórz missing"} << WindowState{"{missing}", "", "Przetwarzanie pliku: {missing}", "", true}
            << QStringList{"{error:open:ENOENT:missing}"} << inputs;
        // After "otwórz src" both the target name and Label2 speak of srcK63. The failing second
        // step empties the label but doesn't reach the target name, so the two differ on purpose
        // in this row.
        QTest::newRow("a failure keeps the last target name")
            << QStringList{"otwórz src", "otwórz missing"}
            << WindowState{"{missing}", "{srcK63}", "Przetwarzanie pliku: {missing}", "", true}
            << QStringList{"{error:open:ENOENT:missing}"} << plus({"srcK63"});
        QTest::newRow("after OK on the error box the window goes on working")
            << QStringList{"otwórz missing", "otwórz src"} << WindowState{"{src}", "{srcK63}", working, saved, true}
            << QStringList{"{error:open:ENOENT:missing}"} << plus({"srcK63"});
        QTest::newRow("long paths with Polish letters")
            << QStringList{"otwórz long"}
            << WindowState{"{long}", "{longK63}", "Przetwarzanie pliku: {long}", "Plik zapisano jako:    {longK63}",
                           true}
            << QStringList{} << plus({"longK63"});
        // Only Label1 and the visibility change on closing; the names and Label2 stay as they
        // were.
        QTest::newRow("main window closing by koniec")
            << QStringList{"otwórz src", "koniec"} << WindowState{"{src}", "{srcK63}", "Dziękuję", saved, false}
            << QStringList{} << plus({"srcK63"});
        QTest::newRow("main window closing by its close box")
            << QStringList{"zamknij"} << WindowState{"", "", "Dziękuję", "", false} << QStringList{} << inputs;
    }

    void stateTable()
    {
        QFETCH(QStringList, steps);
        QFETCH(WindowState, expected);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, filesAfter);

        playSteps(steps, *files, *user, program->commands(), *program->form1);
        QCoreApplication::sendPostedEvents(); // a close request posted by "koniec"

        // Compared as a list, so that a failure prints the entries instead of just their number.
        QCOMPARE(user->surprises, QStringList{});
        QCOMPARE(program->state(), files->expand(expected));
        QCOMPARE(user->boxTexts(), files->expand(boxes));
        // Rows may list their files in whatever order reads best; existing() is compared with the
        // sorted names.
        filesAfter.sort();
        QCOMPARE(files->existing(), filesAfter);
        // Each source converted has its target; the old target of a source
        // not converted is untouched.
        QStringList converted;
        // Works out the expected targets from the steps: "otwórz src" gives "src" and then
        // "srcK63". "otwórz cancel" gives "cancelK63" and "otwórz missing" gives "missingK63",
        // which do no harm because the loop below asks only for three fixed names.
        for (const QString& step : steps)
            if (step.startsWith(QStringLiteral("otwórz ")))
                converted << step.section(QLatin1Char(' '), 1) + QStringLiteral("K63");
        for (const QString& target : {QStringLiteral("srcK63"), QStringLiteral("longK63"), QStringLiteral("oldK63")})
            if (converted.contains(target))
                QCOMPARE(files->read(target), convertedSource());
        // Guards against a conversion that writes to a target not its own.
        if (!converted.contains(QStringLiteral("oldK63")))
            QCOMPARE(files->read(QStringLiteral("oldK63")), QStringLiteral("poprzednia wersja"));
    }

    void errorBoxHasTitleErrorIconOkDefaultAndCancel()
    {
        playSteps({"otwórz missing"}, *files, *user, program->commands(), *program->form1);
        // QCOMPARE leaves the function when it fails, so first() is not reached with an empty
        // list.
        QCOMPARE(user->boxes.size(), 1);
        const ShownBox& box = user->boxes.first();
        QCOMPARE(box.title, QStringLiteral("Konwerter_DorinK60_K63"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(box.defaultButton, QMessageBox::Ok);
    }

    // trigger() runs the command before it returns, so the farewell text is there at once. The
    // window must still be visible then and close only when the posted events are delivered; a
    // command that closed the form directly would fail the middle check.
    void koniecClosesTheWindowLaterThroughTheEventLoop()
    {
        TForm1& form = *program->form1;
        form.MenuItem4->trigger();
        QCOMPARE(form.Label1->text(), QStringLiteral("Dziękuję"));
        QVERIFY(form.isVisible());
        QCoreApplication::sendPostedEvents();
        QVERIFY(!form.isVisible());
    }

    void windowLayout()
    {
        TForm1& form = *program->form1;
        QCOMPARE(form.windowTitle(), QStringLiteral("Konwerter Dorin-K61 --> Dorin-K63"));
        QCOMPARE(form.pos(), QPoint(317, 127));
        QCOMPARE(form.centralWidget()->size(), QSize(600, 100));
        QCOMPARE(form.width(), 600);
        QCOMPARE(form.Label1->pos(), QPoint(16, 16));
        QCOMPARE(form.Label2->pos(), QPoint(16, 42));
        QCOMPARE(form.Label1->parentWidget(), form.centralWidget());
        QCOMPARE(form.menuBar(), form.MainMenu1);

        QStringList captions;
        for (QAction* action : form.MainMenu1->actions()) {
            // The commands sit directly in the menu bar, so a click runs them without opening a
            // submenu.
            QVERIFY(!action->menu());
            captions << action->text();
        }
        QCOMPARE(captions, (QStringList{"otwórz", "koniec"}));
        // Compares the action objects as well as the captions, so that two commands with swapped
        // captions are noticed.
        QCOMPARE(form.MainMenu1->actions(), (QList<QAction*>{form.MenuItem5, form.MenuItem4}));
    }

    void dialogSettings()
    {
        playSteps({"otwórz src", "otwórz cancel"}, *files, *user, program->commands(), *program->form1);
        QCOMPARE(user->dialogs.size(), 2);
        const ShownDialog& first = user->dialogs[0];
        QCOMPARE(first.mode, QFileDialog::AcceptOpen);
        QCOMPARE(first.fileMode, QFileDialog::AnyFile); // a typed missing name is accepted
        QCOMPARE(first.nameFilters, (QStringList{"pliki DorinK61 (*.ctx)", "wszystkie pliki (*)"}));
        QCOMPARE(first.selectedNameFilter, QStringLiteral("pliki DorinK61 (*.ctx)"));
        QVERIFY(QFileInfo(first.offeredName).isDir()); // no preset name: just a folder
        // The second dialog offers the file chosen in the first, as a full path.
        QCOMPARE(user->dialogs[1].offeredName, files->path("src"));
    }

    void programEnds_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("label1");
        QTest::addColumn<QStringList>("boxes");

        QTest::newRow("koniec") << QStringList{"otwórz src", "koniec"} << QStringLiteral("Dziękuję")
                                << QStringList{};
        QTest::newRow("close box") << QStringList{"zamknij"} << QStringLiteral("Dziękuję") << QStringList{};
        // The answer is set before the step that needs it, because the error box opens in the
        // middle of "otwórz missing". Label1 keeps the processing text, as the farewell of a
        // normal closing is never shown.
        QTest::newRow("error box, Cancel ends at once")
            << QStringList{"błąd anuluj", "otwórz missing"} << QStringLiteral("Przetwarzanie pliku: {missing}")
            << QStringList{"{error:open:ENOENT:missing}"};
        QTest::newRow("error box, OK, then koniec")
            << QStringList{"otwórz missing", "koniec"} << QStringLiteral("Dziękuję")
            << QStringList{"{error:open:ENOENT:missing}"};
    }

    void programEnds()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, label1);
        QFETCH(QStringList, boxes);

        // The child works in the folder that init() has filled, so the paths it reports match
        // those this process gets from expand().
        const ChildOutcome outcome = runChild(QString::fromStdString(folder->path().string()), steps);
        // Checked before the exit code, which means nothing when the process crashed.
        QCOMPARE(outcome.exitStatus, QProcess::NormalExit);
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(outcome.label1, files->expand(label1));
        QCOMPARE(outcome.boxes, files->expand(boxes));
    }

private:
    std::unique_ptr<ScratchFolder> folder;
    std::unique_ptr<ScenarioFiles> files;
    std::unique_ptr<ScriptedUser> user;
    std::unique_ptr<CtxProgram> program;
};

// Child mode: plays the steps inside the event loop, prints what the user saw
// and returns what the loop returned.
static int playAsChild(const QString& folderPath, const QStringList& steps)
{
    // The inputs are not created here; the parent wrote them before it started the child.
    ScenarioFiles files(kCtxFiles, folderPath.toStdString());
    ScriptedUser user;
    CtxProgram program;
    // The zero timer fires only once exec() is running, so the steps meet a live event loop that
    // can deliver the close posted by "koniec" and be ended by it. The lambda refers to locals,
    // which stay alive until exec() has returned.
    QTimer::singleShot(0, program.form1.get(),
                       [&] { playSteps(steps, files, user, program.commands(), *program.form1); });
    const int code = QApplication::exec();
    // The form is closed by now but still owned by program, so its label can be read.
    printChildReport(program.form1->Label1->text(), user.boxTexts());
    return code;
}

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // Comes before qExec(), which would take the child's arguments for its own and run the tests
    // again.
    if (const auto child = childArguments(application.arguments()))
        return playAsChild(child->folder, child->steps);
    CtxWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ctx_window_test.moc"
