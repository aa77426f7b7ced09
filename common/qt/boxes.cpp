#include "boxes.h"

#include "window_port.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include <utility>

namespace gui {

namespace {

QString& titleStore()
{
    static QString title;
    return title;
}

ModalHook& hookStore()
{
    static ModalHook hook;
    return hook;
}

} // namespace

void setApplicationTitle(const QString& title) { titleStore() = title; }

QString applicationTitle() { return titleStore(); }

int execModal(QDialog& dialog)
{
    if (hookStore())
        return hookStore()(dialog);
    return runModal(dialog);
}

namespace {

// The menu bar, the client area and the commands of every main window: not
// the window itself, whose children the dialogs are and which would take
// them along.
QList<QWidget*> partsOf(QMainWindow& window) { return {window.menuBar(), window.centralWidget()}; }

// What a modal window disables, to be enabled again after it: only what was
// enabled before, so that a command greyed for its own reason stays greyed.
struct Disabled {
    QList<QPointer<QWidget>> parts;
    QList<QPointer<QAction>> actions;
};

Disabled disableMainWindows(const QList<QPointer<QMainWindow>>& windows)
{
    Disabled disabled;
    for (QMainWindow* window : windows) {
        if (!window)
            continue;
        for (QWidget* part : partsOf(*window))
            if (part && part->isEnabled()) {
                disabled.parts << part;
                part->setEnabled(false);
            }
        for (QAction* action : window->findChildren<QAction*>())
            if (action->isEnabled()) {
                disabled.actions << action;
                action->setEnabled(false);
            }
    }
    return disabled;
}

void enableAgain(const Disabled& disabled)
{
    for (QWidget* part : disabled.parts)
        if (part)
            part->setEnabled(true);
    for (QAction* action : disabled.actions)
        if (action)
            action->setEnabled(true);
}

} // namespace

int runModal(QDialog& dialog)
{
    QList<QPointer<QMainWindow>> windows;
    // Each window's label that had the focus last; the menu bar may hold
    // the focus now, as the command came from its keyboard mode.
    QList<QPointer<QWidget>> focused;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<QMainWindow*>(widget); window && window->menuBar()->isEnabled()) {
            windows << window;
            focused << (window->centralWidget() ? window->centralWidget()->focusWidget() : nullptr);
        }
    const Disabled disabled = disableMainWindows(windows);
    const int result = dialog.exec();
    enableAgain(disabled);
    // Disabling the client area took the focus off its label; a screen
    // reader says the label again when the window is active once more.
    for (QWidget* label : focused)
        if (label)
            label->setFocus(Qt::OtherFocusReason);
    return result;
}

void setModalHook(ModalHook hook) { hookStore() = std::move(hook); }

namespace {

// The window a box belongs to: the one the user is working in, or, just
// after a file dialog closed and before the main window is active again,
// that main window. A box with no owner is no transient of it, and when it
// closes the window manager hands the focus to no window: a screen reader
// then hears nothing of what the command left in the labels.
QWidget* ownerOfBoxes()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(widget) && widget->isVisible())
            return widget;
    return nullptr;
}

} // namespace

// Boxes belong to the window the user is working in, as the platform's own do.
// Plain text: file names in messages may hold anything, '<' included.
void showMessage(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), text, QMessageBox::Ok, ownerOfBoxes());
    box.setTextFormat(Qt::PlainText);
    execModal(box);
}

bool askToGoOnAfterFailure(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, applicationTitle(), message, QMessageBox::Ok | QMessageBox::Cancel,
                    ownerOfBoxes());
    box.setTextFormat(Qt::PlainText);
    // Told apart from the plain message box by more than its wording: a
    // screen reader says "Błąd" for the box and for its icon.
    const QString error
        = QString::fromUtf8(window::kErrorBoxDescription.data(), qsizetype(window::kErrorBoxDescription.size()));
    box.setAccessibleDescription(error);
    if (auto* icon = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label")))
        icon->setAccessibleName(error);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    return execModal(box) == QMessageBox::Ok;
}

void usePolishPlatformTexts()
{
    auto* translator = new QTranslator(qApp);
    if (translator->load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace gui
