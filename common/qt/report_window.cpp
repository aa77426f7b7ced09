#include "report_window.h"

#include "menu_bar.h"
#include "report_command.h"

#include <QKeySequence>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QShortcut>

#include <utility>

namespace gui {

namespace {

QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

} // namespace

ReportWindow::ReportWindow(QWidget* owner, std::function<void(std::size_t index)> commandChosen)
    : QMainWindow(owner, Qt::Window)
    , Menu(new QMenuBar)
    , Text(new QPlainTextEdit)
    , commandChosen_(std::move(commandChosen))
{
    setMenuBar(Menu);
    Menu->setFixedHeight(kMenuBarHeight);
    const auto menu = window::ReportCommand::menu();
    for (std::size_t index = 0; index < menu.size(); ++index)
        addMenuCommand(*Menu, menu[index].name,
                       fromUtf8(window::markedCaption(menu[index].caption, menu[index].mnemonic)),
                       [this, index] { commandChosen_(index); });

    setCentralWidget(Text);
    Text->setReadOnly(true);
    // The caret still moves through a read-only text, so that a screen
    // reader reads it line by line and the user can select from it.
    Text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The report's lines run long (a file's path, a record's fields): they
    // stay whole, and the scroll bars come when needed.
    Text->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text->setAccessibleName(fromUtf8(window::kReportWindow.textName));

    // Esc closes the window as a dialog's would; it is not modal, so Qt
    // gives it no such key of its own.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void ReportWindow::showReport(const QString& caption, const QString& text)
{
    setWindowTitle(caption);
    Text->setPlainText(text);
    Text->moveCursor(QTextCursor::Start);
    if (!placed_) {
        const window::ReportWindowDesign& design = window::kReportWindow;
        move(design.position.x, design.position.y);
        resize(design.clientWidth, design.clientHeight + kMenuBarHeight);
        placed_ = true;
    }
    show();
    raise();
    activateWindow();
    Text->setFocus(Qt::OtherFocusReason);
}

} // namespace gui
