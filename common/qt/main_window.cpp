#include "main_window.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QMetaObject>

#include <utility>

namespace gui {

QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

MainWindowBase::MainWindowBase(const window::MainWindowDesign& design)
    : Label1(new QLabel)
    , Label2(new QLabel)
    , MainMenu1(new QMenuBar)
{
    setWindowTitle(fromUtf8(design.caption));
    setMenuBar(MainMenu1);

    auto* client = new QWidget;
    setCentralWidget(client);
    Label1->setParent(client);
    Label2->setParent(client);
    // File names may hold anything, '<' included: never read as markup.
    Label1->setTextFormat(Qt::PlainText);
    Label2->setTextFormat(Qt::PlainText);
    Label1->move(design.label1.x, design.label1.y);
    Label2->move(design.label2.x, design.label2.y);

    // The client area below the menu bar; the frame stays sizeable. Qt's
    // menu bar reports 19 pixels where the platforms' is 20, so the window
    // is given the 20 a platform menu takes.
    constexpr int kMenuBarHeight = 20;
    MainMenu1->setFixedHeight(kMenuBarHeight);
    move(design.position.x, design.position.y);
    resize(design.clientWidth, design.clientHeight + kMenuBarHeight);
}

QAction* MainWindowBase::addCommand(std::string_view name, std::string_view caption, std::function<void()> run)
{
    QAction* action = MainMenu1->addAction(fromUtf8(caption));
    action->setObjectName(fromUtf8(name));
    connect(action, &QAction::triggered, this, std::move(run));
    return action;
}

// One line that sizes itself to its text and does not wrap; a longer text
// runs past the window's edge.
void MainWindowBase::showLabel(window::Label label, std::string_view text)
{
    QLabel& shown = label == window::Label::Label1 ? *Label1 : *Label2;
    shown.setText(fromUtf8(text));
    shown.adjustSize();
}

void MainWindowBase::postCloseRequest()
{
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

} // namespace gui
