// Scenarios for window tests: the steps a user takes (window_steps.h) played
// on a program's main window, the modal windows a command opens acted on as
// they come, and a scenario played in a child process to see how the
// program ends.
#pragma once

#include "child_process.h"
#include "scenario_files.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

// kGiveUpAfter, for Qt's waits that take milliseconds as an int.
inline constexpr int kGiveUpAfterMs = static_cast<int>(std::chrono::milliseconds(kGiveUpAfter).count());

class QAction;
class QMainWindow;
class QWidget;
class ScriptedUser;

// The command of the main window's menu bar whose caption, without the '&'
// before its Alt letter, is `caption`, or `caption` and a count in brackets
// after it: found as a user finds it.
QAction& menuCommand(QMainWindow& mainWindow, const QString& caption);

// The commands of the main window's menu bar, in order: their captions as
// Qt holds them, with '&' before the Alt letter (a command that opens a
// submenu has " ▸" after it), and their object names.
struct MenuBarCommands {
    QStringList captions;
    QStringList names;
};
MenuBarCommands menuBarCommands(QMainWindow& mainWindow);

// Drags a local file onto the window and drops it there, as a file manager
// does: true when the window takes drops and took both the drag and the drop.
bool dropFile(QWidget& window, const QString& path);

// Plays the steps on the main window, `user` answering its dialogs and boxes.
void playSteps(const QStringList& steps, const ScenarioFiles& files, ScriptedUser& user, QMainWindow& mainWindow);

// Acts on the modal windows a command opens: each step waits for the modal
// window it matches, then acts on it. A step whose window has not come
// kGiveUpAfter after the step before it acted, or a modal window still open
// that long after the last step, fails the script: from then on every modal
// window is closed as it comes, so that the command returns and the test
// says what went wrong rather than hanging.
class ModalScript : public QObject {
public:
    ModalScript() = default;
    ~ModalScript() override = default;
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // `awaited` names the window the step waits for, for the failure message.
    void then(QString awaited, std::function<bool(QWidget* modal)> matches,
              std::function<void(QWidget* modal)> act);
    // Runs `command` with the steps acting on the windows it opens. Empty
    // when every step acted and nothing else stayed open; else what went
    // wrong, with the window that was open instead.
    QString run(const std::function<void()>& command);

private:
    struct Step {
        QString awaited;
        std::function<bool(QWidget*)> matches;
        std::function<void(QWidget*)> act;
    };

    void tick();
    void fail(const QString& why, QWidget* modal);

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    bool running_ = false;
    QDeadlineTimer giveUp_;
    QString failure_;
};

// True for a file dialog; types `path` into its name field and presses Enter.
bool isFileDialog(QWidget* modal);
void typeFileName(QWidget* fileDialog, const QString& path);

// Child process mode of a window test binary: "--child FOLDER STEP...".
struct ChildArguments {
    QString folder;
    QStringList steps;
};
std::optional<ChildArguments> childArguments(const QStringList& arguments);
// In the child: plays the steps one after another inside the event loop and
// returns what the loop returned. A child whose loop still runs kGiveUpAfter
// after it began says on standard error where it stands (the step that has
// not returned, or that the program did not end after the last one, and the
// modal window open) and ends at once.
int playInEventLoop(const QStringList& steps, const std::function<void(const QString& step)>& play);
void printChildReport(const QString& label1, const QStringList& boxes);

struct ChildOutcome {
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    int exitCode = -1;
    QString label1;
    QStringList boxes;
    QString standardError; // the child's own account when it was stuck
    bool exitedWithZero() const { return exitStatus == QProcess::NormalExit && exitCode == 0; }
    // How the child ended and what it said, for a failure message.
    QString account() const;
};
// Runs this binary again as a child that plays `steps` in `folder`. A child
// that has not ended well after it should have reported itself stuck is
// killed.
ChildOutcome runChild(const QString& folder, const QStringList& steps);

// The child dies with the test process, however that ends (see dieWithTest).
void endsWithTest(QProcess& child);
