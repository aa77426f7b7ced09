#include "main_window.h"

#include "alt_tap.h"
#include "menu_bar.h"
#include "report_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMetaObject>
#include <QMimeData>
#include <QUrl>

#include <iostream>

namespace gui {

QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

bool answeredVersionRequest(int argc, char* argv[], std::string_view program)
{
    if (!window::isVersionRequest(std::vector<std::string>(argv + 1, argv + argc)))
        return false;
    std::cout << window::versionText(program) << std::endl;
    return true;
}

std::vector<std::string> startArguments()
{
    std::vector<std::string> arguments;
    for (const QString& argument : QCoreApplication::arguments().mid(1))
        arguments.push_back(argument.toStdString());
    return arguments;
}

MainWindowBase::MainWindowBase(const window::MainWindowDesign& design, const std::vector<MenuEntry>& menu)
    : Label1(new QLabel)
    , Label2(new QLabel)
    , MainMenu1(new QMenuBar)
    , label1Description_(fromUtf8(design.label1Description))
    , label2Description_(fromUtf8(design.label2Description))
{
    setWindowTitle(fromUtf8(design.caption));
    setMenuBar(MainMenu1);
    // Alt, the arrows and Return reach every command also with Orca running.
    dropCopiesOfAltTaps();

    auto* client = new QWidget;
    setCentralWidget(client);
    Label1->setParent(client);
    Label2->setParent(client);
    // File names may hold anything, '<' included: never read as markup.
    Label1->setTextFormat(Qt::PlainText);
    Label2->setTextFormat(Qt::PlainText);
    Label1->move(design.label1.x, design.label1.y);
    Label2->move(design.label2.x, design.label2.y);
    // An empty label is named after the side it shows; one with text is
    // named by its text, as any label.
    Label1->setAccessibleDescription(label1Description_);
    Label2->setAccessibleDescription(label2Description_);
    Label1->setAccessibleName(label1Description_);
    Label2->setAccessibleName(label2Description_);
    // Reached by Tab and Shift+Tab and given the focus by a command's news,
    // so that a screen reader reads them: Orca says nothing of a label whose
    // text merely changed.
    Label1->setFocusPolicy(Qt::TabFocus);
    Label2->setFocusPolicy(Qt::TabFocus);

    // The client area below the menu bar; the frame stays sizeable.
    MainMenu1->setFixedHeight(kMenuBarHeight);
    move(design.position.x, design.position.y);
    resize(design.clientWidth, design.clientHeight + kMenuBarHeight);

    for (std::size_t index = 0; index < menu.size(); ++index)
        addCommand(menu[index], index);
    setAcceptDrops(true);
}

void MainWindowBase::addCommand(const MenuEntry& entry, std::size_t index)
{
    addMenuCommand(*MainMenu1, entry.name, fromUtf8(entry.caption), [this, index] { commandChosen(index); });
}

void MainWindowBase::showCommand(std::string_view name, const QString& caption, bool enabled)
{
    QAction* action = menuCommandNamed(*MainMenu1, name);
    if (!action)
        return;
    action->setText(caption);
    action->setEnabled(enabled);
}

// Made on the first report, so that a program that never shows one never
// builds it.
void MainWindowBase::presentReport(std::string_view caption, std::string_view text)
{
    if (!report_)
        report_ = new ReportWindow(this, [this](std::size_t index) { reportCommandChosen(index); });
    report_->showReport(fromUtf8(caption), fromUtf8(text));
}

void MainWindowBase::hideReport()
{
    if (report_)
        report_->close();
}

QWidget* MainWindowBase::dialogOwner()
{
    if (report_ && report_->isActiveWindow())
        return report_;
    return this;
}

// One line that sizes itself to its text and does not wrap; a longer text
// runs past the window's edge.
void MainWindowBase::showLabel(window::Label label, std::string_view text)
{
    const bool first = label == window::Label::Label1;
    QLabel& shown = first ? *Label1 : *Label2;
    shown.setText(fromUtf8(text));
    shown.adjustSize();
    // Qt tells screen readers of the new name (the text, or the side an
    // empty label shows). Orca drops a label's name change unheard: it reads
    // the label once it has the focus (focusOn).
    shown.setAccessibleName(text.empty() ? (first ? label1Description_ : label2Description_) : QString());
}

void MainWindowBase::focusOn(window::Label label)
{
    (label == window::Label::Label1 ? Label1 : Label2)->setFocus(Qt::OtherFocusReason);
}

namespace {

std::vector<std::string> localFiles(const QMimeData* data)
{
    std::vector<std::string> files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files.push_back(url.toLocalFile().toStdString());
    return files;
}

} // namespace

void MainWindowBase::dragEnterEvent(QDragEnterEvent* event)
{
    if (!localFiles(event->mimeData()).empty())
        event->acceptProposedAction();
}

void MainWindowBase::dropEvent(QDropEvent* event)
{
    const std::vector<std::string> files = localFiles(event->mimeData());
    if (files.empty())
        return;
    event->acceptProposedAction();
    filesDropped(files);
}

void MainWindowBase::closeEvent(QCloseEvent* /*event*/) { closing(); }

void MainWindowBase::postCloseRequest() { QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection); }

} // namespace gui
