#include "file_dialog.h"

#include "text.h"

#include <commdlg.h>

#include <cstdio>
#include <stdexcept>

namespace win32 {

namespace {

// Room for the longest path the system can hand over (32767 UTF-16 units),
// so a long path is never cut short on the way back.
constexpr std::size_t kPathCapacity = 32768;

std::wstring existingFolder(const std::string& folder)
{
    if (folder.empty())
        return {};
    std::wstring path = wide(folder);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return {};
    return path;
}

[[noreturn]] void throwDialogFailure(DWORD error)
{
    char text[96];
    (void)std::snprintf(text, sizeof text, "nie udało się pokazać okna wyboru pliku (błąd 0x%04lX)",
                        static_cast<unsigned long>(error));
    throw std::runtime_error(text);
}

} // namespace

std::wstring filterList(std::string_view filter)
{
    std::wstring list = wide(filter);
    for (wchar_t& character : list)
        if (character == L'|')
            character = L'\0';
    list.push_back(L'\0');
    list.push_back(L'\0');
    return list;
}

std::optional<std::string> chooseFile(HWND owner, const window::FileDialog& settings)
{
    const std::wstring filter = filterList(settings.filter);
    const std::wstring folder = existingFolder(settings.initialFolder);
    const std::wstring extension = wide(settings.defaultExtension);
    std::wstring path = wide(settings.fileName);
    path.resize(kPathCapacity, L'\0');

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    // A typed name of a missing file is accepted, so that opening it fails
    // with a message naming it. The read-only box would do nothing here, and
    // the process keeps its own current folder.
    dialog.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (settings.confirmOverwrite)
        dialog.Flags |= OFN_OVERWRITEPROMPT;

    const bool saving = settings.kind == window::FileDialog::Kind::Save;
    if (!(saving ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog))) {
        if (const DWORD error = CommDlgExtendedError())
            throwDialogFailure(error);
        return std::nullopt;
    }
    return utf8(path.c_str());
}

} // namespace win32
