// What Qt itself does in the section file converter's window: its geometry,
// the error box, the dialog, the event loop's close and the exit codes. What
// the commands do is tested without any toolkit; here a scripted user
// answers the dialog and the error box. Runs on the offscreen platform; exit
// codes come from this binary run again as a child.
#include "Unit1.h"
#include "boxes.h"
#include "file_dialog.h"
#include "report_window.h"
#include "scripted_user.h"
#include "window_casts.h"
#include "window_scenario.h"
#include "window_script.h"

#include "test_files.h"

#include <QAccessible>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTest>
#include <QWindow>

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The program's start-up, as main() does it.
struct CtxProgram {
    CtxProgram()
    {
        form1 = std::make_unique<TForm1>();
        gui::setApplicationTitle(QStringLiteral("Konwerter_DorinK60_K63"));
        form1->show();
    }

    std::unique_ptr<TForm1> form1;
};

// The report of kSection below the line that names the file, as regconv
// prints it: its one name has no separator after its number, and its line
// is shorter than the target's fields.
const QString kSectionReport
    = QStringLiteral("  kodowanie nazw: Windows-1250 (Windows), przyjęte, bo nazwy w pliku go nie wskazują\n"
                     "  rekordy i wiersze liczone od 1, bajty od 0\n"
                     "  do poprawienia: 2\n"
                     "    separator pola nie stoi na swoim miejscu: 1\n"
                     "    wiersz krótszy niż pola celu: dalsze kolumny przesunięte w lewo: 1\n"
                     "\n"
                     "  separator pola nie stoi na swoim miejscu (1):\n"
                     "    grupa 01 \"apoje\" (wiersz 2): Numer (kol. 1–3) \"01N\"\n"
                     "\n"
                     "  wiersz krótszy niż pola celu: dalsze kolumny przesunięte w lewo (1):\n"
                     "    grupa 01 \"apoje\" (wiersz 2): znaków: 8\n");

} // namespace

class CtxWindowTest : public QObject, private WindowTest<CtxProgram> {
    Q_OBJECT

private slots:
    void init() { startScenario(kCtxFiles); }
    void cleanup() { endScenario(); }

    void errorBoxHasTitleErrorIconOkDefaultAndCancel()
    {
        play({"otwórz missing"});
        QCOMPARE(user().boxes.size(), 1);
        const ShownBox& box = user().boxes.first();
        QCOMPARE(box.title, QStringLiteral("Konwerter_DorinK60_K63"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(box.defaultButton, QMessageBox::Ok);
    }

    void koniecClosesTheWindowLaterThroughTheEventLoop() { checkKoniecClosesTheWindowLater(); }

    void windowLayout()
    {
        TForm1& form = form1();
        QCOMPARE(form.windowTitle(), QStringLiteral("Konwerter Dorin-K61 --> Dorin-K63"));
        QCOMPARE(form.pos(), QPoint(317, 127));
        QCOMPARE(form.centralWidget()->size(), QSize(600, 100));
        QCOMPARE(form.size(), QSize(600, 120)); // the menu bar included
        QCOMPARE(form.MainMenu1->height(), 20);
        QCOMPARE(form.Label1->pos(), QPoint(16, 16));
        QCOMPARE(form.Label2->pos(), QPoint(16, 42));
        QCOMPARE(form.Label1->parentWidget(), form.centralWidget());
        QCOMPARE(form.menuBar(), form.MainMenu1);

        const MenuBarCommands menu = menuBarCommands(form);
        // Alt+O, Alt+K, Alt+R; the letters unchanged
        QCOMPARE(menu.captions, (QStringList{"&otwórz", "&koniec", "&raport"}));
        QCOMPARE(menu.names, (QStringList{"MenuItem5", "MenuItem4", "raport"}));
    }

    void dialogSettings()
    {
        play({"otwórz src", "otwórz cancel"});
        QCOMPARE(user().dialogs.size(), 2);
        const ShownDialog& first = user().dialogs[0];
        QCOMPARE(first.mode, QFileDialog::AcceptOpen);
        QCOMPARE(first.fileMode, QFileDialog::AnyFile); // a typed missing name is accepted
        QCOMPARE(first.nameFilters, (QStringList{"pliki DorinK61 (*.ctx)", "wszystkie pliki (*)"}));
        QCOMPARE(first.selectedNameFilter, QStringLiteral("pliki DorinK61 (*.ctx)"));
        QVERIFY(QFileInfo(first.offeredName).isDir()); // no preset name: just a folder
        QCOMPARE(user().dialogs[1].offeredName, files().path("src"));
    }

    // "otwórz" converts at once: "raport" is greyed until then, and then
    // counts what the report asks to correct and shows that report.
    void raportCountsWhatOtworzLeftOutAndShowsItsReport()
    {
        QAction& raport = menuCommand(form1(), "raport");
        QVERIFY(!raport.isEnabled());
        QCOMPARE(raport.text(), QStringLiteral("&raport"));

        play({"otwórz src"});
        QVERIFY(raport.isEnabled());
        QCOMPARE(raport.text(), QStringLiteral("&raport (2)")); // "do poprawienia: 2"

        const gui::ReportWindow& report = openReportWindow();
        QVERIFY(report.isVisible());
        QCOMPARE(report.windowTitle(), QStringLiteral("Raport: baza ąę.ctx"));
        QCOMPARE(report.Text->toPlainText(),
                 QStringLiteral("Plik: ") + files().path("src") + QLatin1Char('\n') + kSectionReport);
    }

    // A file dropped on the window is converted as if "otwórz" had chosen it.
    void droppedFileIsConverted()
    {
        TForm1& form = form1();
        QVERIFY(dropFile(form, files().path("src")));
        QCOMPARE(form.Label2->text(), QStringLiteral("Plik zapisano jako:    ") + files().path("srcK63"));
        QVERIFY(files().existing().contains(QStringLiteral("srcK63")));
    }

    // What a screen reader hears: each label change is announced, an empty
    // label is named after its side, and the error box says it is an error.
    void labelsAndErrorBoxAreAnnouncedToScreenReaders()
    {
        static QStringList announced; // name changes of the two labels, in order
        static QList<QObject*> labels;
        announced.clear();
        labels = {form1().Label1, form1().Label2};
        QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            if (event->type() == QAccessible::NameChanged && labels.contains(event->object()))
                announced << event->accessibleInterface()->text(QAccessible::Name);
        });
        // Offscreen there is no screen reader to switch accessibility on.
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
        TForm1& form = form1();
        QAccessibleInterface* label1 = QAccessible::queryAccessibleInterface(form.Label1);
        QAccessibleInterface* label2 = QAccessible::queryAccessibleInterface(form.Label2);
        QCOMPARE(label1->text(QAccessible::Name), QStringLiteral("Plik źródłowy"));
        QCOMPARE(label2->text(QAccessible::Name), QStringLiteral("Plik docelowy"));

        play({"otwórz src"});
        const QString working = QStringLiteral("Przetwarzanie pliku: ") + files().path("src");
        const QString saved = QStringLiteral("Plik zapisano jako:    ") + files().path("srcK63");
        QCOMPARE(announced, (QStringList{working, QStringLiteral("Plik docelowy"), saved}));
        QCOMPARE(label2->text(QAccessible::Name), saved);
        QCOMPARE(label2->text(QAccessible::Description), QStringLiteral("Plik docelowy"));
        QCOMPARE(label1->text(QAccessible::Description), QStringLiteral("Plik źródłowy"));

        QString boxDescription;
        QString iconName;
        gui::setModalHook([&](QDialog& dialog) {
            if (auto* fileDialog = qobject_cast<QFileDialog*>(&dialog)) {
                fileDialog->selectFile(files().path("missing"));
                return int(QDialog::Accepted);
            }
            QAccessibleInterface* box = QAccessible::queryAccessibleInterface(&dialog);
            boxDescription = box->text(QAccessible::Description);
            if (auto* icon = dialog.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label")))
                iconName = QAccessible::queryAccessibleInterface(icon)->text(QAccessible::Name);
            return int(QMessageBox::Ok);
        });
        menuCommand(form, "otwórz").trigger();
        QAccessible::installUpdateHandler(nullptr);
        QCOMPARE(boxDescription, QStringLiteral("Błąd"));
        QCOMPARE(iconName, QStringLiteral("Błąd"));
    }

    // With a screen reader Qt holds each key until the reader has seen it,
    // then sends a copy again. A bare Alt tap has put the menu bar in its
    // keyboard mode by then; the copy of the tap must not take it out again,
    // or Return finds no command.
    void altTapThenReturnRunsTheFirstCommandDespiteTheTapsCopy()
    {
        TForm1& form = form1();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QWindow* window = form.windowHandle();
        QTest::keyPress(window, Qt::Key_Alt);
        QTest::keyRelease(window, Qt::Key_Alt);
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier));
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier));
        QCoreApplication::processEvents();
        user().willCancel();
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(user().dialogs.size(), 1);
    }

    // SIGTERM (a logout, kill) in the middle of a conversion: the half-written
    // file goes, the old target stays. A FIFO as the source keeps the
    // program busy converting until the test has seen the temporary file.
    void terminatedMidConversionLeavesNoHalfWrittenFile()
    {
        const std::string source = (files().folder() + QStringLiteral("/kolejka.ctx")).toStdString();
        const std::string oldTarget = (files().folder() + QStringLiteral("/kolejka_K63.ctx")).toStdString();
        QVERIFY(::mkfifo(source.c_str(), 0600) == 0);
        writeFile(oldTarget, "poprzednia wersja");

        QProcess program;
        endsWithTest(program);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(CTX_CONVERTER_PATH), {QString::fromStdString(source)});
        QVERIFY(program.waitForStarted());
        // Until the program opens its source the FIFO has no reader, and a
        // writer that will not wait is refused with ENXIO.
        int writer = -1;
        const auto closeWriter = qScopeGuard([&] {
            if (writer >= 0)
                ::close(writer);
        });
        QTRY_VERIFY2_WITH_TIMEOUT((writer = ::open(source.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0
                                      || errno != ENXIO,
                                  "ctx_converter did not open its source", kGiveUpAfterMs);
        QVERIFY2(writer >= 0, std::strerror(errno));
        const std::string firstLines = "[Grupy]\r\n01Napoje\r\n";
        QVERIFY(::write(writer, firstLines.data(), firstLines.size()) == ssize_t(firstLines.size()));

        const auto temporaryFiles = [&] {
            QStringList found;
            for (const QString& name : files().existing())
                if (name.contains(QStringLiteral(".niedokonczony-")))
                    found << name;
            return found;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(!temporaryFiles().isEmpty(), "no temporary file appeared", kGiveUpAfterMs);
        program.terminate();
        QVERIFY2(program.waitForFinished(kGiveUpAfterMs), "ctx_converter did not end on SIGTERM");

        QCOMPARE(program.exitStatus(), QProcess::CrashExit); // ended by the signal, as asked
        QCOMPARE(temporaryFiles(), QStringList{});
        QCOMPARE(QString::fromStdString(readFile(oldTarget)), QStringLiteral("poprzednia wersja"));
    }

    void programEnds_data()
    {
        addProgramEndColumns();
        QTest::newRow("koniec") << QStringList{"otwórz src", "koniec"} << QStringLiteral("Dziękuję")
                                << QStringList{};
        QTest::newRow("close box") << QStringList{"zamknij"} << QStringLiteral("Dziękuję") << QStringList{};
        QTest::newRow("close box, the report window open")
            << QStringList{"otwórz src", "raport", "zamknij"} << QStringLiteral("Dziękuję") << QStringList{};
        QTest::newRow("error box, Cancel ends at once")
            << QStringList{"błąd anuluj", "otwórz missing"} << QStringLiteral("Przetwarzanie pliku: {missing}")
            << QStringList{"{error:open:ENOENT:missing}"};
        QTest::newRow("error box, OK, then koniec")
            << QStringList{"otwórz missing", "koniec"} << QStringLiteral("Dziękuję")
            << QStringList{"{error:open:ENOENT:missing}"};
    }

    void programEnds() { checkProgramEndOfRow(); }
};

int main(int argc, char* argv[]) { return runWindowTests<CtxWindowTest, CtxProgram>(argc, argv, kCtxFiles); }

#include "ctx_window_test.moc"
