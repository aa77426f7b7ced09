/*
 * Turns start arguments and dropped files into an OpenRequest, and runs commands so that what they
 * throw ends in the error box. A request for one file goes through open() into runCommand(), which
 * catches any exception, has failureMessage() word it and asks the user whether to go on. Refused
 * requests reach the message box without running a command.
 */
#include "commands.h"

#include "io_error.h"

#include <new>

namespace window {

std::string failureMessage(const std::exception_ptr& failure)
{
    // Rethrowing lets the handlers pick by type; bad_alloc derives from std::exception, so its
    // handler must stand before the general one.
    try {
        std::rethrow_exception(failure);
    } catch (const IoError& error) {
        return error.what(); // already says what failed on which file, in Polish
    } catch (const std::bad_alloc&) {
        return "Za mało pamięci, by dokończyć polecenie.";
    } catch (const std::exception& error) {
        // A fault nobody planned for: its own words are kept for a report.
        return std::string("Nieoczekiwany błąd programu: ") + error.what();
    } catch (...) {
        return "Nieoczekiwany błąd programu.";
    }
}

std::string markedCaption(std::string_view caption, char mnemonic)
{
    std::string marked(caption);
    const std::size_t at = marked.find(mnemonic);
    // "zamknij" with 'm' becomes "za&mknij"; a letter the caption lacks leaves it unmarked.
    if (at != std::string::npos)
        marked.insert(at, 1, '&');
    return marked;
}

OpenRequest startRequest(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return {};
    // Options are looked for before files are counted, so "-x a.ctx" is refused for its option,
    // not for being two words.
    for (const std::string& argument : arguments)
        if (argument.starts_with('-'))
            return {.kind = OpenRequest::Kind::Refused,
                    .file = {},
                    .message = "Nieznana opcja \"" + argument
                        + "\". Program otwiera co najwyżej jeden plik, "
                          "podany bez opcji."};
    return dropRequest(arguments);
}

OpenRequest dropRequest(const std::vector<std::string>& files)
{
    if (files.empty())
        return {};
    if (files.size() > 1)
        return {.kind = OpenRequest::Kind::Refused,
                .file = {},
                .message = "Program otwiera jeden plik naraz; podano ich: " + std::to_string(files.size()) + "."};
    return {.kind = OpenRequest::Kind::File, .file = files.front(), .message = {}};
}

void open(Port& port, const OpenRequest& request, const std::function<void(const std::string& file)>& take)
{
    switch (request.kind) {
    case OpenRequest::Kind::Nothing: return;
    case OpenRequest::Kind::Refused: port.showMessage(request.message); return;
    case OpenRequest::Kind::File: runCommand(port, [&] { take(request.file); }); return;
    }
}

bool isVersionRequest(const std::vector<std::string>& arguments)
{
    // Only a lone word counts: "--version a.ctx" is no version request, and startRequest() refuses
    // it as an option.
    return arguments.size() == 1 && arguments.front() == "--version";
}

std::string versionText(std::string_view program) { return std::string(program) + " " + CONVERTERS_VERSION; }

void runCommand(Port& port, const std::function<void()>& command)
{
    try {
        command();
    } catch (...) {
        // current_exception() holds the failure only while this handler runs.
        if (!port.askToGoOnAfterFailure(failureMessage(std::current_exception())))
            port.endProgram();
    }
}

void showNews(Port& port, Label label, std::string_view text)
{
    port.setLabel(label, text);
    port.focusLabel(label);
}

} // namespace window
