// What the section file converter's window does, free of any toolkit: the
// two file names, the menu commands "otwórz" (pick a source and convert it at
// once), "koniec" and "raport", the labels they set, and the design both front ends
// build the window from.
#pragma once

#include "commands.h"
#include "report_command.h"
#include "window_port.h"

#include <span>
#include <string>

namespace ctx {

inline constexpr window::MainWindowDesign kMainWindow{
    .caption = "Konwerter Dorin-K61 --> Dorin-K63",
    .applicationTitle = "Konwerter_DorinK60_K63",
    .position = {317, 127},
    .clientWidth = 600,
    .clientHeight = 100,
    .label1 = {16, 16},
    .label2 = {16, 42},
};

class MainWindowLogic {
public:
    explicit MainWindowLogic(window::Port& port);

    // Full path (UTF-8) of the chosen source, and the target's path as the
    // conversion made it; both empty until the first conversion.
    std::string SourceFileName;
    std::string TargetFileName;

    window::FileDialog OpenDialog1;

    // "raport": the source last converted, and what its conversion could
    // not carry over.
    window::ReportCommand report;

    // The menu bar, in order. A front end runs a command with choose().
    static std::span<const window::MenuCommand<MainWindowLogic>> menu();
    void choose(const window::MenuCommand<MainWindowLogic>& command);

    // Handler of the menu command "otwórz": picks the source and converts it.
    void OpenDialog1SelectionChange();
    void MenuItem4Click();
    void raportClick();
    void FormCreate();
    // A file given at start or dropped on the main window is converted at
    // once, exactly as "otwórz" with that file; what cannot be taken is told
    // in the message box.
    void open(const window::OpenRequest& request);
    // The main window is closing (close box, system menu, Alt+F4, "koniec").
    void FormClose();

    // Converts SourceFileName (set) and sets TargetFileName to the file
    // written. A conversion that fails leaves TargetFileName as it was.
    // Throws IoError.
    void ConvertSectionFile();

private:
    void convert(const std::string& path);

    window::Port& port_;
};

} // namespace ctx
