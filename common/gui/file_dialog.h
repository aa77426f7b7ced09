// A file dialog with a preset file name, a filter list written
// "text|pattern|text|pattern", execute() that tells whether the user
// confirmed a file, and fileName() that then holds its full path. Kept for the life of its window, it offers the
// name last chosen the next time it opens.
#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

namespace gui {

class FileDialog : public QFileDialog {
public:
    FileDialog(QWidget* parent, AcceptMode mode);

    void setFileName(const QString& fileName) { fileName_ = fileName; }
    QString fileName() const { return fileName_; }
    void setFilterText(const QString& filter);

    // Shows the dialog modally (through execModal, so tests can answer it).
    bool execute();

private:
    void hideNameCompletion();

    QString fileName_;
};

// "pliki PLU|*.000|wszystkie pliki|*.*" -> {"pliki PLU (*.000)", "wszystkie pliki (*)"}.
// "*.*" means every file where these filters come from; Qt's "*.*" would miss
// names without a dot.
QStringList nameFiltersFrom(const QString& filter);

} // namespace gui
