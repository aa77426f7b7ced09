// The report window of both programs: not modal, owned by the main window
// and kept above it, with its own menu ("zapisz", "zamknij") and a read-only
// text box that fills the client area. It knows nothing of the window
// logic: a chosen command goes back through the function it is given.
#pragma once

#include <QMainWindow>

#include <cstddef>
#include <functional>

class QMenuBar;
class QPlainTextEdit;

namespace gui {

class ReportWindow : public QMainWindow {
public:
    // `commandChosen` gets the index of the command in the report window's
    // menu table (window::ReportCommand::menu()).
    ReportWindow(QWidget* owner, std::function<void(std::size_t index)> commandChosen);

    // Puts the caption and text in, shows the window (at its place the first
    // time, where the user left it after that), brings it to the front and
    // gives the text box the focus at its first line.
    void showReport(const QString& caption, const QString& text);

    QMenuBar* Menu;
    QPlainTextEdit* Text;

private:
    std::function<void(std::size_t index)> commandChosen_;
    bool placed_ = false;
};

} // namespace gui
