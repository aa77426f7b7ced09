// The file dialogs of both windows: Qt's own dialog, set up from the
// settings the window logic keeps (preset name, "text|pattern" filter list,
// initial folder, default suffix, overwrite question); a save dialog's
// suffix follows the filter the user picks.
#pragma once

#include "window_port.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

class QWidget;

namespace gui {

// Shows the dialog modally (through execModal, so tests can answer it): the
// full path the user confirmed, or nothing.
//
// The Qt dialog is built each time it is shown: building one costs as much
// as the rest of the program's start-up together, and a fresh one leaves no
// name completion list behind on screen.
std::optional<std::string> chooseFile(QWidget* parent, const window::FileDialog& settings);

// "pliki PLU|*.000|wszystkie pliki|*.*" -> {"pliki PLU (*.000)", "wszystkie pliki (*)"};
// "raport (*.txt)|*.txt" -> {"raport (*.txt)"}.
// "*.*" means every file where these filters come from; Qt's "*.*" would miss
// names without a dot.
QStringList nameFiltersFrom(const QString& filter);

// The extension a name filter of one pattern "*.ext" stands for: "raport dla
// arkusza (*.tsv)" -> "tsv"; empty for "wszystkie pliki (*)" or a filter of
// several patterns.
QString suffixOfFilter(const QString& nameFilter);

} // namespace gui
