/*
 * Copies the stored settings into a new Qt dialog on each run and takes back a single path.
 * Settings must be in place before execute(), which reads them once; a cancelled run leaves
 * fileName_ as it was. Filters are converted when they are set, not when the dialog is shown.
 */
#include "file_dialog.h"

#include "boxes.h"

namespace gui {

FileDialog::FileDialog(QWidget* parent, QFileDialog::AcceptMode mode)
    : parent_(parent)
    , mode_(mode)
{
}

void FileDialog::setFilterText(const QString& filter) { nameFilters_ = nameFiltersFrom(filter); }

bool FileDialog::execute()
{
    QFileDialog dialog(parent_);
    dialog.setAcceptMode(mode_);
    // Also an open dialog accepts a typed name of a missing file; opening it
    // then fails with a message that names the file.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOptions(options_);
    dialog.setNameFilters(nameFilters_);
    dialog.setDefaultSuffix(defaultSuffix_);
    dialog.selectFile(fileName_);
    if (execModal(dialog) != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return false;
    fileName_ = chosen.first();
    return true;
}

QStringList nameFiltersFrom(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // A last text without a pattern is dropped: "a|*.x;*.y|b" splits into three parts, i = 0 gives
    // "a (*.x *.y)", and i = 2 ends the loop.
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
