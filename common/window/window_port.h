// What the window logic of both programs needs from a screen, and nothing
// more: a file dialog, the message box, the error box, the two status labels
// and the keyboard focus on them, a menu command's caption and whether it
// can be chosen, the report window, and a way to close the main window. The Qt
// windows on Linux and the Win32 windows on Windows each implement it
// thinly; the menu commands themselves are written once, against this port,
// and tested once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace window {

// A file dialog's settings, kept for the life of its window: the dialog
// offers the name last chosen in it the next time it opens.
struct FileDialog {
    enum class Kind { Open, Save };

    Kind kind = Kind::Open;
    std::string fileName;         // offered when the dialog opens
    std::string filter;           // "text|pattern|text|pattern"; the first entry is selected
    std::string initialFolder;    // used when it exists; empty: the system's choice
    std::string defaultExtension; // given to a name typed without one; empty: none
    bool confirmOverwrite = false;
};

enum class Label { Label1, Label2 };

// What a screen reader is told the error box is, beside its caption and text.
inline constexpr std::string_view kErrorBoxDescription = "Błąd";

// Where a window and its parts stand, in pixels; the client area lies below
// the menu bar.
struct Point {
    int x = 0;
    int y = 0;
};

struct MainWindowDesign {
    std::string_view caption;
    std::string_view applicationTitle; // caption of every box; names the taskbar button
    Point position;
    int clientWidth = 0;
    int clientHeight = 0;
    Point label1;
    Point label2;
    // What a screen reader says each label shows; its name while it is empty.
    std::string_view label1Description = "Plik źródłowy";
    std::string_view label2Description = "Plik docelowy";
};

// The report window: its caption starts with `captionPrefix`, and a
// read-only text box with scroll bars fills the client area below its menu.
struct ReportWindowDesign {
    std::string_view captionPrefix;
    std::string_view textName; // what a screen reader calls the text box
    Point position;
    int clientWidth = 0;
    int clientHeight = 0;
};

class Port {
public:
    // Shows the dialog modally: the full path the user confirmed (UTF-8), or
    // nothing when the dialog was cancelled or closed.
    virtual std::optional<std::string> chooseFile(const FileDialog& dialog) = 0;
    // Message box: the text, one OK button, no icon, the application title.
    virtual void showMessage(std::string_view text) = 0;
    // Error box after a failed command: error icon, the message, OK (the
    // default) and Cancel. True when the user chose OK; Esc and closing the
    // box count as Cancel.
    virtual bool askToGoOnAfterFailure(std::string_view message) = 0;
    // One line that sizes itself to its text and does not wrap. The change
    // is announced to screen readers; Windows readers read it out, Orca
    // does not (focusLabel).
    virtual void setLabel(Label label, std::string_view text) = 0;
    // Gives the label the keyboard focus: the one that holds a command's
    // news. A screen reader reads the focused label out when the main window
    // is active again after a dialog or box, where it may say nothing of a
    // label that merely changed; Tab and Shift+Tab go back to either label.
    virtual void focusLabel(Label label) = 0;
    // Sets the caption of the main menu's command `name` (its name in the
    // logic's menu table; the front end adds the mnemonic marker) and
    // whether it can be chosen: greyed when not.
    virtual void setCommand(std::string_view name, std::string_view caption, bool enabled) = 0;
    // Shows the report window, which is not modal, with this caption and
    // text (lines end in LF): opens it, or where it is open, puts the new
    // caption and text in and brings it to the front. The text box has the
    // keyboard focus, at the first line.
    virtual void showReport(std::string_view caption, std::string_view text) = 0;
    // Closes the report window where it is open.
    virtual void closeReport() = 0;
    // Asks the main window to close the way its close box does, once the
    // current command has returned.
    virtual void closeMainWindowLater() = 0;
    // Ends the program at once with exit code 0.
    virtual void endProgram() = 0;

protected:
    ~Port() = default;
};

} // namespace window
