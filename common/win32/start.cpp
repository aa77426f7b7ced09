/*
 * Splits the process command line into UTF-8 words and answers a lone "--version" from them. The
 * answer goes to a redirected standard output or else to the parent's console, and success or
 * failure of that write becomes the exit code. An empty optional means the start goes on.
 */
#include "start.h"

#include "commands.h"
#include "text.h"

#include <windows.h>

#include <shellapi.h>

namespace win32 {

std::vector<std::string> commandLineArguments()
{
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    // Index 0 is the program's name. A failed split leaves `words` null and the result empty.
    for (int index = 1; words && index < count; ++index)
        arguments.push_back(utf8(words[index]));
    LocalFree(words);
    return arguments;
}

namespace {

// A window program has a standard output only when it was redirected;
// started from a console, it writes to that console instead.
HANDLE standardOutput()
{
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output && output != INVALID_HANDLE_VALUE)
        return output;
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return INVALID_HANDLE_VALUE;
    return CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                       nullptr);
}

} // namespace

std::optional<int> answerVersionRequest(std::string_view program)
{
    if (!window::isVersionRequest(commandLineArguments()))
        return std::nullopt;
    const std::string line = window::versionText(program) + "\r\n";
    DWORD written = 0;
    // With no console to attach to, the handle is invalid and the write fails, giving 1.
    const bool wrote = WriteFile(standardOutput(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr)
        && written == line.size();
    return wrote ? 0 : 1;
}

} // namespace win32
