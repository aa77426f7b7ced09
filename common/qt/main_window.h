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
#include <string_view>

class QAction;
class QLabel;
class QMenuBar;

namespace gui {

QString fromUtf8(std::string_view text);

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
            addCommand(command.name, command.caption, [&logic, &command] { logic.choose(command); });
    }

    void showLabel(window::Label label, std::string_view text);
    void postCloseRequest();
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
    void closeMainWindowLater() override { postCloseRequest(); }
    // Leaves the event loop; no handler runs any more.
    void endProgram() override { QCoreApplication::exit(0); }
};

} // namespace gui
