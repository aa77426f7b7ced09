/*
 * Builds the whole error sentence while the exception is being constructed, so what() needs no
 * later lookup. The constructor hands its arguments to composeMessage, which joins the operation's
 * wording, the displayable file name and the system's reason. The reason comes from one of two
 * describeSystemError tables, chosen at compile time to match the platform's error numbers.
 */
#include "io_error.h"

#include "shown_name.h"

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// The words are in the genitive because they follow "Błąd" in composeMessage; a new one must fit
// there too.
const char* operationText(FileOperation operation)
{
    switch (operation) {
    case FileOperation::Open: return "otwierania";
    case FileOperation::Create: return "tworzenia";
    case FileOperation::Read: return "odczytu";
    case FileOperation::Write: return "zapisu";
    case FileOperation::Close: return "zamykania";
    case FileOperation::Replace: return "zastępowania";
    case FileOperation::Inspect: return "sprawdzania";
    }
    // Reached only by a value outside the enumerators listed above.
    return "obsługi";
}

std::string composeMessage(int errorNumber, FileOperation operation, const std::string& fileName)
{
    // On POSIX, ENOENT (2) with Open and a.txt, if the name is shown unchanged, gives: Błąd
    // otwierania pliku "a.txt": nie znaleziono pliku lub folderu (kod błędu 2).
    return "Błąd " + std::string(operationText(operation)) + " pliku \"" + shownFileName(fileName)
        + "\": " + describeSystemError(errorNumber) + " (kod błędu " + std::to_string(errorNumber) + ")";
}

} // namespace

// The base is initialized before the members, so composeMessage still reads the full name before
// std::move empties the parameter.
IoError::IoError(int errorNumber, FileOperation operation, std::string fileName)
    : std::runtime_error(composeMessage(errorNumber, operation, fileName))
    , errorNumber_(errorNumber)
    , operation_(operation)
    , fileName_(std::move(fileName))
{
}

#ifdef _WIN32

// Takes GetLastError() values, not errno: access denied is 5 here, while an errno EACCES of 13
// would fall to the default text.
std::string describeSystemError(int errorNumber)
{
    switch (errorNumber) {
    case ERROR_FILE_NOT_FOUND: return "nie znaleziono pliku";
    case ERROR_PATH_NOT_FOUND: return "nie znaleziono folderu";
    case ERROR_ACCESS_DENIED: return "odmowa dostępu";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return "plik jest używany przez inny program";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "brak miejsca na dysku";
    case ERROR_WRITE_PROTECT: return "nośnik jest chroniony przed zapisem";
    case ERROR_INVALID_NAME: return "nieprawidłowa nazwa pliku";
    case ERROR_FILENAME_EXCED_RANGE: return "za długa nazwa pliku";
    case ERROR_DIRECTORY: return "nieprawidłowa nazwa folderu";
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return "plik już istnieje";
    case ERROR_TOO_MANY_OPEN_FILES: return "za dużo otwartych plików";
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA: return "odbiorca potoku przestał czytać";
    default: return "błąd systemu";
    }
}

int accessDeniedErrorNumber() { return ERROR_ACCESS_DENIED; }

#else

std::string describeSystemError(int errorNumber)
{
    switch (errorNumber) {
    case ENOENT: return "nie znaleziono pliku lub folderu";
    case EACCES: return "odmowa dostępu";
    case EPERM: return "operacja niedozwolona";
    case EISDIR: return "to jest folder, a nie plik";
    case ENOTDIR: return "część ścieżki nie jest folderem";
    case ENOSPC: return "brak miejsca na dysku";
    case EDQUOT: return "przekroczony przydział miejsca na dysku";
    case EFBIG: return "plik jest za duży";
    case EROFS: return "system plików tylko do odczytu";
    case ENAMETOOLONG: return "za długa nazwa pliku";
    case ELOOP: return "za dużo dowiązań symbolicznych w ścieżce";
    case EIO: return "błąd urządzenia wejścia/wyjścia";
    case EMFILE:
    case ENFILE: return "za dużo otwartych plików";
    case EBUSY:
    case ETXTBSY: return "plik jest w użyciu";
    case EEXIST: return "plik już istnieje";
    case EINVAL: return "nieprawidłowy argument";
    case EXDEV: return "plik leży na innym urządzeniu";
    case EINTR: return "operacja przerwana";
    case EPIPE: return "odbiorca potoku przestał czytać";
    // Unlisted numbers share this text; composeMessage adds the number, which keeps them
    // distinguishable.
    default: return "błąd systemu";
    }
}

// EACCES rather than EPERM, so that describeSystemError gives "odmowa dostępu" on both platforms.
int accessDeniedErrorNumber() { return EACCES; }

#endif
