// The steps a user takes in a window scenario, written as short phrases.
// The window logic tests play them against a scripted screen, the Qt tests
// against the real windows; both read them here.
//
//   "CAPTION ROLE"   the menu command with that caption, its file dialog
//                    answered with the file of that role ("otwórz good")
//   "CAPTION cancel" the command, its dialog cancelled ("zapisz cancel")
//   "CAPTION"        a command that opens no dialog ("koniec")
//   "usuń ROLE"      the file of that role deleted behind the program's back
//   "upuść ROLE"     the file of that role dropped on the main window
//   "błąd anuluj"    the next error box answered Cancel
//   "zamknij"        the main window's close box
#pragma once

#include <string>

struct WindowStep {
    enum class What { Command, CancelledCommand, RemoveFile, DropFile, CancelNextError, CloseBox };

    What what = What::Command;
    std::string command; // the caption of a menu command
    std::string role;    // the file the step acts on; a command's empty when it opens no dialog
};

WindowStep parseStep(const std::string& phrase);
