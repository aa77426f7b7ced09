// One scenario of a window test: its files by role, the scripted user who
// answers every dialog and box, and the program, started as its main()
// starts it; the scaffolding of a window test object around it, with the
// checks both programs' windows share; and the main() of a window test
// binary, which also plays a scenario as the child that runChild() starts.
#pragma once

#include "report_window.h"
#include "scenario_files.h"
#include "scripted_user.h"
#include "window_script.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QTest>

#include <memory>
#include <string>
#include <utility>

// ScenarioFiles in Qt's strings, as the windows show paths and texts.
class QtScenarioFiles {
public:
    explicit QtScenarioFiles(FileCast cast);
    QtScenarioFiles(FileCast cast, const QString& folder);

    const ScenarioFiles& utf8() const { return files_; }
    QString folder() const;
    QString path(const std::string& role) const;
    QString read(const std::string& role) const;
    QStringList existing() const;
    QString expand(const QString& text) const;
    QStringList expand(const QStringList& texts) const;

private:
    ScenarioFiles files_;
};

// `Program` starts the program's windows in its constructor and holds the
// main window as `form1`. The scenario's parts go in the reverse order.
template <typename Program>
class WindowScenario {
public:
    // The cast's inputs in a fresh scratch folder.
    explicit WindowScenario(FileCast cast)
        : files(std::move(cast))
    {
    }
    // The files a parent set up in `folder`, for a child.
    WindowScenario(FileCast cast, const QString& folder)
        : files(std::move(cast), folder)
    {
    }

    void play(const QStringList& steps) { playSteps(steps, files.utf8(), *user, *program.form1); }
    // The steps played inside the event loop of a child process.
    ChildOutcome playInChild(const QStringList& steps) const { return runChild(files.folder(), steps); }

    QtScenarioFiles files;
    std::unique_ptr<ScriptedUser> user = std::make_unique<ScriptedUser>(); // gone: the real dialogs
    Program program;
};

// What a Qt Test object (whose private slots are the cases) derives from
// besides QObject: a fresh scenario for each case, started in its init()
// and ended in its cleanup(), and the checks the two programs share.
template <typename Program>
class WindowTest {
protected:
    void startScenario(const FileCast& cast) { scenario = std::make_unique<WindowScenario<Program>>(cast); }
    void endScenario() { scenario.reset(); }
    void play(const QStringList& steps) { scenario->play(steps); }

    auto& form1() { return *scenario->program.form1; }
    ScriptedUser& user() { return *scenario->user; }
    const QtScenarioFiles& files() const { return scenario->files; }

    // "koniec" thanks the user in Label1 and closes the window only once
    // the event loop takes up the request.
    void checkKoniecClosesTheWindowLater()
    {
        auto& form = form1();
        menuCommand(form, "koniec").trigger();
        QCOMPARE(form.Label1->text(), QStringLiteral("Dziękuję"));
        QVERIFY(form.isVisible());
        QCoreApplication::sendPostedEvents();
        QVERIFY(!form.isVisible());
    }

    // "raport" chosen from the main menu: the report window it showed.
    gui::ReportWindow& openReportWindow()
    {
        menuCommand(form1(), "raport").trigger();
        gui::ReportWindow* report = form1().reportWindow();
        if (!report)
            qFatal("\"raport\" showed no report window");
        return *report;
    }

    // The columns of a table of scenarios played in a child: its "steps",
    // and the "label1" and "boxes" it ends with ("{role}" and "{error:...}"
    // as ScenarioFiles::expand reads them).
    static void addProgramEndColumns()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("label1");
        QTest::addColumn<QStringList>("boxes");
    }
    // Plays the current row's steps in a child, which must end with exit
    // code 0, showing the row's Label1 and boxes.
    void checkProgramEndOfRow()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, label1);
        QFETCH(QStringList, boxes);

        const ChildOutcome outcome = scenario->playInChild(steps);
        QVERIFY2(outcome.exitedWithZero(), qPrintable(outcome.account()));
        QCOMPARE(outcome.label1, files().expand(label1));
        QCOMPARE(outcome.boxes, files().expand(boxes));
    }

    std::unique_ptr<WindowScenario<Program>> scenario;
};

// Run as a child ("--child FOLDER STEP..."), plays the steps inside the event
// loop on the cast's files in FOLDER, prints what the user saw and returns
// what the loop returned; else runs the cases of the Qt Test object `Test`.
template <typename Test, typename Program>
int runWindowTests(int argc, char* argv[], const FileCast& cast)
{
    QApplication application(argc, argv);
    if (const auto child = childArguments(QApplication::arguments())) {
        WindowScenario<Program> scenario(cast, child->folder);
        const int code = playInEventLoop(child->steps, [&](const QString& step) { scenario.play({step}); });
        printChildReport(scenario.program.form1->Label1->text(), scenario.user->boxTexts());
        return code;
    }
    Test test;
    return QTest::qExec(&test, argc, argv);
}
