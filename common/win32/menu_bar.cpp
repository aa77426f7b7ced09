#include "menu_bar.h"

#include "text.h"

namespace win32 {

namespace {

// Menu command identifiers are kFirstCommand + the command's index; the GUI
// check's probe sends them as they stand.
constexpr UINT kFirstCommand = 100;

} // namespace

HMENU menuBar(const std::vector<std::string>& captions)
{
    HMENU menu = CreateMenu();
    for (std::size_t index = 0; index < captions.size(); ++index)
        AppendMenuW(menu, MF_STRING, commandIdentifier(index), wide(captions[index]).c_str());
    return menu;
}

UINT commandIdentifier(std::size_t index) { return kFirstCommand + static_cast<UINT>(index); }

std::optional<std::size_t> chosenCommand(WPARAM wParam, LPARAM lParam, std::size_t count)
{
    if (HIWORD(wParam) != 0 || lParam != 0 || LOWORD(wParam) < kFirstCommand
        || LOWORD(wParam) >= kFirstCommand + count)
        return std::nullopt;
    return LOWORD(wParam) - kFirstCommand;
}

} // namespace win32
