// Menu commands, status labels and closing, the way both main windows use them.
#pragma once

#include <QString>

#include <functional>

class QAction;
class QLabel;
class QMenuBar;
class QWidget;

namespace gui {

// Connects a menu command to its handler. This is the one place where an
// IoError escaping a handler is caught: the rest of the handler is skipped,
// the error box shows the message, and Cancel there ends the program at once
// with exit code 0.
void connectCommand(QAction& action, std::function<void()> handler);

// Adds a direct command (no submenu) to the menu bar, connected as above. The
// action carries `name` as its object name, so it can be found by name.
QAction* addMenuCommand(QMenuBar& menu, const char* name, const QString& caption, std::function<void()> handler);

// Asks `window` to close the way its close box does, but later: the request is
// queued and taken up by the event loop after the current handler returned.
void postCloseRequest(QWidget& window);

// A status label shows one line that sizes itself to its text and does not
// wrap; a longer text runs past the window's edge.
void setLabelText(QLabel& label, const QString& text);

} // namespace gui
