#include "file_dialog.h"

#include "boxes.h"

#include <QDir>
#include <QFileDialog>

namespace gui {

namespace {

QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// A save dialog gives a name typed without extension the one of the filter
// the user picked, as the Windows dialog does; the default extension stands
// for a filter of any other files ("*"). The report is saved in the form its
// extension names, so "raport dla arkusza (*.tsv)" must give ".tsv".
void followChosenFilter(QFileDialog& dialog, const QString& defaultSuffix)
{
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, defaultSuffix](const QString& filter) {
                         const QString suffix = suffixOfFilter(filter);
                         dialog.setDefaultSuffix(suffix.isEmpty() ? defaultSuffix : suffix);
                     });
}

} // namespace

std::optional<std::string> chooseFile(QWidget* parent, const window::FileDialog& settings)
{
    QFileDialog dialog(parent);
    const bool saving = settings.kind == window::FileDialog::Kind::Save;
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Also an open dialog accepts a typed name of a missing file; opening it
    // then fails with a message that names the file.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !settings.confirmOverwrite);
    dialog.setNameFilters(nameFiltersFrom(fromUtf8(settings.filter)));
    dialog.setDefaultSuffix(fromUtf8(settings.defaultExtension));
    if (saving)
        followChosenFilter(dialog, dialog.defaultSuffix());
    const QString folder = fromUtf8(settings.initialFolder);
    if (!folder.isEmpty() && QDir(folder).exists())
        dialog.setDirectory(folder);
    dialog.selectFile(fromUtf8(settings.fileName));
    if (execModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return std::nullopt;
    return chosen.first().toStdString();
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
        const QString shown = QStringLiteral(" (") + patterns + QLatin1Char(')');
        // A text that shows its patterns already, as Windows filters often
        // do ("raport (*.txt)"), is not given them twice.
        filters << (parts[i].endsWith(shown) ? parts[i] : parts[i] + shown);
    }
    return filters;
}

QString suffixOfFilter(const QString& nameFilter)
{
    const qsizetype open = nameFilter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = nameFilter.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        return {};
    const QString pattern = nameFilter.mid(open + 1, close - open - 1).trimmed();
    const QString suffix = pattern.mid(2);
    const bool oneExtension = pattern.startsWith(QLatin1String("*.")) && !suffix.contains(QLatin1Char(' '))
        && !suffix.contains(QLatin1Char('*')) && !suffix.contains(QLatin1Char('?'));
    return oneExtension ? suffix : QString();
}

} // namespace gui
