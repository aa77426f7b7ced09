#include "window_script.h"

#include "io_error.h"
#include "scripted_user.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

ScenarioFiles::ScenarioFiles(FileCast cast, fs::path folder)
    : cast_(std::move(cast))
    , folder_(std::move(folder))
{
}

void ScenarioFiles::createInputs() const
{
    for (const auto& [role, file] : cast_) {
        if (!file.content)
            continue;
        std::ofstream out(fs::path(path(role).toStdString()), std::ios::binary);
        out << *file.content;
    }
}

QString ScenarioFiles::path(const QString& role) const
{
    const auto found = cast_.find(role);
    if (found == cast_.end())
        qFatal("no file for the role %s", qPrintable(role));
    return QString::fromStdString(folder_.string()) + QLatin1Char('/') + found->second.fileName;
}

QString ScenarioFiles::read(const QString& role) const
{
    std::ifstream in(fs::path(path(role).toStdString()), std::ios::binary);
    return QString::fromStdString({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

void ScenarioFiles::remove(const QString& role) const { fs::remove(fs::path(path(role).toStdString())); }

QStringList ScenarioFiles::existing() const
{
    QStringList found;
    for (const auto& entry : fs::directory_iterator(folder_)) {
        const QString name = QString::fromStdString(entry.path().filename().string());
        QString shown = name;
        for (const auto& [role, file] : cast_)
            if (file.fileName == name)
                shown = role;
        found << shown;
    }
    found.sort();
    return found;
}

QString ScenarioFiles::expand(QString text) const
{
    static const QRegularExpression error(QStringLiteral("\\{error:(open|create):(ENOENT|EACCES):([^}]+)\\}"));
    for (QRegularExpressionMatch match = error.match(text); match.hasMatch(); match = error.match(text)) {
        const FileOperation operation
            = match.captured(1) == QLatin1String("open") ? FileOperation::Open : FileOperation::Create;
        const int number = match.captured(2) == QLatin1String("ENOENT") ? ENOENT : EACCES;
        const IoError failure(number, operation, path(match.captured(3)).toStdString());
        text.replace(match.capturedStart(), match.capturedLength(),
                     QStringLiteral("błąd: ") + QString::fromUtf8(failure.what()));
    }
    for (const auto& [role, file] : cast_)
        text.replace(QLatin1Char('{') + role + QLatin1Char('}'), path(role));
    return text;
}

QStringList ScenarioFiles::expand(const QStringList& texts) const
{
    QStringList expanded;
    for (const QString& text : texts)
        expanded << expand(text);
    return expanded;
}

namespace {

QAction& command(const Commands& commands, const QString& caption)
{
    const auto found = commands.find(caption);
    if (found == commands.end())
        qFatal("no menu command %s", qPrintable(caption));
    return *found->second;
}

} // namespace

void playSteps(const QStringList& steps, const ScenarioFiles& files, ScriptedUser& user, const Commands& commands,
               QWidget& mainWindow)
{
    for (const QString& step : steps) {
        const QString verb = step.section(QLatin1Char(' '), 0, 0);
        const QString object = step.section(QLatin1Char(' '), 1);
        if (verb == QStringLiteral("otwórz") || verb == QLatin1String("zapisz")) {
            if (object == QLatin1String("cancel"))
                user.willCancel();
            else
                user.willChoose(files.path(object));
            command(commands, verb).trigger();
        } else if (verb == QStringLiteral("usuń")) {
            files.remove(object);
        } else if (step == QStringLiteral("błąd anuluj")) {
            user.willAnswerError(QMessageBox::Cancel);
        } else if (step == QLatin1String("koniec")) {
            command(commands, step).trigger();
        } else if (step == QLatin1String("zamknij")) {
            mainWindow.windowHandle()->close(); // what the window manager's close does
        } else {
            qFatal("unknown step %s", qPrintable(step));
        }
    }
}

void ModalScript::then(std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> act)
{
    steps_.emplace_back(std::move(matches), std::move(act));
}

void ModalScript::start()
{
    ticksLeft_ = 2000; // a stuck script gives up instead of hanging the test run
    QTimer::singleShot(0, this, [this] { tick(); });
}

// Each tick is a new single-shot timer, so ticks go on inside the nested
// modal loops that an action opens.
void ModalScript::tick()
{
    if (finished())
        return;
    QWidget* modal = QApplication::activeModalWidget();
    if (--ticksLeft_ <= 0) {
        if (modal)
            modal->close();
        return;
    }
    QTimer::singleShot(10, this, [this] { tick(); });
    if (modal && steps_[next_].first(modal)) {
        const std::size_t current = next_++;
        steps_[current].second(modal);
    }
}

bool isFileDialog(QWidget* modal) { return qobject_cast<QFileDialog*>(modal) != nullptr; }

void typeFileName(QWidget* fileDialog, const QString& path)
{
    auto* edit = fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!edit)
        qFatal("the file dialog has no name field");
    // selectFile() fills the name field the way typing does, and also moves
    // the selection in the file list, which would otherwise win over the text.
    qobject_cast<QFileDialog*>(fileDialog)->selectFile(path);
    QTest::keyClick(edit, Qt::Key_Return);
}

std::optional<ChildArguments> childArguments(const QStringList& arguments)
{
    if (arguments.size() < 3 || arguments[1] != QLatin1String("--child"))
        return std::nullopt;
    return ChildArguments{arguments[2], arguments.mid(3)};
}

void printChildReport(const QString& label1, const QStringList& boxes)
{
    const QJsonObject report{{"label1", label1}, {"boxes", QJsonArray::fromStringList(boxes)}};
    (void)std::fputs(QJsonDocument(report).toJson(QJsonDocument::Compact).constData(), stdout);
    (void)std::fflush(stdout);
}

ChildOutcome runChild(const QString& folder, const QStringList& steps)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), QStringList{"--child", folder} + steps);
    ChildOutcome outcome;
    if (!child.waitForFinished(120000))
        child.kill();
    outcome.exitStatus = child.exitStatus();
    outcome.exitCode = child.exitCode();
    const QJsonObject report = QJsonDocument::fromJson(child.readAllStandardOutput()).object();
    outcome.label1 = report.value(QStringLiteral("label1")).toString();
    for (const auto& box : report.value(QStringLiteral("boxes")).toArray())
        outcome.boxes << box.toString();
    return outcome;
}
