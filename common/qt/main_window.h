// The Qt main window both programs share: caption, place, client area below
// the menu bar, the two status labels, a menu bar of direct commands built
// from the window logic's table, the report window it owns, and the screen
// port the logic talks to.
// MainWindow<Port, Logic> puts it under a program's window logic: the logic
// talks to it through the port, and every menu command, a drop and the close
// go to the logic. Each program's TForm1 derives from it and adds what only
// it has (the help window).
#pragma once

#include "boxes.h"
#include "commands.h"
#include "file_dialog.h"
#include "report_command.h"
#include "window_port.h"

#include <QCoreApplication>
#include <QMainWindow>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMenuBar;

namespace gui {

class ReportWindow;

QString fromUtf8(std::string_view text);

// Start-up: "--version" is answered on standard output before any window
// exists; true when it was (the program then ends).
bool answeredVersionRequest(int argc, char* argv[], std::string_view program);
// The files given at start, without Qt's own options; call after the
// application object exists.
std::vector<std::string> startArguments();

// A command of the menu bar: its object name, by which tools find it, and
// its caption with '&' before the letter Alt runs it with.
struct MenuEntry {
    std::string_view name;
    std::string caption;
};

// The parts of a main window that depend neither on the port's type nor on
// the logic's.
class MainWindowBase : public QMainWindow {
public:
    QLabel* Label1;
    QLabel* Label2;
    QMenuBar* MainMenu1;

    // The report window; none until the first report is shown.
    ReportWindow* reportWindow() const { return report_; }

protected:
    MainWindowBase(const window::MainWindowDesign& design, const std::vector<MenuEntry>& menu);

    void showLabel(window::Label label, std::string_view text);
    void focusOn(window::Label label);
    void postCloseRequest();
    // The caption (with '&') and state of the menu command named `name`.
    void showCommand(std::string_view name, const QString& caption, bool enabled);
    void presentReport(std::string_view caption, std::string_view text);
    void hideReport();
    // What a file dialog belongs to: the report window while the user works
    // in it, so that it is active again when the dialog closes.
    QWidget* dialogOwner();

    // The menu command at `index` of the entries was chosen.
    virtual void commandChosen(std::size_t index) = 0;
    // The report window's command at `index` of its menu table was chosen.
    virtual void reportCommandChosen(std::size_t index) = 0;
    // The window is closing; the program ends afterwards.
    virtual void closing() = 0;
    // Local files were dropped on the window (full paths, UTF-8).
    virtual void filesDropped(const std::vector<std::string>& files) = 0;

private:
    void addCommand(const MenuEntry& entry, std::size_t index);

    // Closing the main window ends the program; the close is never refused.
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    QString label1Description_;
    QString label2Description_;
    ReportWindow* report_ = nullptr;
};

// The main window under a program's window logic, which it owns: the logic
// talks to it through `PortInterface` (window::Port, or the program's port
// that adds to it), and it hands the logic every menu command, a drop and
// the close.
template <typename PortInterface, typename Logic>
class MainWindow : public MainWindowBase, public PortInterface {
public:
    explicit MainWindow(const window::MainWindowDesign& design)
        : MainWindowBase(design, entries())
        , logic(*this)
    {
    }

    Logic logic;

    std::optional<std::string> chooseFile(const window::FileDialog& dialog) override
    {
        return gui::chooseFile(dialogOwner(), dialog);
    }
    void showMessage(std::string_view text) override { gui::showMessage(fromUtf8(text)); }
    bool askToGoOnAfterFailure(std::string_view message) override
    {
        return gui::askToGoOnAfterFailure(fromUtf8(message));
    }
    void setLabel(window::Label label, std::string_view text) override { showLabel(label, text); }
    void focusLabel(window::Label label) override { focusOn(label); }
    // Called from the logic's constructor too: the menu exists by then.
    void setCommand(std::string_view name, std::string_view caption, bool enabled) override
    {
        showCommand(name, fromUtf8(window::markedCaption(caption, mnemonicOf(name))), enabled);
    }
    void showReport(std::string_view caption, std::string_view text) override { presentReport(caption, text); }
    void closeReport() override { hideReport(); }
    void closeMainWindowLater() override { postCloseRequest(); }
    // Leaves the event loop; no handler runs any more.
    void endProgram() override { QCoreApplication::exit(0); }

private:
    static std::vector<MenuEntry> entries()
    {
        std::vector<MenuEntry> result;
        for (const auto& command : Logic::menu())
            result.push_back({command.name, window::markedCaption(command.caption, command.mnemonic)});
        return result;
    }

    static char mnemonicOf(std::string_view name)
    {
        for (const auto& command : Logic::menu())
            if (command.name == name)
                return command.mnemonic;
        return 0;
    }

    void commandChosen(std::size_t index) override { logic.choose(Logic::menu()[index]); }
    void reportCommandChosen(std::size_t index) override
    {
        logic.report.choose(window::ReportCommand::menu()[index]);
    }
    void closing() override { logic.FormClose(); }
    void filesDropped(const std::vector<std::string>& files) override { logic.open(window::dropRequest(files)); }
};

} // namespace gui
