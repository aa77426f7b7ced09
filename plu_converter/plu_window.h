// What the PLU converter's windows do, free of any toolkit: the two file
// names, the menu commands "otwórz", "zapisz", "koniec", "pomoc", "raport", the labels
// and messages they set, and the design both front ends build the windows
// from. The Qt and the Win32 windows implement plu::Port and call the
// handlers below; nothing here knows which one is on screen.
#pragma once

#include "commands.h"
#include "report_command.h"
#include "window_port.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace plu {

class Port : public window::Port {
public:
    // Shows the help window modally; returns when the user closed it.
    virtual void showHelp() = 0;

protected:
    ~Port() = default;
};

inline constexpr window::MainWindowDesign kMainWindow{
    .caption = "Konwerter ORVA-R4 --> ORVA-R7 (v 5.09)",
    .applicationTitle = "Konwerter_OrvaR4_OrvaR7",
    .position = {317, 127},
    .clientWidth = 600,
    .clientHeight = 100,
    .label1 = {16, 16},
    .label2 = {16, 48},
};

// The help window: its caption, place and size (no menu, so the client area
// is the whole window), and the multi-line box that holds the text.
struct HelpWindowDesign {
    std::string_view caption;
    std::string_view memoName; // what a screen reader calls the text box
    window::Point position;
    int clientWidth = 0;
    int clientHeight = 0;
    window::Point memoPosition;
    int memoWidth = 0;
    int memoHeight = 0;
};

inline constexpr HelpWindowDesign kHelpWindow{
    .caption = "Pomoc",
    .memoName = "Pomoc",
    .position = {351, 282},
    .clientWidth = 710,
    .clientHeight = 269,
    .memoPosition = {12, 10},
    .memoWidth = 688,
    .memoHeight = 247,
};

// The fifteen lines of help. Spaces at the line starts and the three at the
// end of the last line belong to the text.
extern const std::array<std::string_view, 15> kHelpLines;

class MainWindowLogic {
public:
    explicit MainWindowLogic(Port& port);

    // Full paths (UTF-8) as the dialogs returned them, empty until chosen.
    // They keep their values between commands, so "zapisz" can be repeated.
    std::string SourceFileName;
    std::string TargetFileName;

    window::FileDialog OpenDialog1;
    window::FileDialog SaveDialog2;

    // "raport": the source chosen with "otwórz", and what its last
    // conversion could not carry over.
    window::ReportCommand report;

    // The menu bar, in order. A front end runs a command with choose().
    static std::span<const window::MenuCommand<MainWindowLogic>> menu();
    void choose(const window::MenuCommand<MainWindowLogic>& command);

    void otworzClick();
    void zapiszClick();
    void koniecClick();
    void pomocClick();
    void raportClick();
    void FormCreate();
    // A file given at start or dropped on the main window becomes the source,
    // exactly as if "otwórz" had returned it; what cannot be taken is told
    // in the message box.
    void open(const window::OpenRequest& request);
    // The main window is closing (close box, system menu, Alt+F4, "koniec").
    void FormClose();

    // Converts SourceFileName into TargetFileName (both set). A source out of
    // sequence is reported in the message box and the run goes on as the
    // conversion decides. Throws IoError.
    void ConvertPluDatabase();

private:
    void chooseSource(const std::string& path);

    Port& port_;
};

} // namespace plu
