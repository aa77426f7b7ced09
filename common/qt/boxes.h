// Modal boxes of the window programs, and the seam through which tests
// answer every modal dialog instead of a user.
#pragma once

#include <QString>

#include <functional>

class QDialog;

namespace gui {

// The program's title: caption of every message box and of the error box.
// Deliberately not QGuiApplication::applicationDisplayName, which Qt would
// append to every window caption.
void setApplicationTitle(const QString& title);
QString applicationTitle();

// Runs a modal dialog and returns its result. Normally runModal(); a test
// installs a hook that inspects the dialog and answers it instead.
int execModal(QDialog& dialog);
// QDialog::exec() with the program's main windows and their menu commands
// disabled meanwhile, so that also an accessibility "press" on a command,
// which Qt's modality does not block, finds it disabled.
int runModal(QDialog& dialog);
using ModalHook = std::function<int(QDialog& dialog)>;
void setModalHook(ModalHook hook); // an empty hook restores exec()

// Message box: the text, one OK button, no icon, the application title.
void showMessage(const QString& text);

// Error box for a failure that ended a command: error icon, the message, OK
// (default) to go on and Cancel to end the program. True when the user chose
// OK; Esc and closing the box count as Cancel.
bool askToGoOnAfterFailure(const QString& message);

// Loads Qt's own Polish texts (file dialogs, the overwrite question, button
// captions) when the system has them; the windows speak Polish anyway.
void usePolishPlatformTexts();

} // namespace gui
