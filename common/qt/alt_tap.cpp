#include "alt_tap.h"

#include <QApplication>
#include <QKeyEvent>
#include <QObject>

namespace gui {

namespace {

class AltTapCopies : public QObject {
public:
    using QObject::QObject;

protected:
    // The bridge sends its copies to the window that got the key, never to
    // a widget; a key sent to a widget (by a test, say) is left alone.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) || event->spontaneous()
            || !watched->isWindowType())
            return false;
        const auto* key = dynamic_cast<const QKeyEvent*>(event);
        return key && (key->key() == Qt::Key_Alt || key->key() == Qt::Key_Meta);
    }
};

} // namespace

void dropCopiesOfAltTaps()
{
    const QString name = QStringLiteral("gui::AltTapCopies");
    if (qApp->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* filter = new AltTapCopies(qApp);
    filter->setObjectName(name);
    qApp->installEventFilter(filter);
}

} // namespace gui
