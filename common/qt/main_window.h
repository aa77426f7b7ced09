// The Qt main window both programs share: caption, place, client area below
// the menu bar, the two status labels, a menu bar of direct commands built
// from the window logic's table, and the screen port the logic talks to.
// Each program's TForm1 derives from MainWindow<its port>, adds what only it
// has (the help window) and forwards the close event to its logic.
#pragma once

#include "boxes.h"
#include "commands.h"
#include "file_dialog.h"
#include "window_port.h"

#include <QCoreApplication>
#include <QMainWindow>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMenuBar;

namespace gui {

QString fromUtf8(std::string_view text);

// Start-up: "--version" is answered on standard output before any window
// exists; true when it was (the program then ends).
bool answeredVersionRequest(int argc, char* argv[], std::string_view program);
// The files given at start, without Qt's own options; call after the
// application object exists.
std::vector<std::string> startArguments();

// The parts of a main window that do not depend on the port's type.
class MainWindowBase : public QMainWindow {
public:
    explicit MainWindowBase(const window::MainWindowDesign& design);

    QLabel* Label1;
    QLabel* Label2;
    QMenuBar* MainMenu1;

protected:
    // Adds a direct command (no submenu) to the menu bar. The action carries
    // `name` as its object name, so it can be found by name.
    QAction* addCommand(std::string_view name, std::string_view caption, std::function<void()> run);
    template <typename Logic>
    void addCommands(Logic& logic)
    {
        for (const auto& command : Logic::menu())
            addCommand(command.name, window::markedCaption(command.caption, command.mnemonic),
                       [&logic, &command] { logic.choose(command); });
    }

    // Files dropped on the window (local files only) go to `open`.
    void acceptDroppedFiles(std::function<void(const std::vector<std::string>& files)> open);

    void showLabel(window::Label label, std::string_view text);
    void focusOn(window::Label label);
    void postCloseRequest();

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QString label1Description_;
    QString label2Description_;
    std::function<void(const std::vector<std::string>& files)> openDropped_;
};

template <typename PortInterface>
class MainWindow : public MainWindowBase, public PortInterface {
public:
    using MainWindowBase::MainWindowBase;

    std::optional<std::string> chooseFile(const window::FileDialog& dialog) override
    {
        return gui::chooseFile(this, dialog);
    }
    void showMessage(std::string_view text) override { gui::showMessage(fromUtf8(text)); }
    bool askToGoOnAfterFailure(std::string_view message) override
    {
        return gui::askToGoOnAfterFailure(fromUtf8(message));
    }
    void setLabel(window::Label label, std::string_view text) override { showLabel(label, text); }
    void focusLabel(window::Label label) override { focusOn(label); }
    void closeMainWindowLater() override { postCloseRequest(); }
    // Leaves the event loop; no handler runs any more.
    void endProgram() override { QCoreApplication::exit(0); }
};

} // namespace gui
