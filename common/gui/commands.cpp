/*
 * Both ways of connecting a menu action end in runCommand, which runs the handler and turns an
 * IoError into a question to the user. Exceptions of other types pass through it. Closing a window
 * and setting a label are independent helpers.
 */
#include "commands.h"

#include "boxes.h"
#include "io_error.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMetaObject>
#include <QWidget>

#include <utility>

namespace gui {

namespace {

void runCommand(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const IoError& error) {
        if (!askToGoOnAfterFailure(QString::fromUtf8(error.what())))
            QCoreApplication::exit(0); // leaves the event loop; no handler runs any more
    }
}

} // namespace

void connectCommand(QAction& action, std::function<void()> handler)
{
    // The action is also the context object, so destroying it drops the connection together with
    // the stored handler.
    QObject::connect(&action, &QAction::triggered, &action,
                     [handler = std::move(handler)] { runCommand(handler); });
}

QAction* addMenuCommand(QMenuBar& menu, const char* name, const QString& caption, std::function<void()> handler)
{
    QAction* action = menu.addAction(caption);
    action->setObjectName(QLatin1String(name));
    connectCommand(*action, std::move(handler));
    return action;
}

void postCloseRequest(QWidget& window)
{
    QMetaObject::invokeMethod(&window, &QWidget::close, Qt::QueuedConnection);
}

void setLabelText(QLabel& label, const QString& text)
{
    // The text goes first, because adjustSize measures what the label holds.
    label.setText(text);
    label.adjustSize();
}

} // namespace gui
