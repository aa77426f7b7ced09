// Main window of the section file converter (Dorin-K61 -> Dorin-K63):
// "otwórz" picks a source and converts it at once into "<name>_K63.ctx"
// beside it; "koniec" ends the program.
#pragma once

#include "file_dialog.h"

#include <QMainWindow>

#include <string>

class QAction;
class QCloseEvent;
class QLabel;
class QMenuBar;

// Full path (UTF-8) of the chosen source, and the target's path as the
// conversion made it; both empty until the first conversion.
extern std::string SourceFileName;
extern std::string TargetFileName;

// Converts SourceFileName (set) and sets TargetFileName to the file written.
// A source that cannot be opened leaves TargetFileName as it was. Throws IoError.
void ConvertSectionFile();

class TForm1 : public QMainWindow {
public:
    TForm1();

    QLabel* Label1;
    QLabel* Label2;
    QMenuBar* MainMenu1;
    QAction* MenuItem5; // "otwórz"
    QAction* MenuItem4; // "koniec"
    gui::FileDialog OpenDialog1;

    // Handler of the menu command "otwórz": picks the source and converts it.
    void OpenDialog1SelectionChange();
    void MenuItem4Click();
    void FormCreate();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormClose(QCloseEvent& event);
};
