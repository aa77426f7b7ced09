// Main window of the PLU converter (ORVA-R4 PLU database -> ORVA-R7 PLU
// table): "otwórz" picks the source, "zapisz" picks the target and converts,
// "koniec" ends the program, "pomoc" shows the help window.
#pragma once

#include "file_dialog.h"

#include <QMainWindow>

#include <string>

class QAction;
class QCloseEvent;
class QLabel;
class QMenuBar;

// Full paths (UTF-8) as the dialogs returned them, empty until chosen. They
// keep their values between commands, so "zapisz" can be repeated.
extern std::string SourceFileName;
extern std::string TargetFileName;

// Converts SourceFileName into TargetFileName (both set). The message about a
// source out of sequence is shown in the message box and the run goes on as
// the conversion decides. Throws IoError.
void ConvertPluDatabase();

class TForm1 : public QMainWindow {
public:
    TForm1();

    QLabel* Label1;
    QLabel* Label2;
    QMenuBar* MainMenu1;
    QAction* otworz;
    QAction* zapisz;
    QAction* koniec;
    QAction* pomoc;
    gui::FileDialog OpenDialog1;
    gui::FileDialog SaveDialog2;

    void otworzClick();
    void zapiszClick();
    void koniecClick();
    void pomocClick();
    void FormCreate();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormClose(QCloseEvent& event);
};
