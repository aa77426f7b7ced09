#include "plu_window.h"

#include "plu_table.h"

namespace plu {

// One help line a source line, never split: the text reads here as the window
// shows it, and scripts/windows-gui-check.sh takes it from here line by line.
// clang-format off
const std::array<std::string_view, 15> kHelpLines{
    "     Konwerter umożliwia wczytanie do kasy ORVA-R7 bazy danych kasy ORVA-R4 (Tellar ver.5.09)",
    "      ",
    "      W celu konwersji bazy PLU należy:",
    "      - utworzyć w programie Tellar ver.5.09 nowy projekt dla kasy ORVA-R7;",
    "      - jeżeli kasa ORVA-R7 ma inne ustawienia, które mają pozostać zachowane, odczytać zaprogramowanie kasy;",
    "      - zamknąc program Tellar;",
    "      - uruchomić konwerter;",
    "      - poleceniem \"otwórz\" wybrać plik bazy danych PLU kasy ORVA-R4, który ma zostać skonwertowany;",
    "      - poleceniem \"zapisz\" wybrać docelowy plik bazy danych PLU kasy ORVA-R7;",
    "      - zamknąć program konwertera.",
    "      ",
    "      Ze względu na różne możliwości techniczne kas ORVA-R4 i ORVA-R7:",
    "      - kody o numerach 1981..2000 są pomijane;",
    "      - przypisane opakowania zwrotne o numerach 31..50 są pomijane;",
    "      - wszelkie ustawienia nie mające odpowiednika w kasie ORVA-R7 są ignorowane.   ",
};
// clang-format on

namespace {

using Command = window::MenuCommand<MainWindowLogic>;

constexpr Command kMenu[] = {
    {"otworz", "otwórz", 'o', &MainWindowLogic::otworzClick},
    {"zapisz", "zapisz", 'z', &MainWindowLogic::zapiszClick},
    {"koniec", "koniec", 'k', &MainWindowLogic::koniecClick},
    {"pomoc", "pomoc", 'p', &MainWindowLogic::pomocClick},
    {"raport", "raport", 'r', &MainWindowLogic::raportClick},
};

void checkPluDatabase(ByteSource& source, ByteSink& target, report::FindingSink& findings)
{
    convertPluTable(source, target, {}, &findings);
}

constexpr const char* kFilter = "pliki PLU ORVA-R4|*.000|wszystkie pliki|*.*";
constexpr const char* kPresetName = "PLU.000";
// The folder the open dialog starts in when it exists (a network drive in
// the shops the program was made for); elsewhere the system picks one.
constexpr const char* kSourceFolder = "M:\\";

} // namespace

MainWindowLogic::MainWindowLogic(Port& port)
    : OpenDialog1{.kind = window::FileDialog::Kind::Open,
                  .fileName = kPresetName,
                  .filter = kFilter,
                  .initialFolder = kSourceFolder,
                  .defaultExtension = "",
                  .confirmOverwrite = false}
    , SaveDialog2{.kind = window::FileDialog::Kind::Save,
                  .fileName = kPresetName,
                  .filter = kFilter,
                  .initialFolder = "",
                  .defaultExtension = "000",
                  .confirmOverwrite = true}
    , report(port, checkPluDatabase)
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

void MainWindowLogic::open(const window::OpenRequest& request)
{
    window::open(port_, request, [this](const std::string& file) { chooseSource(file); });
}

void MainWindowLogic::chooseSource(const std::string& path)
{
    OpenDialog1.fileName = path;
    SourceFileName = path;
    report.setSource(SourceFileName);
    window::showNews(port_, window::Label::Label1, "Plik do konwersji: " + SourceFileName);
    port_.setLabel(window::Label::Label2, "");
}

void MainWindowLogic::otworzClick()
{
    if (const auto chosen = port_.chooseFile(OpenDialog1)) {
        chooseSource(*chosen);
        return;
    }
    port_.showMessage("Nie wybrano pliku");
    SourceFileName.clear();
    report.setSource(SourceFileName);
    window::showNews(port_, window::Label::Label1, "Nie wybrano pliku źródłowego. ");
}

void MainWindowLogic::zapiszClick()
{
    // The dialog comes first, even when no source has been chosen yet.
    const auto chosen = port_.chooseFile(SaveDialog2);
    if (!chosen) {
        port_.showMessage("Nie wybrano pliku");
        TargetFileName.clear();
        window::showNews(port_, window::Label::Label2, "Nie wybrano pliku docelowego. ");
        return;
    }
    SaveDialog2.fileName = *chosen;
    if (SourceFileName.empty()) {
        port_.showMessage("Nie wybrano pliku źródłowego");
        return;
    }
    TargetFileName = *chosen;
    // A failed conversion leaves the focus on the file it was converting.
    window::showNews(port_, window::Label::Label1, "Przetwarzanie pliku: " + SourceFileName);
    port_.setLabel(window::Label::Label2, "");
    ConvertPluDatabase();
    window::showNews(port_, window::Label::Label2, "Plik zapisano jako:    " + TargetFileName);
}

void MainWindowLogic::koniecClick()
{
    port_.setLabel(window::Label::Label1, "Dziękuję");
    port_.closeMainWindowLater();
}

void MainWindowLogic::pomocClick() { port_.showHelp(); }

void MainWindowLogic::raportClick() { report.show(); }

// Closing the main window ends the program; the close is never refused.
void MainWindowLogic::FormClose() { port_.setLabel(window::Label::Label1, "Dziękuję"); }

// The same pass counts what the table does not carry over, for "raport".
// It reads on behind a break in the numbering, writing nothing more, so
// that the count holds the records left out there as the report does.
void MainWindowLogic::ConvertPluDatabase()
{
    report.convert(TargetFileName, [this](conversion_run::Report* counting) {
        convertPluFile(
            SourceFileName, TargetFileName, [this](std::string_view message) { port_.showMessage(message); },
            counting);
    });
}

} // namespace plu
