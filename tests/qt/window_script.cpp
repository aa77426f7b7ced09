/*
 * Drives a main window through scripted user steps, in this process or in a child run of the same
 * binary. playSteps() turns each step into a menu command, drop, close, file removal or queued
 * answer. ModalScript polls for the active modal window by timer while a command blocks in nested
 * event loops. runChild() starts the binary with "--child"; on that side childArguments(),
 * playInEventLoop() and printChildReport() work in turn, and the report comes back as JSON on
 * standard output.
 */
#include "window_script.h"

#include "scripted_user.h"
#include "test_files.h"
#include "window_steps.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

QAction& menuCommand(QMainWindow& mainWindow, const QString& caption)
{
    const QList<QAction*> actions = mainWindow.menuBar()->actions();
    // "raport" is found also while it reads "raport (2)".
    const QString withCount = caption + QStringLiteral(" (");
    // For "raport", both "&raport" and "raport (2)" match but "raporty" does not, since the prefix
    // tested ends in " (". The first match in menu order wins.
    const auto found = std::find_if(actions.begin(), actions.end(), [&](const QAction* action) {
        const QString shown = QString(action->text()).remove(QLatin1Char('&'));
        return shown == caption || shown.startsWith(withCount);
    });
    // qFatal() ends the process, so the end iterator is never dereferenced.
    if (found == actions.end())
        qFatal("no menu command %s", qPrintable(caption));
    return **found;
}

MenuBarCommands menuBarCommands(QMainWindow& mainWindow)
{
    MenuBarCommands commands;
    for (const QAction* action : mainWindow.menuBar()->actions()) {
        // Each action adds one entry to both lists, even when its object name is empty, so the
        // same index means the same command in both.
        commands.captions << action->text() + (action->menu() ? QStringLiteral(" ▸") : QString());
        commands.names << action->objectName();
    }
    return commands;
}

bool dropFile(QWidget& window, const QString& path)
{
    // The window system brings drags only to a window that takes drops.
    if (!window.acceptDrops())
        return false;
    // sendEvent() returns only once the event is handled, so data on the stack outlives both
    // events that point to it.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    // The drop is sent even when the drag was refused; a window that accepts only one of the two
    // gives false.
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    return enter.isAccepted() && drop.isAccepted();
}

namespace {

void playStep(const WindowStep& step, const ScenarioFiles& files, ScriptedUser& user, QMainWindow& mainWindow)
{
    const QString path = step.role.empty() ? QString() : QString::fromStdString(files.path(step.role));
    switch (step.what) {
    case WindowStep::What::Command:
        // The answer must be queued before trigger(), which runs the connected slots, and a dialog
        // they open, before it returns.
        if (!path.isEmpty())
            user.willChoose(path);
        menuCommand(mainWindow, QString::fromStdString(step.command)).trigger();
        break;
    case WindowStep::What::CancelledCommand:
        user.willCancel();
        menuCommand(mainWindow, QString::fromStdString(step.command)).trigger();
        break;
    case WindowStep::What::RemoveFile: removeFile(files.path(step.role)); break;
    case WindowStep::What::DropFile:
        if (!dropFile(mainWindow, path))
            qWarning("the window refused the dropped file %s", qPrintable(path));
        break;
    // Only queues an answer, so this step has to come before the one whose error box it is meant
    // for.
    case WindowStep::What::CancelNextError: user.willAnswerError(QMessageBox::Cancel); break;
    case WindowStep::What::CloseBox:
        // windowHandle() is null until the native window exists, so the main window must have been
        // shown by now.
        mainWindow.windowHandle()->close(); // what the window manager's close does
        break;
    }
}

} // namespace

void playSteps(const QStringList& steps, const ScenarioFiles& files, ScriptedUser& user, QMainWindow& mainWindow)
{
    for (const QString& step : steps)
        playStep(parseStep(step.toStdString()), files, user, mainWindow);
}

namespace {

// A window as a failure message names it: its class and caption, and what
// a box says.
QString describe(const QWidget* window)
{
    if (!window)
        return QStringLiteral("no modal window");
    // Both values go in with one arg() call, so a caption that contains "%2" is not taken for a
    // marker.
    QString text = QStringLiteral("%1 \"%2\"")
                       .arg(QString::fromLatin1(window->metaObject()->className()), window->windowTitle());
    if (const auto* box = qobject_cast<const QMessageBox*>(window))
        text += QStringLiteral(" saying \"%1\"").arg(box->text());
    return text;
}

void dismiss(QWidget* window)
{
    // reject() ends a dialog even where close() would be ignored, as by a message box with no
    // escape button.
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->reject();
    else
        window->close();
}

} // namespace

void ModalScript::then(QString awaited, std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> act)
{
    steps_.push_back({std::move(awaited), std::move(matches), std::move(act)});
}

QString ModalScript::run(const std::function<void()>& command)
{
    // The steps stay in steps_, so a second run() plays the same script from its first step.
    next_ = 0;
    failure_.clear();
    giveUp_.setRemainingTime(kGiveUpAfter);
    running_ = true;
    // This timer fires only when command() enters an event loop. A command that opens none returns
    // with no step acted, and the check after it reports the step still waiting.
    QTimer::singleShot(0, this, [this] { tick(); });
    command();
    running_ = false;
    if (failure_.isEmpty() && next_ < steps_.size())
        failure_ = QStringLiteral("the command returned while step %1 of %2 waited for %3")
                       .arg(next_ + 1)
                       .arg(steps_.size())
                       .arg(steps_[next_].awaited);
    return failure_;
}

// Each tick is a new single-shot timer, set before the step acts, so ticks
// go on inside the nested modal loops that an action opens.
void ModalScript::tick()
{
    // A tick that comes while running_ is false sets no new timer, which ends the chain.
    if (!running_)
        return;
    QTimer::singleShot(10, this, [this] { tick(); });
    QWidget* modal = QApplication::activeModalWidget();
    if (!failure_.isEmpty()) {
        if (modal)
            dismiss(modal);
        return;
    }
    const bool allActed = next_ == steps_.size();
    if (modal && !allActed && steps_[next_].matches(modal)) {
        // next_ moves on before act(), which may itself open a modal loop: while step 0 still
        // acts, ticks inside that loop must already look for step 1. The deadline restarts first
        // for the same reason.
        const std::size_t current = next_++;
        giveUp_.setRemainingTime(kGiveUpAfter);
        steps_[current].act(modal);
        return;
    }
    // Without this restart, a window opening long after the last step would fail at once instead
    // of getting its full wait.
    if (allActed && !modal) {
        giveUp_.setRemainingTime(kGiveUpAfter); // the command runs on, no window waits
        return;
    }
    // Reached when the open window is not the awaited one, when none is open yet, or when one
    // stays open after the last step. All three are left alone until the deadline.
    if (!giveUp_.hasExpired())
        return;
    const auto seconds = static_cast<long long>(kGiveUpAfter.count());
    if (allActed)
        fail(QStringLiteral("%1 s after the last step a window was still open").arg(seconds), modal);
    else
        fail(QStringLiteral("waited %1 s for %2 (step %3 of %4)")
                 .arg(seconds)
                 .arg(steps_[next_].awaited)
                 .arg(next_ + 1)
                 .arg(steps_.size()),
             modal);
}

void ModalScript::fail(const QString& why, QWidget* modal)
{
    // Set before the window is closed, so that later ticks close further windows instead of
    // playing the remaining steps.
    failure_ = why + QStringLiteral("; open instead: ") + describe(modal);
    qWarning("%s", qPrintable(failure_)); // said at once, whatever the test does next
    if (modal)
        dismiss(modal);
}

bool isFileDialog(QWidget* modal) { return qobject_cast<QFileDialog*>(modal) != nullptr; }

void typeFileName(QWidget* fileDialog, const QString& path)
{
    // The object name belongs to the inside of Qt's widget-based file dialog, so this does not
    // work on a platform's native one.
    auto* edit = fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!edit)
        qFatal("the file dialog has no name field");
    // selectFile() fills the name field the way typing does, and also moves
    // the selection in the file list, which would otherwise win over the text.
    qobject_cast<QFileDialog*>(fileDialog)->selectFile(path);
    // If Enter makes the dialog ask a question of its own, such as whether to overwrite,
    // keyClick() returns only after that is answered.
    QTest::keyClick(edit, Qt::Key_Return);
}

std::optional<ChildArguments> childArguments(const QStringList& arguments)
{
    // FOLDER is required but steps are not: {"test", "--child", "dir"} gives "dir" and an empty
    // list. The size test also guards both indexes.
    if (arguments.size() < 3 || arguments[1] != QLatin1String("--child"))
        return std::nullopt;
    return ChildArguments{arguments[2], arguments.mid(3)};
}

void printChildReport(const QString& label1, const QStringList& boxes)
{
    // runChild() parses the whole standard output as one JSON document, so nothing else may be
    // printed there.
    const QJsonObject report{{"label1", label1}, {"boxes", QJsonArray::fromStringList(boxes)}};
    (void)std::fputs(QJsonDocument(report).toJson(QJsonDocument::Compact).constData(), stdout);
    (void)std::fflush(stdout);
}

namespace {

constexpr int kStuckChildExitCode = 124; // as timeout(1) ends what it stopped

[[noreturn]] void reportStuckChild(const QStringList& steps, qsizetype played)
{
    // played counts the steps that returned, so it is also the index of the running one: 1 of 3
    // names steps[1] as "step 2 of 3". For an empty list, value(-1) gives an empty string rather
    // than reading out of range.
    const QString where = played < steps.size()
        ? QStringLiteral("step %1 of %2 (\"%3\") has not returned")
              .arg(played + 1)
              .arg(steps.size())
              .arg(steps[played])
        : QStringLiteral("the program still ran after its last step, \"%1\"").arg(steps.value(steps.size() - 1));
    (void)std::fprintf(stderr, "stuck: %lld s after it began, %s; open: %s\n",
                       static_cast<long long>(kGiveUpAfter.count()), qPrintable(where),
                       qPrintable(describe(QApplication::activeModalWidget())));
    (void)std::fflush(stderr);
    // _Exit() runs no destructors and need not flush stdio, hence the flush before it.
    std::_Exit(kStuckChildExitCode); // from inside a modal loop: nothing to unwind into
}

} // namespace

int playInEventLoop(const QStringList& steps, const std::function<void(const QString& step)>& play)
{
    qsizetype played = 0;
    // Runs once exec() below has started the loop; the references stay valid because exec() keeps
    // this frame alive. All steps run in this one callback, so a step that asks the loop to quit
    // does not stop those after it.
    QTimer::singleShot(0, qApp, [&] {
        for (const QString& step : steps) {
            play(step);
            ++played;
        }
    });
    // Its timeout comes in the modal loop a step may be stuck in, too.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] { reportStuckChild(steps, played); });
    // Started once, so a single deadline covers all the steps together and the program's end.
    watchdog.start(kGiveUpAfter);
    return QApplication::exec();
}

QString ChildOutcome::account() const
{
    // The child's text goes in last, so a "%1" inside it is not replaced.
    return QStringLiteral("%1, exit code %2; standard error:\n%3")
        .arg(exitStatus == QProcess::NormalExit ? QStringLiteral("ended") : QStringLiteral("crashed or killed"))
        .arg(exitCode)
        .arg(standardError);
}

void endsWithTest(QProcess& child)
{
    // The modifier runs in the forked child, where getpid() would give the child's own number; the
    // capture takes the test's number beforehand, in the parent. It has to be set before start().
    child.setChildProcessModifier([test = ::getpid()] { dieWithTest(test); });
}

ChildOutcome runChild(const QString& folder, const QStringList& steps)
{
    QProcess child;
    endsWithTest(child);
    child.start(QCoreApplication::applicationFilePath(), QStringList{"--child", folder} + steps);
    ChildOutcome outcome;
    // The child reports itself stuck after kGiveUpAfter; twice that leaves
    // room for its start and catches a child stuck where no timer runs.
    const bool ended = child.waitForFinished(2 * kGiveUpAfterMs);
    if (!ended) {
        // The second wait lets the killed child finish, so that its exit status and remaining
        // output can be read below.
        child.kill();
        child.waitForFinished();
    }
    outcome.exitStatus = child.exitStatus();
    outcome.exitCode = child.exitCode();
    outcome.standardError = QString::fromUtf8(child.readAllStandardError());
    if (!ended)
        outcome.standardError
            += QStringLiteral("(killed: it had not ended %1 s after it started)").arg(2 * kGiveUpAfter.count());
    // Output that is not one JSON document gives an empty object, leaving label1 and boxes empty.
    // Check exitedWithZero() first, so that a crash is not reported as a wrong label.
    const QJsonObject report = QJsonDocument::fromJson(child.readAllStandardOutput()).object();
    outcome.label1 = report.value(QStringLiteral("label1")).toString();
    for (const auto& box : report.value(QStringLiteral("boxes")).toArray())
        outcome.boxes << box.toString();
    return outcome;
}
