/*
 * Puts commands straight on a menu bar as actions and finds them again by object name, the bar
 * itself being the only registry.
 */
#include "menu_bar.h"

#include <QAction>
#include <QMenuBar>

namespace gui {

namespace {

QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

} // namespace

QAction* addMenuCommand(QMenuBar& bar, std::string_view name, const QString& caption,
                        const std::function<void()>& chosen)
{
    QAction* action = bar.addAction(caption);
    action->setObjectName(fromUtf8(name));
    // With the bar as context object, `chosen` is not called once the bar is destroyed.
    QObject::connect(action, &QAction::triggered, &bar, chosen);
    return action;
}

QAction* menuCommandNamed(const QMenuBar& bar, std::string_view name)
{
    const QString wanted = fromUtf8(name);
    // Actions come in bar order, so of two sharing a name the first is returned.
    for (QAction* action : bar.actions())
        if (action->objectName() == wanted)
            return action;
    return nullptr;
}

} // namespace gui
