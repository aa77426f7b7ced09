#include "file_dialog.h"

#include "boxes.h"

#include <QAbstractItemView>
#include <QCompleter>

namespace gui {

FileDialog::FileDialog(QWidget* parent, AcceptMode mode)
    : QFileDialog(parent)
{
    setAcceptMode(mode);
    // Also an open dialog accepts a typed name of a missing file; opening it
    // then fails with a message that names the file.
    setFileMode(QFileDialog::AnyFile);
}

void FileDialog::setFilterText(const QString& filter) { setNameFilters(nameFiltersFrom(filter)); }

bool FileDialog::execute()
{
    selectFile(fileName_);
    const int result = execModal(*this);
    hideNameCompletion();
    if (result != QDialog::Accepted)
        return false;
    const QStringList chosen = selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return false;
    fileName_ = chosen.first();
    return true;
}

// Qt's own file dialog can leave the list of its name completion on screen
// after Enter closed the dialog, where it would swallow the next click.
void FileDialog::hideNameCompletion()
{
    for (QCompleter* completer : findChildren<QCompleter*>())
        if (completer->popup())
            completer->popup()->hide();
}

QStringList nameFiltersFrom(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        if (patterns == QLatin1String("*.*"))
            patterns = QStringLiteral("*");
        filters << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters;
}

} // namespace gui
