// Windows side of files.h. Paths come in as UTF-8 and go to the wide
// (UTF-16) file functions, so Polish letters in names work whatever the
// system's ANSI code page is. Both the source and the file being written are
// opened without sharing: no other program can change or delete them while a
// conversion runs. Error numbers are GetLastError() values.
//
// Every path goes to the system in the \\?\ form (absolute and normalised
// first), which has no 260-character limit.
//
// The class keeps its handle in the int that files.h declares for the POSIX
// descriptor: Windows handles are 32-bit values even in 64-bit processes
// (HandleToLong/LongToHandle exist for that), and INVALID_HANDLE_VALUE
// becomes -1, the same "nothing open" as on POSIX.
#include "files.h"

#include "io_error.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <winioctl.h>

#include <optional>
#include <random>
#include <vector>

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

// The raw call `call`, unless the fault seam answers in its place: then the
// seam's error number becomes the last error and `failed` is returned.
// `file` is the user's name for the file, `name` the path the call is
// given, if any.
template <typename F, typename R>
R rawCall(Call which, const std::string& file, const std::wstring& name, R failed, F call)
{
    if (const int error = file_faults::answerFor(which, file, narrow(name)).error) {
        SetLastError(static_cast<DWORD>(error));
        return failed;
    }
    return call();
}

// WriteFile, which may take fewer bytes than it was given (a pipe); the
// fault seam may answer so as well.
BOOL rawWrite(HANDLE handle, const char* data, DWORD size, DWORD& count, const std::string& file)
{
    const file_faults::Answer answer = file_faults::answerFor(Call::Write, file);
    if (answer.error != 0) {
        SetLastError(static_cast<DWORD>(answer.error));
        return FALSE;
    }
    if (answer.writeAtMost != 0 && answer.writeAtMost < size)
        size = static_cast<DWORD>(answer.writeAtMost);
    return WriteFile(handle, data, size, &count, nullptr);
}

// Closes `handle`, which is gone afterwards even when the close fails; so a
// failure the fault seam answers closes it all the same, or the file would
// stay open and locked.
BOOL closeHandle(HANDLE handle, const std::string& path)
{
    const int injected = file_faults::answerFor(Call::Close, path).error;
    const BOOL closed = CloseHandle(handle);
    if (injected != 0) {
        SetLastError(static_cast<DWORD>(injected));
        return FALSE;
    }
    return closed;
}

// Everything up to and including the last separator ("C:" of "C:PLU.000"
// counts as one), so a file put there lands in the same folder.
std::size_t folderPrefixLength(const std::wstring& path)
{
    const auto separator = path.find_last_of(L"\\/:");
    return separator == std::wstring::npos ? 0 : separator + 1;
}

// \\?\ (verbatim) and \\.\ (device) paths go to the system as they are.
bool isVerbatimOrDevice(const std::wstring& path)
{
    return path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\");
}

// The absolute, normalised form of `path`: relative to the current folder,
// "." and ".." resolved, forward slashes turned round; a DOS device name such
// as NUL becomes \\.\NUL.
std::wstring fullPath(const std::wstring& path, const std::string& shownName, FileOperation operation)
{
    if (path.empty() || isVerbatimOrDevice(path))
        return path;
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0)
            failWithLastError(operation, shownName);
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length);
    }
}

// The form in which a full path is handed to the file functions: \\?\C:\...
// or \\?\UNC\server\share\..., which the system takes without a length limit.
std::wstring systemForm(const std::wstring& full)
{
    if (full.empty() || isVerbatimOrDevice(full))
        return full;
    if (full.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

// A UTF-8 path as the file functions take it.
std::wstring systemPath(const std::string& utf8, const std::string& shownName, FileOperation operation)
{
    return systemForm(fullPath(widen(utf8, shownName, operation), shownName, operation));
}

// Back from the verbatim form to the ordinary one where there is one, so a
// relative link target can be joined to it and normalised.
std::wstring ordinaryForm(const std::wstring& path)
{
    if (path.starts_with(L"\\\\?\\UNC\\"))
        return L"\\\\" + path.substr(8);
    if (path.starts_with(L"\\\\?\\") && path.size() >= 7 && path[5] == L':' && path[6] == L'\\')
        return path.substr(4);
    return path;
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

struct TemporaryFile {
    HANDLE handle;
    std::wstring name;
};

// Creates the temporary file beside `finalPath`, open for writing, under a
// name that no file had.
TemporaryFile createTemporaryBeside(const std::wstring& finalPath, const std::string& shownName)
{
    std::mt19937_64 random(std::random_device{}());
    for (int attempt = 0;; ++attempt) {
        std::wstring name = temporaryNameFor(finalPath, random);
        const std::wstring systemName = systemForm(name);
        HANDLE handle = rawCall(Call::Create, shownName, systemName, INVALID_HANDLE_VALUE, [&] {
            return CreateFileW(systemName.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        });
        if (handle != INVALID_HANDLE_VALUE)
            return {handle, std::move(name)};
        const DWORD error = GetLastError();
        if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt == 100)
            failWithLastError(FileOperation::Create, shownName);
    }
}

class ScopedHandle {
public:
    explicit ScopedHandle(HANDLE handle)
        : handle_(handle)
    {
    }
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

bool sameIdentity(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b)
{
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh
        && a.nFileIndexLow == b.nFileIndexLow;
}

// The process's standard handle that `path` names, as the C runtime numbers
// it (0 input, 1 output), or -1 for any other name.
int descriptorNamedBy(const std::string& path)
{
    if (path == kStandardInputName)
        return 0;
    if (path == kStandardOutputName)
        return 1;
    return -1;
}

// A private duplicate of the process's standard input (0) or output (1), so
// that closing it leaves the process's own handle open. Reading and writing
// it with ReadFile and WriteFile, not through the C runtime, keeps the bytes
// as they are: no CR LF translation, and Ctrl-Z does not end the input.
HANDLE duplicateStandardHandle(int descriptor, Call which, const std::string& path)
{
    HANDLE standard = GetStdHandle(descriptor == 0 ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE);
    if (standard == nullptr) { // started without one (a window program, say)
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_HANDLE_VALUE;
    }
    if (standard == INVALID_HANDLE_VALUE)
        return INVALID_HANDLE_VALUE;
    HANDLE duplicate = INVALID_HANDLE_VALUE;
    return rawCall(which, path, {}, INVALID_HANDLE_VALUE, [&] {
        return DuplicateHandle(GetCurrentProcess(), standard, GetCurrentProcess(), &duplicate, 0, FALSE,
                               DUPLICATE_SAME_ACCESS)
            ? duplicate
            : INVALID_HANDLE_VALUE;
    });
}

// Only a file on disk can be the same file as another; a pipe or a console
// has no identity to compare.
bool isOnDisk(HANDLE handle) { return GetFileType(handle) == FILE_TYPE_DISK; }

// `systemName` opened for its attributes alone, links followed: that
// clashes with no other opening, not even with a source held without sharing.
HANDLE openForAttributes(const std::wstring& systemName, const std::string& shownName)
{
    return rawCall(Call::Inspect, shownName, systemName, INVALID_HANDLE_VALUE, [&] {
        return CreateFileW(systemName.c_str(), FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    });
}

// Which file on disk `path` reaches, links followed; nothing where it cannot
// be inspected (most often: it does not exist yet) or is no file on disk.
std::optional<BY_HANDLE_FILE_INFORMATION> identityAt(const std::wstring& systemName, const std::string& path)
{
    const ScopedHandle file(openForAttributes(systemName, path));
    if (!file.valid() || !isOnDisk(file.get()))
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!rawCall(Call::Inspect, path, {}, FALSE, [&] { return GetFileInformationByHandle(file.get(), &info); }))
        return std::nullopt;
    return info;
}

// The symbolic link form of REPARSE_DATA_BUFFER, which only the driver kit's
// headers declare.
struct SymbolicLinkData {
    ULONG reparseTag;
    USHORT reparseDataLength;
    USHORT reserved;
    USHORT substituteNameOffset; // bytes into pathBuffer
    USHORT substituteNameLength; // bytes
    USHORT printNameOffset;
    USHORT printNameLength;
    ULONG flags; // SYMLINK_FLAG_RELATIVE
    WCHAR pathBuffer[1];
};

// What the symbolic link open as `link` (located at `linkPath`, a full path)
// points to, as a full path; nothing when `link` is not a symbolic link.
std::optional<std::wstring> symbolicLinkTarget(HANDLE link, const std::wstring& linkPath,
                                               const std::string& shownName)
{
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!rawCall(Call::Inspect, shownName, {}, FALSE,
                 [&] { return GetFileInformationByHandleEx(link, FileAttributeTagInfo, &tag, sizeof tag); }))
        failWithLastError(FileOperation::Inspect, shownName);
    if (!(tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || tag.ReparseTag != IO_REPARSE_TAG_SYMLINK)
        return std::nullopt;

    std::vector<char> buffer(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
    DWORD size = 0;
    if (!rawCall(Call::Inspect, shownName, {}, FALSE, [&] {
            return DeviceIoControl(link, FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer.data(),
                                   static_cast<DWORD>(buffer.size()), &size, nullptr);
        }))
        failWithLastError(FileOperation::Inspect, shownName);
    const auto* data = reinterpret_cast<const SymbolicLinkData*>(buffer.data());
    std::wstring target(data->pathBuffer + data->substituteNameOffset / sizeof(WCHAR),
                        data->substituteNameLength / sizeof(WCHAR));

    if (data->flags & SYMLINK_FLAG_RELATIVE) {
        const std::wstring folder = ordinaryForm(linkPath.substr(0, folderPrefixLength(linkPath)));
        // "\\name" is relative to the root of the link's drive (C:), anything
        // else to the link's folder.
        const std::wstring base = target.starts_with(L'\\') ? folder.substr(0, 2) : folder;
        return fullPath(base + target, shownName, FileOperation::Inspect);
    }
    if (target.starts_with(L"\\??\\"))
        target.replace(0, 4, L"\\\\?\\"); // the NT name of a DOS path
    return target;
}

// Follows the chain of symbolic links that `path` (a full path) may be, so
// the link stays and the file it points to gets the new content, as on POSIX;
// a link to a missing file leads to that file, which is then created.
std::wstring resolveLinks(std::wstring path, const std::string& shownName)
{
    if (path.starts_with(L"\\\\.\\"))
        return path;              // a device; opening a pipe here would take one of its connections
    constexpr int kMaxLinks = 63; // as many as the system follows in one path
    for (int links = 0; links <= kMaxLinks; ++links) {
        const std::wstring systemName = systemForm(path);
        const ScopedHandle entry(rawCall(Call::Inspect, shownName, systemName, INVALID_HANDLE_VALUE, [&] {
            return CreateFileW(systemName.c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        }));
        if (!entry.valid()) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
                return path; // creating the file will say what is missing
            failWithLastError(FileOperation::Inspect, shownName);
        }
        if (GetFileType(entry.get()) != FILE_TYPE_DISK)
            return path;
        std::optional<std::wstring> target = symbolicLinkTarget(entry.get(), path, shownName);
        if (!target)
            return path;
        path = std::move(*target);
    }
    fail(ERROR_CANT_RESOLVE_FILENAME, FileOperation::Inspect, shownName);
}

// The attributes that SetFileAttributesW sets; the others (compressed,
// encrypted, ...) are not changed that way.
constexpr DWORD kSettableAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM
    | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_OFFLINE
    | FILE_ATTRIBUTE_TEMPORARY;

BOOL setAttributes(const std::wstring& path, DWORD attributes, const std::string& shownName)
{
    attributes &= kSettableAttributes;
    return rawCall(Call::Attributes, shownName, path, FALSE, [&] {
        return SetFileAttributesW(path.c_str(), attributes ? attributes : FILE_ATTRIBUTE_NORMAL);
    });
}

// What became of the finished temporary file: the error number of the step
// that failed (0: none), and whether the new file is to be kept: it stands
// under the target's name, or the old target is gone and it is all that is
// left of the table.
struct Placement {
    DWORD error = 0;
    bool keepNewFile = false;
};

// A target that does not exist yet is moved to, write-through: the move is
// on disk when the call returns. It fails rather than overwrite a file that
// appeared meanwhile.
Placement moveIntoPlace(const std::wstring& temporary, const std::wstring& target, const std::string& shownName)
{
    if (!rawCall(Call::Rename, shownName, target, FALSE,
                 [&] { return MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH); }))
        return {GetLastError(), false};
    return {0, true};
}

// ReplaceFileW has no write-through, and Windows documents no way to flush a
// folder (FlushFileBuffers is for files, and for whole volumes only from an
// administrator). So the new file is flushed again under its new name, which
// writes out its metadata, the name among it: NTFS commits its log, in which
// the replacement came first; FAT rewrites the file's folder entry. The
// handle is opened before a read-only target gets its mark back, so the
// flush carries the mark to disk as well.
Placement flushReplacement(const std::wstring& target, DWORD attributes, const std::string& shownName)
{
    HANDLE written = rawCall(Call::Open, shownName, target, INVALID_HANDLE_VALUE, [&] {
        return CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    });
    const DWORD openError = written == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    const bool readOnly = attributes & FILE_ATTRIBUTE_READONLY;
    if (readOnly && !setAttributes(target, attributes, shownName)) {
        const DWORD error = GetLastError();
        if (written != INVALID_HANDLE_VALUE)
            CloseHandle(written);
        return {error, true};
    }
    if (openError != 0)
        return {openError, true};
    const BOOL flushed
        = rawCall(Call::SyncFolder, shownName, {}, FALSE, [&] { return FlushFileBuffers(written); });
    const DWORD flushError = flushed ? 0 : GetLastError();
    if (!closeHandle(written, shownName) && flushError == 0)
        return {GetLastError(), true};
    return {flushError, true};
}

// An existing target is replaced with ReplaceFileW, which gives the new file
// the old one's attributes and permissions (ACL) where the user may change
// them; a plain move would leave it with the folder's defaults.
Placement replaceTarget(const std::wstring& temporary, const std::wstring& target, DWORD attributes,
                        const std::string& shownName)
{
    // ReplaceFileW refuses a read-only target. As on POSIX, where a read-only
    // target is replaced keeping its mode, the mark comes off for the
    // replacement and goes on again on the new file. (Should the program be
    // killed in between, the old file is whole, only no longer read-only.)
    const bool readOnly = attributes & FILE_ATTRIBUTE_READONLY;
    if (readOnly && !setAttributes(target, attributes & ~FILE_ATTRIBUTE_READONLY, shownName))
        return {GetLastError(), false};
    if (!rawCall(Call::Rename, shownName, target, FALSE, [&] {
            return ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                nullptr, nullptr);
        })) {
        const DWORD error = GetLastError();
        if (readOnly)
            SetFileAttributesW(target.c_str(), attributes & kSettableAttributes); // the old file is still there
        // Without a backup name, this error means that the old target is gone
        // already: the new table stays under its temporary name rather than
        // being deleted too.
        return {error, error == ERROR_UNABLE_TO_MOVE_REPLACEMENT};
    }
    return flushReplacement(target, attributes, shownName);
}

// Puts the finished temporary file in the target's place.
Placement putInPlace(const std::wstring& temporary, const std::wstring& target, const std::string& shownName)
{
    const DWORD attributes = rawCall(Call::Inspect, shownName, target, INVALID_FILE_ATTRIBUTES,
                                     [&] { return GetFileAttributesW(target.c_str()); });
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return replaceTarget(temporary, target, attributes, shownName);
    if (GetLastError() != ERROR_FILE_NOT_FOUND)
        return {GetLastError(), false};
    return moveIntoPlace(temporary, target, shownName);
}

// The temporary files being written (a target and its report), for the
// console control handler that removeTemporaryFileOnInterrupt() installs.
// The handler runs on a thread of its own, hence the lock.
SRWLOCK pendingLock = SRWLOCK_INIT;
HANDLE pendingTemporaries[2] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE};

// Puts `handle` in the place of `replaced` among the pending files.
void replacePendingTemporary(HANDLE replaced, HANDLE handle)
{
    AcquireSRWLockExclusive(&pendingLock);
    for (HANDLE& pending : pendingTemporaries) {
        if (pending == replaced) {
            pending = handle;
            break;
        }
    }
    ReleaseSRWLockExclusive(&pendingLock);
}

void addPendingTemporary(HANDLE handle) { replacePendingTemporary(INVALID_HANDLE_VALUE, handle); }
void removePendingTemporary(HANDLE handle) { replacePendingTemporary(handle, INVALID_HANDLE_VALUE); }

// Ctrl+C, Ctrl+Break or a closed console window: the temporary files are
// marked for deletion, which the system carries out when the ending process
// closes their handles. An open file without delete sharing cannot be
// removed by name.
BOOL WINAPI markTemporaryForDeletion(DWORD)
{
    AcquireSRWLockExclusive(&pendingLock);
    for (HANDLE pending : pendingTemporaries) {
        if (pending == INVALID_HANDLE_VALUE)
            continue;
        FILE_DISPOSITION_INFO disposition{};
        disposition.DeleteFile = TRUE;
        SetFileInformationByHandle(pending, FileDispositionInfo, &disposition, sizeof disposition);
    }
    ReleaseSRWLockExclusive(&pendingLock);
    return FALSE; // on to the default handler, which ends the process
}

// At most this much goes to one ReadFile/WriteFile, whose sizes are 32-bit.
constexpr std::size_t kMaxTransfer = std::size_t{1} << 30;

// All of `data` to `handle`, a write at a time for as long as each takes
// only part of it; `file` names the file in the error.
void writeAll(HANDLE handle, const char* data, std::size_t size, const std::string& file)
{
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(size < kMaxTransfer ? size : kMaxTransfer);
        DWORD count = 0;
        if (!rawWrite(handle, data, chunk, count, file))
            failWithLastError(FileOperation::Write, file);
        data += count;
        size -= count;
    }
}

} // namespace

InputFile::InputFile(std::string path)
    : path_(std::move(path))
{
    if (const int descriptor = descriptorNamedBy(path_); descriptor >= 0) {
        HANDLE handle = duplicateStandardHandle(descriptor, Call::Open, path_);
        if (handle == INVALID_HANDLE_VALUE)
            failWithLastError(FileOperation::Open, path_);
        fd_ = storedHandle(handle);
        return;
    }
    const std::wstring systemName = systemPath(path_, path_, FileOperation::Open);
    HANDLE handle = rawCall(Call::Open, path_, systemName, INVALID_HANDLE_VALUE, [&] {
        return CreateFileW(systemName.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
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
    const BOOL ok = rawCall(Call::Read, path_, {}, FALSE,
                            [&] { return ReadFile(handleOf(fd_), buffer, wanted, &count, nullptr); });
    if (!ok) {
        if (GetLastError() == ERROR_BROKEN_PIPE)
            return 0; // a pipe's writer has finished: its end
        failWithLastError(FileOperation::Read, path_);
    }
    return count;
}

void InputFile::close()
{
    HANDLE handle = handleOf(fd_);
    fd_ = -1;
    if (!closeHandle(handle, path_))
        failWithLastError(FileOperation::Close, path_);
}

SafeOutputFile::SafeOutputFile(std::string targetPath, const InputFile& source)
    : SafeOutputFile(std::move(targetPath), &source)
{
}

SafeOutputFile::SafeOutputFile(std::string targetPath)
    : SafeOutputFile(std::move(targetPath), nullptr)
{
}

SafeOutputFile::SafeOutputFile(std::string targetPath, const InputFile* source)
    : targetPath_(std::move(targetPath))
{
    // A report has no source; a source that is no file on disk (a pipe)
    // cannot be the target.
    HANDLE sourceHandle = source ? handleOf(source->descriptor()) : INVALID_HANDLE_VALUE;
    const bool sourceOnDisk = source && isOnDisk(sourceHandle);
    BY_HANDLE_FILE_INFORMATION sourceInfo{};
    if (sourceOnDisk && !rawCall(Call::Inspect, source->path(), {}, FALSE, [&] {
            return GetFileInformationByHandle(sourceHandle, &sourceInfo);
        }))
        failWithLastError(FileOperation::Inspect, source->path());
    const auto isSource
        = [&](const BY_HANDLE_FILE_INFORMATION& info) { return sourceOnDisk && sameIdentity(info, sourceInfo); };

    if (const int descriptor = descriptorNamedBy(targetPath_); descriptor >= 0) {
        openStream(descriptor);
        if (!isOnDisk(handleOf(fd_)))
            return;
        BY_HANDLE_FILE_INFORMATION streamInfo{};
        if (!rawCall(Call::Inspect, targetPath_, {}, FALSE,
                     [&] { return GetFileInformationByHandle(handleOf(fd_), &streamInfo); })) {
            const DWORD error = GetLastError();
            discard();
            fail(static_cast<int>(error), FileOperation::Inspect, targetPath_);
        }
        if (isSource(streamInfo)) { // "-" redirected into the source file itself
            discard();
            fail(ERROR_ACCESS_DENIED, FileOperation::Create, targetPath_);
        }
        return;
    }

    const std::wstring finalPath = resolveLinks(
        fullPath(widen(targetPath_, targetPath_, FileOperation::Create), targetPath_, FileOperation::Create),
        targetPath_);

    // Opening for attributes only does not clash with the source held
    // without sharing, so the source itself can be recognised here.
    const std::wstring finalSystemName = systemForm(finalPath);
    const ScopedHandle existing(openForAttributes(finalSystemName, targetPath_));
    if (!existing.valid() && GetLastError() != ERROR_FILE_NOT_FOUND)
        failWithLastError(FileOperation::Create, targetPath_);

    if (existing.valid()) {
        if (GetFileType(existing.get()) != FILE_TYPE_DISK) {
            finalPath_ = narrow(finalPath);
            openDevice();
            return;
        }
        BY_HANDLE_FILE_INFORMATION targetInfo{};
        if (!rawCall(Call::Inspect, targetPath_, {}, FALSE,
                     [&] { return GetFileInformationByHandle(existing.get(), &targetInfo); }))
            failWithLastError(FileOperation::Inspect, targetPath_);
        if (isSource(targetInfo) || (targetInfo.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            fail(ERROR_ACCESS_DENIED, FileOperation::Create, targetPath_);
    }

    const TemporaryFile temporary = createTemporaryBeside(finalPath, targetPath_);
    fd_ = storedHandle(temporary.handle);
    addPendingTemporary(temporary.handle);
    temporaryPath_ = narrow(temporary.name);
    finalPath_ = narrow(finalPath);
}

// NUL, a serial port or a pipe cannot be replaced by a file: it is written
// directly.
void SafeOutputFile::openDevice()
{
    const std::wstring systemName = systemPath(finalPath_, targetPath_, FileOperation::Create);
    HANDLE handle = rawCall(Call::Create, targetPath_, systemName, INVALID_HANDLE_VALUE, [&] {
        return CreateFileW(systemName.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    });
    if (handle == INVALID_HANDLE_VALUE)
        failWithLastError(FileOperation::Create, targetPath_);
    fd_ = storedHandle(handle);
}

// The process's standard output is written through a duplicate of its
// handle, as on POSIX: a pipe receives the table, a file that cmd.exe opened
// with ">>" gets it after its earlier content, a console shows it as it
// stands, and nothing is renamed over a file behind it.
void SafeOutputFile::openStream(int descriptor)
{
    HANDLE handle = duplicateStandardHandle(descriptor, Call::Create, targetPath_);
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
    if (!temporaryPath_.empty() && fd_ != -1)
        removePendingTemporary(handleOf(fd_));
    if (fd_ != -1) {
        CloseHandle(handleOf(fd_));
        fd_ = -1;
    }
    if (!temporaryPath_.empty()) {
        try {
            DeleteFileW(systemPath(temporaryPath_, temporaryPath_, FileOperation::Close).c_str());
        } catch (const IoError&) {
            // The name was built here as a full path from valid UTF-16, so it converts back.
        }
    }
}

void SafeOutputFile::write(const char* data, std::size_t size)
{
    writeAll(handleOf(fd_), data, size, targetPath_);
}

void SafeOutputFile::finishWriting()
{
    if (finished_)
        return;
    const bool replacing = !temporaryPath_.empty(); // a device is written in place
    HANDLE handle = handleOf(fd_);
    if (replacing) {
        // The data must be on disk before the move makes it the target, or a
        // power cut could leave an empty file where the old table was.
        if (!rawCall(Call::Sync, targetPath_, {}, FALSE, [&] { return FlushFileBuffers(handle); }))
            failWithLastError(FileOperation::Write, targetPath_);
        removePendingTemporary(handle);
    }
    fd_ = -1;
    if (!closeHandle(handle, targetPath_))
        failWithLastError(FileOperation::Close, targetPath_);
    finished_ = true;
}

void SafeOutputFile::commit()
{
    finishWriting();
    if (!temporaryPath_.empty()) {
        const std::wstring temporary = systemPath(temporaryPath_, targetPath_, FileOperation::Replace);
        const std::wstring target = systemPath(finalPath_, targetPath_, FileOperation::Replace);
        const Placement placement = putInPlace(temporary, target, targetPath_);
        // A failure once the new file is in place is reported all the same:
        // the new table is whole, but may not survive a power cut, or has
        // lost its read-only mark.
        if (placement.keepNewFile)
            temporaryPath_.clear();
        if (placement.error != 0)
            fail(static_cast<int>(placement.error), FileOperation::Replace, targetPath_);
    }
    committed_ = true;
}

// Names are compared as the file system compares them, without regard to
// letter case, once made absolute and with the links at their end followed.
bool sameFile(const std::string& a, const std::string& b)
{
    const auto resolved = [](const std::string& name) {
        return resolveLinks(fullPath(widen(name, name, FileOperation::Inspect), name, FileOperation::Inspect),
                            name);
    };
    try {
        const std::wstring first = resolved(a);
        const std::wstring second = resolved(b);
        const std::optional<BY_HANDLE_FILE_INFORMATION> firstFile = identityAt(systemForm(first), a);
        const std::optional<BY_HANDLE_FILE_INFORMATION> secondFile = identityAt(systemForm(second), b);
        if (firstFile && secondFile)
            return sameIdentity(*firstFile, *secondFile);
        return CompareStringOrdinal(first.c_str(), static_cast<int>(first.size()), second.c_str(),
                                    static_cast<int>(second.size()), TRUE)
            == CSTR_EQUAL;
    } catch (const IoError&) {
        return false; // a name that cannot be inspected: its opening or creation says why
    }
}

bool isStandardOutput(const std::string& path) { return path == kStandardOutputName; }

void removeTemporaryFileOnInterrupt() { SetConsoleCtrlHandler(markTemporaryForDeletion, TRUE); }

namespace {

// Makes a file of a name no other has in the system's folder for temporary
// files, opened so that the system deletes it when it is closed, however the
// process ends. It is made so in one call: no moment passes in which a
// kill could leave it behind, and nothing is left to remove when the call
// fails. `name` becomes its name.
int madeDeleteOnCloseFile(std::string& name)
{
    std::wstring folder(MAX_PATH + 1, L'\0');
    const DWORD length = GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
    if (length == 0 || length > folder.size())
        failWithLastError(FileOperation::Create, "GetTempPathW");
    folder.resize(length); // ends in a backslash
    std::mt19937_64 random(std::random_device{}());
    static constexpr wchar_t kDigits[] = L"0123456789abcdefghijklmnopqrstuvwxyz";
    for (int attempt = 0;; ++attempt) {
        std::wstring path = folder + L"regconv-";
        for (int i = 0; i < 8; ++i)
            path += kDigits[random() % 36];
        path += L".tmp";
        name = narrow(path);
        HANDLE handle = rawCall(Call::Create, name, path, INVALID_HANDLE_VALUE, [&] {
            return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        });
        if (handle != INVALID_HANDLE_VALUE)
            return storedHandle(handle);
        const DWORD error = GetLastError();
        if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt == 100)
            fail(static_cast<int>(error), FileOperation::Create, name);
    }
}

} // namespace

ScratchFile::ScratchFile()
    : fd_(madeDeleteOnCloseFile(name_))
{
}

ScratchFile::~ScratchFile()
{
    if (fd_ != -1)
        CloseHandle(handleOf(fd_));
}

void ScratchFile::write(const char* data, std::size_t size) { writeAll(handleOf(fd_), data, size, name_); }

void ScratchFile::rewind()
{
    if (SetFilePointer(handleOf(fd_), 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        failWithLastError(FileOperation::Read, name_);
}

void ScratchFile::read(char* buffer, std::size_t size)
{
    while (size > 0) {
        const DWORD wanted = static_cast<DWORD>(size < kMaxTransfer ? size : kMaxTransfer);
        DWORD count = 0;
        if (!rawCall(Call::Read, name_, {}, FALSE,
                     [&] { return ReadFile(handleOf(fd_), buffer, wanted, &count, nullptr); }))
            failWithLastError(FileOperation::Read, name_);
        if (count == 0)
            fail(ERROR_HANDLE_EOF, FileOperation::Read, name_);
        buffer += count;
        size -= count;
    }
}

// ReadFile at an offset moves the file pointer of a handle opened for plain
// (not overlapped) use, so the pointer is put back where read() and write()
// left it.
void ScratchFile::readAt(std::uint64_t offset, char* buffer, std::size_t size) const
{
    LARGE_INTEGER kept{};
    if (!SetFilePointerEx(handleOf(fd_), {}, &kept, FILE_CURRENT))
        failWithLastError(FileOperation::Read, name_);
    while (size > 0) {
        const DWORD wanted = static_cast<DWORD>(size < kMaxTransfer ? size : kMaxTransfer);
        OVERLAPPED at{};
        // NOLINTBEGIN(cppcoreguidelines-pro-type-union-access): OVERLAPPED takes a read's offset in its union
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        // NOLINTEND(cppcoreguidelines-pro-type-union-access)
        DWORD count = 0;
        if (!rawCall(Call::Read, name_, {}, FALSE,
                     [&] { return ReadFile(handleOf(fd_), buffer, wanted, &count, &at); }))
            failWithLastError(FileOperation::Read, name_);
        if (count == 0)
            fail(ERROR_HANDLE_EOF, FileOperation::Read, name_);
        buffer += count;
        offset += count;
        size -= count;
    }
    if (!SetFilePointerEx(handleOf(fd_), kept, nullptr, FILE_BEGIN))
        failWithLastError(FileOperation::Read, name_);
}
