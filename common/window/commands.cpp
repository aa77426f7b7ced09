#include "commands.h"

#include "io_error.h"

#include <new>

namespace window {

std::string failureMessage(const std::exception_ptr& failure)
{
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

void runCommand(Port& port, const std::function<void()>& command)
{
    try {
        command();
    } catch (...) {
        if (!port.askToGoOnAfterFailure(failureMessage(std::current_exception())))
            port.endProgram();
    }
}

} // namespace window
