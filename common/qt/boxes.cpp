#include "boxes.h"

#include <QApplication>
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
    return dialog.exec();
}

void setModalHook(ModalHook hook) { hookStore() = std::move(hook); }

// Boxes belong to the window the user is working in, as the platform's own do.
// Plain text: file names in messages may hold anything, '<' included.
void showMessage(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    execModal(box);
}

bool askToGoOnAfterFailure(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, applicationTitle(), message,
                    QMessageBox::Ok | QMessageBox::Cancel, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    return execModal(box) == QMessageBox::Ok;
}

void usePolishPlatformTexts()
{
    auto* translator = new QTranslator(qApp);
    if (translator->load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace gui
