// A screen for the window logic in tests: answers the file dialogs and the
// error box from a script, and remembers every dialog, box and label it was
// asked to show. An answer the script gave that no dialog asked for fails
// the test, and so does a dialog that opens with no answer ready.
#pragma once

#include "plu_window.h" // plu::Port, which is also a window::Port

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

class ScriptedPort : public plu::Port {
public:
    // Tests derive their own watching ports from this one.
    virtual ~ScriptedPort() = default;
    void willChoose(std::string path) { fileAnswers_.emplace_back(std::move(path)); }
    void willCancel() { fileAnswers_.emplace_back(std::nullopt); }
    // The next error box is answered Cancel; unscripted error boxes get OK.
    void willCancelNextError() { cancelNextError_ = true; }
    // The next file dialog throws this instead of opening.
    void willFailNextDialog(std::exception_ptr failure) { dialogFailure_ = std::move(failure); }

    // Fails the current test when a scripted answer was never asked for.
    void expectAllAnswersUsed() const;

    std::optional<std::string> chooseFile(const window::FileDialog& dialog) override;
    void showMessage(std::string_view text) override;
    bool askToGoOnAfterFailure(std::string_view message) override;
    void setLabel(window::Label label, std::string_view text) override;
    // Fails the test when the label is empty: the focus goes to news.
    void focusLabel(window::Label label) override;
    void closeMainWindowLater() override { closeRequested = true; }
    void endProgram() override { ended = true; }
    void showHelp() override { ++helpShown; }
    void setCommand(std::string_view name, std::string_view caption, bool enabled) override;
    void showReport(std::string_view caption, std::string_view text) override;
    void closeReport() override { reportOpen = false; }

    std::vector<window::FileDialog> dialogs; // as each one opened
    std::vector<std::string> boxes;          // message texts; an error box is "błąd: " + its text
    std::vector<std::string> labelChanges;   // "Label1 := text", in order
    std::string label1;
    std::string label2;
    std::optional<window::Label> focused; // the label last given the keyboard focus
    bool closeRequested = false;
    bool ended = false;
    int helpShown = 0;
    // The menu commands' captions as last set, "" before; greyed ones in
    // brackets: "[raport]".
    std::map<std::string, std::string, std::less<>> commands;
    std::string reportCaption;
    std::string reportText;
    bool reportOpen = false;
    int reportsShown = 0;

private:
    std::deque<std::optional<std::string>> fileAnswers_;
    bool cancelNextError_ = false;
    std::exception_ptr dialogFailure_;
};
