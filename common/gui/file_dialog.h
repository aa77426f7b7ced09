// A file dialog that works like the platform dialogs the programs were made
// with: a preset file name, a filter list written "text|pattern|text|pattern",
// execute() that tells whether the user confirmed a file, and fileName() that
// then holds its full path. Kept for the life of its window, it offers the
// name last chosen the next time it opens.
//
// Only the settings live that long. The Qt dialog is built each time it is
// shown: building one costs as much as the rest of the program's start-up
// together, and a fresh one leaves no name completion list behind on screen.
#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

namespace gui {

class FileDialog {
public:
    FileDialog(QWidget* parent, QFileDialog::AcceptMode mode);

    void setFileName(const QString& fileName) { fileName_ = fileName; }
    QString fileName() const { return fileName_; }
    void setFilterText(const QString& filter);
    void setDefaultSuffix(const QString& suffix) { defaultSuffix_ = suffix; }
    void setOption(QFileDialog::Option option, bool on = true) { options_.setFlag(option, on); }

    // Shows the dialog modally (through execModal, so tests can answer it).
    bool execute();

private:
    QWidget* parent_;
    QFileDialog::AcceptMode mode_;
    QFileDialog::Options options_;
    QString fileName_;
    QString defaultSuffix_;
    QStringList nameFilters_;
};

// "pliki PLU|*.000|wszystkie pliki|*.*" -> {"pliki PLU (*.000)", "wszystkie pliki (*)"}.
// "*.*" means every file where these filters come from; Qt's "*.*" would miss
// names without a dot.
QStringList nameFiltersFrom(const QString& filter);

} // namespace gui
