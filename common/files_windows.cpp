// Windows side of files.h. Paths come in as UTF-8 and go to the wide
// (UTF-16) file functions, so Polish letters in names work whatever the
// system's ANSI code page is. Both the source and the file being written are
// opened without sharing: no other program can change or delete them while a
// conversion runs. Error numbers are GetLastError() values.
//
// The class keeps its handle in the int that files.h declares for the POSIX
// descriptor: Windows handles are 32-bit values even in 64-bit processes
// (HandleToLong/LongToHandle exist for that), and INVALID_HANDLE_VALUE
// becomes -1, the same "nothing open" as on POSIX.
#include "files.h"

#include "io_error.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <random>


namespace {

using file_faults::Call;

[[noreturn]] void fail(int errorNumber, FileOperation operation, const std::string& path)
{
    throw IoError(errorNumber, operation, path);
}

[[noreturn]] void failWithLastError(FileOperation operation, const std::string& path)
{
    fail(static_cast<int>(GetLastError()), operation, path);
}

// Runs `call` unless the fault seam fails it, in which case the seam's error
// number becomes the last error and `failed` is returned.
template <typename F, typename R>
R checkedCall(Call which, const std::string& path, R failed, F call)
{
    if (const int error = file_faults::injectedError(which, path)) {
        SetLastError(static_cast<DWORD>(error));
        return failed;
    }
    return call();
}

HANDLE handleOf(int stored) { return LongToHandle(stored); }
int storedHandle(HANDLE handle) { return HandleToLong(handle); }

std::wstring widen(const std::string& utf8, const std::string& shownName, FileOperation operation)
{
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (length <= 0)
        fail(ERROR_INVALID_NAME, operation, shownName);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length);
    return wide;
}

// Names built here from UTF-16 are kept as UTF-8 like the user's own.
std::string narrow(const std::wstring& wide)
{
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

// Everything up to and including the last separator ("C:" of "C:PLU.000"
// counts as one), so a file put there lands in the same folder.
std::size_t folderPrefixLength(const std::wstring& path)
{
    const auto separator = path.find_last_of(L"\\/:");
    return separator == std::wstring::npos ? 0 : separator + 1;
}

// A name for the temporary file beside `finalPath`. The target's own name is
// cut so that a target whose name is near the length limit still fits.
std::wstring temporaryNameFor(const std::wstring& finalPath, std::mt19937_64& random)
{
    const std::size_t prefix = folderPrefixLength(finalPath);
    std::wstring base = finalPath.substr(prefix);
    constexpr std::size_t kMaxBaseUnits = 120;
    if (base.size() > kMaxBaseUnits) {
        std::size_t cut = kMaxBaseUnits;
        if (IS_LOW_SURROGATE(base[cut]))
            --cut; // never split a surrogate pair
        base.resize(cut);
    }
    static constexpr wchar_t kDigits[] = L"0123456789abcdefghijklmnopqrstuvwxyz";
    std::wstring tag;
    for (int i = 0; i < 8; ++i)
        tag += kDigits[random() % 36];
    std::wstring marker;
    for (const char* c = kTemporaryFileMarker; *c; ++c)
        marker += static_cast<wchar_t>(*c);
    return finalPath.substr(0, prefix) + base + marker + tag;
}

class ScopedHandle {
public:
    explicit ScopedHandle(HANDLE handle) : handle_(handle) { }
    ~ScopedHandle()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

bool sameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b)
{
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh
        && a.nFileIndexLow == b.nFileIndexLow;
}

// The path of the file that a link (symbolic link or junction) leads to,
// in the \\?\ form, which has no length limit.
std::wstring finalPathOf(HANDLE handle, const std::string& shownName)
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
            FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            failWithLastError(FileOperation::Inspect, shownName);
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length);
    }
}

// The temporary file being written, for the console control handler that
// removeTemporaryFileOnInterrupt() installs. The handler runs on a thread of
// its own, hence the lock.
SRWLOCK pendingLock = SRWLOCK_INIT;
HANDLE pendingTemporary = INVALID_HANDLE_VALUE;

void setPendingTemporary(HANDLE handle)
{
    AcquireSRWLockExclusive(&pendingLock);
    pendingTemporary = handle;
    ReleaseSRWLockExclusive(&pendingLock);
}

// Ctrl+C, Ctrl+Break or a closed console window: the temporary file is marked
// for deletion, which the system carries out when the ending process closes
// its handle. An open file without delete sharing cannot be removed by name.
BOOL WINAPI markTemporaryForDeletion(DWORD)
{
    AcquireSRWLockExclusive(&pendingLock);
    if (pendingTemporary != INVALID_HANDLE_VALUE) {
        FILE_DISPOSITION_INFO disposition {};
        disposition.DeleteFile = TRUE;
        SetFileInformationByHandle(pendingTemporary, FileDispositionInfo, &disposition, sizeof disposition);
    }
    ReleaseSRWLockExclusive(&pendingLock);
    return FALSE; // on to the default handler, which ends the process
}

// At most this much goes to one ReadFile/WriteFile, whose sizes are 32-bit.
constexpr std::size_t kMaxTransfer = std::size_t{1} << 30;

} // namespace

InputFile::InputFile(std::string path)
    : path_(std::move(path))
{
    const std::wstring widePath = widen(path_, path_, FileOperation::Open);
    const HANDLE handle = checkedCall(Call::Open, path_, INVALID_HANDLE_VALUE, [&] {
        return CreateFileW(widePath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    });
    if (handle == INVALID_HANDLE_VALUE)
        failWithLastError(FileOperation::Open, path_);
    fd_ = storedHandle(handle);
}

InputFile::~InputFile()
{
    if (fd_ != -1)
        CloseHandle(handleOf(fd_));
}

std::size_t InputFile::read(char* buffer, std::size_t size)
{
    const DWORD wanted = static_cast<DWORD>(size < kMaxTransfer ? size : kMaxTransfer);
    DWORD count = 0;
    const BOOL ok = checkedCall(
        Call::Read, path_, FALSE, [&] { return ReadFile(handleOf(fd_), buffer, wanted, &count, nullptr); });
    if (!ok) {
        if (GetLastError() == ERROR_BROKEN_PIPE)
            return 0; // a pipe's writer has finished: its end
        failWithLastError(FileOperation::Read, path_);
    }
    return count;
}

void InputFile::close()
{
    const HANDLE handle = handleOf(fd_);
    fd_ = -1;
    if (!checkedCall(Call::Close, path_, FALSE, [&] { return CloseHandle(handle); }))
        failWithLastError(FileOperation::Close, path_);
}

SafeOutputFile::SafeOutputFile(std::string targetPath, const InputFile& source)
    : targetPath_(std::move(targetPath))
{
    std::wstring finalPath = widen(targetPath_, targetPath_, FileOperation::Create);

    BY_HANDLE_FILE_INFORMATION sourceInfo {};
    if (!checkedCall(Call::Inspect, source.path(), FALSE,
            [&] { return GetFileInformationByHandle(handleOf(source.descriptor()), &sourceInfo); }))
        failWithLastError(FileOperation::Inspect, source.path());

    // Opening for attributes only does not clash with the source held
    // without sharing, so the source itself can be recognised here.
    const ScopedHandle existing(checkedCall(Call::Inspect, targetPath_, INVALID_HANDLE_VALUE, [&] {
        return CreateFileW(finalPath.c_str(), FILE_READ_ATTRIBUTES,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    }));
    if (!existing.valid() && GetLastError() != ERROR_FILE_NOT_FOUND)
        failWithLastError(FileOperation::Create, targetPath_);

    if (existing.valid()) {
        if (GetFileType(existing.get()) != FILE_TYPE_DISK) {
            finalPath_ = targetPath_;
            openDevice();
            return;
        }
        BY_HANDLE_FILE_INFORMATION targetInfo {};
        if (!GetFileInformationByHandle(existing.get(), &targetInfo))
            failWithLastError(FileOperation::Inspect, targetPath_);
        if (sameFile(targetInfo, sourceInfo) || (targetInfo.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            fail(ERROR_ACCESS_DENIED, FileOperation::Create, targetPath_);
        if (targetInfo.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            finalPath = finalPathOf(existing.get(), targetPath_);
    }

    std::mt19937_64 random(std::random_device {}());
    std::wstring temporary;
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int attempt = 0; handle == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = temporaryNameFor(finalPath, random);
        handle = checkedCall(Call::Create, targetPath_, INVALID_HANDLE_VALUE, [&] {
            return CreateFileW(
                temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        });
        const DWORD error = GetLastError();
        if (handle == INVALID_HANDLE_VALUE
            && ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt == 100))
            failWithLastError(FileOperation::Create, targetPath_);
    }
    fd_ = storedHandle(handle);
    setPendingTemporary(handle);
    temporaryPath_ = narrow(temporary);
    finalPath_ = narrow(finalPath);
}

// NUL, a serial port or a pipe cannot be replaced by a file: it is written
// directly.
void SafeOutputFile::openDevice()
{
    const std::wstring widePath = widen(finalPath_, targetPath_, FileOperation::Create);
    const HANDLE handle = checkedCall(Call::Create, targetPath_, INVALID_HANDLE_VALUE, [&] {
        return CreateFileW(widePath.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    });
    if (handle == INVALID_HANDLE_VALUE)
        failWithLastError(FileOperation::Create, targetPath_);
    fd_ = storedHandle(handle);
}

SafeOutputFile::~SafeOutputFile()
{
    if (!committed_)
        discard();
}

void SafeOutputFile::discard() noexcept
{
    if (!temporaryPath_.empty())
        setPendingTemporary(INVALID_HANDLE_VALUE);
    if (fd_ != -1) {
        CloseHandle(handleOf(fd_));
        fd_ = -1;
    }
    if (!temporaryPath_.empty()) {
        try {
            DeleteFileW(widen(temporaryPath_, temporaryPath_, FileOperation::Close).c_str());
        } catch (const IoError&) {
            // The name was built here from valid UTF-16, so it converts back.
        }
    }
}

void SafeOutputFile::write(const char* data, std::size_t size)
{
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(size < kMaxTransfer ? size : kMaxTransfer);
        DWORD count = 0;
        if (!checkedCall(Call::Write, targetPath_, FALSE,
                [&] { return WriteFile(handleOf(fd_), data, chunk, &count, nullptr); }))
            failWithLastError(FileOperation::Write, targetPath_);
        data += count;
        size -= count;
    }
}

void SafeOutputFile::commit()
{
    const bool replacing = !temporaryPath_.empty(); // a device is written in place
    const HANDLE handle = handleOf(fd_);
    if (replacing) {
        // The data must be on disk before the move makes it the target, or a
        // power cut could leave an empty file where the old table was.
        if (!checkedCall(Call::Sync, targetPath_, FALSE, [&] { return FlushFileBuffers(handle); }))
            failWithLastError(FileOperation::Write, targetPath_);
        setPendingTemporary(INVALID_HANDLE_VALUE);
    }
    fd_ = -1;
    if (!checkedCall(Call::Close, targetPath_, FALSE, [&] { return CloseHandle(handle); }))
        failWithLastError(FileOperation::Close, targetPath_);
    if (replacing) {
        const std::wstring temporary = widen(temporaryPath_, targetPath_, FileOperation::Replace);
        const std::wstring target = widen(finalPath_, targetPath_, FileOperation::Replace);
        if (!checkedCall(Call::Rename, targetPath_, FALSE, [&] {
                return MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
            }))
            failWithLastError(FileOperation::Replace, targetPath_);
    }
    committed_ = true;
}

void removeTemporaryFileOnInterrupt()
{
    SetConsoleCtrlHandler(markTemporaryForDeletion, TRUE);
}
