// Help window of the PLU converter: how to carry an ORVA-R4 PLU database over
// to an ORVA-R7 project. Created hidden at start-up and shown modally by the
// "pomoc" command; closing only hides it, so text the user typed into it
// stays until the program ends.
#pragma once

#include <QDialog>

class QPlainTextEdit;

class TForm2 : public QDialog {
public:
    TForm2();

    QPlainTextEdit* Memo1;
};

// The one help window, set by the program's start-up.
extern TForm2* Form2;

// The fifteen lines of help, joined by line feeds.
QString helpText();
