#include "file_dialog.h"

#include "boxes.h"

#include <QDir>
#include <QFileDialog>

namespace gui {

namespace {

QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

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
        filters << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters;
}

} // namespace gui
