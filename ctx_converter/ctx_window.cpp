#include "ctx_window.h"

#include "section_file.h"

#include <utility>

namespace ctx {

namespace {

using Command = window::MenuCommand<MainWindowLogic>;

constexpr Command kMenu[] = {
    {"MenuItem5", "otwórz", 'o', &MainWindowLogic::OpenDialog1SelectionChange},
    {"MenuItem4", "koniec", 'k', &MainWindowLogic::MenuItem4Click},
    {"raport", "raport", 'r', &MainWindowLogic::raportClick},
};

void checkSectionFile(ByteSource& source, ByteSink& target, report::FindingSink& findings)
{
    convertSections(source, target, &findings);
}

// The folder the dialog starts in when it exists (a network drive in the
// shops the program was made for); elsewhere the system picks one.
constexpr const char* kSourceFolder = "M:\\";

} // namespace

MainWindowLogic::MainWindowLogic(window::Port& port)
    : OpenDialog1{.kind = window::FileDialog::Kind::Open,
                  .fileName = "",
                  .filter = "pliki DorinK61|*.ctx|wszystkie pliki|*.*",
                  .initialFolder = kSourceFolder,
                  .defaultExtension = "",
                  .confirmOverwrite = false}
    , report(port, checkSectionFile)
    , port_(port)
{
    FormCreate();
}

std::span<const Command> MainWindowLogic::menu() { return kMenu; }

void MainWindowLogic::choose(const Command& command)
{
    window::runCommand(port_, [&] { (this->*command.handler)(); });
}

void MainWindowLogic::FormCreate() {}

void MainWindowLogic::OpenDialog1SelectionChange()
{
    const auto chosen = port_.chooseFile(OpenDialog1);
    if (!chosen)
        return; // nothing chosen, nothing said
    convert(*chosen);
}

void MainWindowLogic::open(const window::OpenRequest& request)
{
    window::open(port_, request, [this](const std::string& file) { convert(file); });
}

void MainWindowLogic::convert(const std::string& path)
{
    OpenDialog1.fileName = path;
    SourceFileName = path;
    report.setSource(SourceFileName);
    // A failed conversion leaves the focus on the file it was converting.
    window::showNews(port_, window::Label::Label1, "Przetwarzanie pliku: " + SourceFileName);
    port_.setLabel(window::Label::Label2, "");
    ConvertSectionFile();
    window::showNews(port_, window::Label::Label2, "Plik zapisano jako:    " + TargetFileName);
}

void MainWindowLogic::MenuItem4Click()
{
    port_.setLabel(window::Label::Label1, "Dziękuję");
    port_.closeMainWindowLater();
}

void MainWindowLogic::raportClick() { report.show(); }

// Closing the main window ends the program; the close is never refused.
void MainWindowLogic::FormClose() { port_.setLabel(window::Label::Label1, "Dziękuję"); }

void MainWindowLogic::ConvertSectionFile()
{
    std::string target = targetNameFor(SourceFileName);
    report.convert(
        target, [&](conversion_run::Report* counting) { convertSectionFile(SourceFileName, target, counting); });
    TargetFileName = std::move(target);
}

} // namespace ctx
