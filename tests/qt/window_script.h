// Scenarios for window tests: the files a scenario uses, by short role names;
// the steps a user takes, written as short phrases; what the window shows.
#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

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

// Acts on modal windows while a modal loop runs: each step waits for the
// modal window it matches, then acts on it.
class ModalScript : public QObject {
public:
    ModalScript() = default;
    ~ModalScript() override = default;
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    void then(std::function<bool(QWidget* modal)> matches, std::function<void(QWidget* modal)> act);
    void start();
    bool finished() const { return next_ == steps_.size(); }

private:
    void tick();

    std::vector<std::pair<std::function<bool(QWidget*)>, std::function<void(QWidget*)>>> steps_;
    std::size_t next_ = 0;
    int ticksLeft_ = 0;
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
void printChildReport(const QString& label1, const QStringList& boxes);

struct ChildOutcome {
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    int exitCode = -1;
    QString label1;
    QStringList boxes;
};
ChildOutcome runChild(const QString& folder, const QStringList& steps);
