// The main window of both programs: the caption, a menu bar of direct
// commands, the two status labels, and the boxes, dialogs and report window
// it owns.
// MainWindow<Port, Logic> puts it under a program's window logic: the logic
// talks to it through the port, and every menu command and the close go to
// the logic.
#pragma once

#include "commands.h"
#include "frame.h"
#include "report_command.h"
#include "report_window.h"
#include "window_port.h"

#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win32 {

class MainFrame : protected Frame {
public:
    using Frame::handle;
    void show(int showCommand);

protected:
    // `menuCaptions` carry '&' before the letter Alt runs them with.
    MainFrame(const window::MainWindowDesign& design, const std::vector<std::string>& menuCaptions);

    std::optional<std::string> showFileDialog(const window::FileDialog& settings);
    void showMessageBox(std::string_view text);
    bool showErrorBox(std::string_view message);
    void setLabelText(window::Label label, std::string_view text);
    void postCloseRequest();
    // The caption (with its '&') of the menu command at `index`, and whether
    // it can be chosen.
    void setMenuCommand(std::size_t index, std::string_view markedCaption, bool enabled);
    void showReportWindow(std::string_view caption, std::string_view text);
    void closeReportWindow();

    // The menu command at `index` of the captions was chosen.
    virtual void commandChosen(std::size_t index) = 0;
    // The report window's command at `index` of ReportCommand::menu() was
    // chosen.
    virtual void reportCommandChosen(std::size_t index) = 0;
    // The window is closing; it is destroyed and the program ends afterwards.
    virtual void closing() = 0;
    // Files were dropped on the window (full paths, UTF-8).
    virtual void filesDropped(const std::vector<std::string>& files) = 0;

private:
    void layOut() override;
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void fitToText(HWND label);
    std::string_view descriptionOf(HWND label) const;
    void nameAfterText(HWND label);
    void showCommandsEnabled(bool enabled);
    void showCommandState(std::size_t index);
    void runReportCommand(std::size_t index);
    HWND boxOwner() const;

    class ReportBoxScope;

    const window::MainWindowDesign& design_;
    std::size_t commandCount_;
    // Each command's own state, which a modal window only hides for a while.
    std::vector<bool> commandEnabled_;
    std::optional<ReportWindow> report_;
    bool reportCommandRunning_ = false;
    HWND label1_ = nullptr;
    HWND label2_ = nullptr;
};

template <typename PortInterface, typename Logic>
class MainWindow : public PortInterface, public MainFrame {
public:
    explicit MainWindow(const window::MainWindowDesign& design)
        : MainFrame(design, captions())
        , logic(*this)
    {
    }

    Logic logic;

    std::optional<std::string> chooseFile(const window::FileDialog& dialog) override
    {
        return showFileDialog(dialog);
    }
    void showMessage(std::string_view text) override { showMessageBox(text); }
    bool askToGoOnAfterFailure(std::string_view message) override { return showErrorBox(message); }
    void setLabel(window::Label label, std::string_view text) override { setLabelText(label, text); }
    // Static text takes no keyboard focus on Windows, and needs none to be
    // heard: each label is a live region, read out when setLabel changes it.
    void focusLabel(window::Label /*label*/) override {}
    // Called from the logic's constructor too: implemented here, where the
    // window and its menu already stand.
    void setCommand(std::string_view name, std::string_view caption, bool enabled) override
    {
        const auto commands = Logic::menu();
        for (std::size_t index = 0; index < commands.size(); ++index)
            if (commands[index].name == name)
                setMenuCommand(index, window::markedCaption(caption, commands[index].mnemonic), enabled);
    }
    void showReport(std::string_view caption, std::string_view text) override { showReportWindow(caption, text); }
    void closeReport() override { closeReportWindow(); }
    void closeMainWindowLater() override { postCloseRequest(); }
    void endProgram() override { std::exit(0); }

private:
    static std::vector<std::string> captions()
    {
        std::vector<std::string> result;
        for (const auto& command : Logic::menu())
            result.push_back(window::markedCaption(command.caption, command.mnemonic));
        return result;
    }

    void commandChosen(std::size_t index) override { logic.choose(Logic::menu()[index]); }
    void reportCommandChosen(std::size_t index) override
    {
        logic.report.choose(window::ReportCommand::menu()[index]);
    }
    void closing() override { logic.FormClose(); }
    void filesDropped(const std::vector<std::string>& files) override { logic.open(window::dropRequest(files)); }
};

} // namespace win32
