// The menu bars of the programs' windows: a row of direct commands (no
// submenus), each found by tools under its object name, at the height a
// platform menu takes.
#pragma once

#include <QString>

#include <functional>
#include <string_view>

class QAction;
class QMenuBar;

namespace gui {

// Qt's menu bar reports 19 pixels where the platforms' is 20, so every
// window gives its menu bar the 20 a platform menu takes, and the client
// area lies that far below the caption.
inline constexpr int kMenuBarHeight = 20;

// A direct command at the end of `bar`: `caption` carries '&' before its
// Alt letter, `name` becomes the action's object name.
QAction* addMenuCommand(QMenuBar& bar, std::string_view name, const QString& caption,
                        const std::function<void()>& chosen);

// The command of `bar` whose object name is `name`; none when it has none.
QAction* menuCommandNamed(const QMenuBar& bar, std::string_view name);

} // namespace gui
