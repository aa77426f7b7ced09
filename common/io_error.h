// The one error type of every file operation in the converters and regconv.
//
// It carries the system's error number (errno on POSIX, GetLastError() on
// Windows), what was being done and the file it was done to; what() is a
// complete Polish sentence that names all three, ready for an error box or
// standard error: the name in it is shown as shownFileName shows it, so that
// no control character in a name reaches a terminal. fileName() is the name
// as it was given.
#pragma once

#include <stdexcept>
#include <string>

enum class FileOperation { Open, Create, Read, Write, Close, Replace, Inspect };

class IoError : public std::runtime_error {
public:
    IoError(int errorNumber, FileOperation operation, std::string fileName);

    int errorNumber() const noexcept { return errorNumber_; }
    FileOperation operation() const noexcept { return operation_; }
    const std::string& fileName() const noexcept { return fileName_; }

private:
    int errorNumber_;
    FileOperation operation_;
    std::string fileName_;
};

// Polish name of a system error number, e.g. "nie znaleziono pliku lub folderu".
std::string describeSystemError(int errorNumber);

// The error number the platform uses for "access denied" (EACCES, ERROR_ACCESS_DENIED).
int accessDeniedErrorNumber();
