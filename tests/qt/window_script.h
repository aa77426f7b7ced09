// Scenarios for window tests: the files a scenario uses, by short role names;
// the steps a user takes, written as short phrases; what the window shows.
#pragma once

#include "child_process.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// kGiveUpAfter, for Qt's waits that take milliseconds as an int.
inline constexpr int kGiveUpAfterMs = static_cast<int>(std::chrono::milliseconds(kGiveUpAfter).count());

class QAction;
class QWidget;
class ScriptedUser;

struct FileRole {
    QString fileName;
    std::optional<std::string> content; // present: created before each scenario
};
using FileCast = std::map<QString, FileRole>;

class ScenarioFiles {
public:
    ScenarioFiles(FileCast cast, std::filesystem::path folder);

    void createInputs() const;
    QString path(const QString& role) const;
    QString read(const QString& role) const;
    void remove(const QString& role) const;
    // Roles whose files exist, sorted; a file of no role is listed by its name.
    QStringList existing() const;

    // Replaces "{role}" by the role's path, and "{error:open|create:ERRNO:role}"
    // by the error box entry for that failure (see ScriptedUser::boxTexts).
    QString expand(QString text) const;
    QStringList expand(const QStringList& texts) const;

private:
    FileCast cast_;
    std::filesystem::path folder_;
};

using Commands = std::map<QString, QAction*>; // menu command by caption

// Steps: "otwórz ROLE", "otwórz cancel", "zapisz ROLE", "zapisz cancel",
// "usuń ROLE" (deletes the file), "błąd anuluj" (the next error box is
// answered Cancel), "koniec" (the menu command), "zamknij" (the close box).
void playSteps(const QStringList& steps, const ScenarioFiles& files, ScriptedUser& user, const Commands& commands,
               QWidget& mainWindow);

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
