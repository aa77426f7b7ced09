#include "files.h"

#include "io_error.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <charconv>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using file_faults::Call;

[[noreturn]] void fail(int errorNumber, FileOperation operation, const std::string& path)
{
    throw IoError(errorNumber, operation, path);
}

// The raw system call `call`, unless the fault seam answers in its place;
// returns the call's result with errno set as the call left it. `file` is
// the user's name for the file, `name` the path the call is given, if any.
template <typename F>
auto rawCall(Call which, const std::string& file, const std::string& name, F call) -> decltype(call())
{
    if (const int error = file_faults::answerFor(which, file, name).error) {
        errno = error;
        return -1;
    }
    return call();
}

// A call that a signal interrupted has done nothing yet and is made again.
template <typename F>
auto retriedOnInterrupt(F attempt) -> decltype(attempt())
{
    decltype(attempt()) result;
    do {
        result = attempt();
    } while (result == -1 && errno == EINTR);
    return result;
}

// A raw call, made again when a signal interrupts it.
template <typename F>
auto checkedCall(Call which, const std::string& file, const std::string& name, F call) -> decltype(call())
{
    return retriedOnInterrupt([&] { return rawCall(which, file, name, call); });
}

// write(2) on `fd`, which may take fewer bytes than it was given (a pipe, a
// disk nearly full); the fault seam may answer so as well.
ssize_t rawWrite(int fd, const char* data, std::size_t size, const std::string& file)
{
    const file_faults::Answer answer = file_faults::answerFor(Call::Write, file);
    if (answer.error != 0) {
        errno = answer.error;
        return -1;
    }
    if (answer.writeAtMost != 0)
        size = std::min(size, answer.writeAtMost);
    return ::write(fd, data, size);
}

// All of `data` to `fd`, a write at a time for as long as each takes only
// part of it; `file` names the file in the error.
void writeAll(int fd, const char* data, std::size_t size, const std::string& file)
{
    while (size > 0) {
        const ssize_t count = retriedOnInterrupt([&] { return rawWrite(fd, data, size, file); });
        if (count < 0)
            fail(errno, FileOperation::Write, file);
        data += count;
        size -= static_cast<std::size_t>(count);
    }
}

// close() is never retried: on Linux the descriptor is gone even when close
// reports EINTR, and a second close could hit a descriptor opened meanwhile.
// EINTR itself is no failure here, as nothing is left unwritten by then: a
// replacing target was flushed with fsync before, and the other descriptors
// closed here are read-only or duplicates of one that stays open.
int closeOnce(const std::string& path, int fd)
{
    const int injected = file_faults::answerFor(Call::Close, path).error;
    int result = ::close(fd); // a close that fails releases the descriptor all the same
    if (injected != 0) {
        errno = injected;
        result = -1;
    }
    return (result != 0 && errno == EINTR) ? 0 : result;
}

// The descriptor of this process that a name such as /dev/stdout, /dev/fd/3
// or /proc/self/fd/3 stands for, or -1 for any other name. Such a name is a
// stream the process already holds open (often a shell's redirection or a
// pipe); opening it anew would start the file from its first byte again or,
// for a pipe, fail. The number is written as the system lists it, plain
// decimal: /dev/fd/3x, /dev/fd/+3 and /dev/fd/03 name no descriptor there
// and are left to fail as missing files.
int descriptorNamedBy(const std::string& path)
{
    const std::string name = std::filesystem::path(path).lexically_normal().string();
    if (name == "/dev/stdin")
        return 0;
    if (name == "/dev/stdout")
        return 1;
    if (name == "/dev/stderr")
        return 2;
    for (const std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
        if (!name.starts_with(folder))
            continue;
        const char* digits = name.data() + folder.size();
        const char* end = name.data() + name.size();
        int descriptor = -1;
        const auto [stop, error] = std::from_chars(digits, end, descriptor);
        const bool plainDecimal = digits != end && (*digits != '0' || end - digits == 1);
        if (error == std::errc() && stop == end && plainDecimal)
            return descriptor;
    }
    return -1;
}

// A private duplicate of the process's descriptor `descriptor`: closing it
// leaves the process's own stream open.
int duplicateDescriptor(Call which, const std::string& path, int descriptor)
{
    return checkedCall(which, path, {}, [&] { return ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0); });
}

// The signals whose default action ends the program and that a user or the
// system sends in the ordinary course: Ctrl+C, kill, a closed terminal, and
// a pipe whose reader has gone (regconv ... | head).
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

sigset_t endingSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signalNumber : kEndingSignals)
        sigaddset(&signals, signalNumber);
    return signals;
}

// The temporary files being written, for the interrupt handler. A signal
// handler may only read plain memory and make async-signal-safe calls, so the
// path is copied into a fixed buffer and published by a flag set after it.
namespace pending {
// A target and its report may be written at the same time.
constexpr int kSlots = 2;
char paths[kSlots][PATH_MAX];
volatile std::sig_atomic_t known[kSlots] = {};

// Called before the file is created, so that a signal arriving just after
// the creation still finds its name.
void remember(const std::string& temporaryPath)
{
    if (temporaryPath.size() >= PATH_MAX)
        return; // longer than any path the system can create
    for (int slot = 0; slot < kSlots; ++slot) {
        if (known[slot])
            continue;
        std::atomic_signal_fence(std::memory_order_seq_cst);
        std::memcpy(paths[slot], temporaryPath.c_str(), temporaryPath.size() + 1);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        known[slot] = 1;
        return;
    }
}

void forget(const std::string& temporaryPath)
{
    for (int slot = 0; slot < kSlots; ++slot)
        if (known[slot] && temporaryPath == paths[slot])
            known[slot] = 0;
}

// SA_RESETHAND has put back the default action, so raising the signal again
// ends the program the way the signal asked once this handler returns.
// SIGPIPE comes here too: from a write to a pipe whose reader has gone, it
// arrives before the write returns, so no error handling of the program
// would ever see it.
void removeAndStop(int signalNumber)
{
    for (int slot = 0; slot < kSlots; ++slot)
        if (known[slot])
            ::unlink(paths[slot]);
    (void)::raise(signalNumber);
}
} // namespace pending

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// `name` inside `folder`, without doubling the slash of the root folder.
std::string pathIn(const std::string& folder, const std::string& name)
{
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

std::string baseNameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows the chain of symbolic links that `path` may be, so the link stays
// and the file behind it gets the new content. A missing file is returned as
// is, and so is a name of one of the process's descriptors, whose links
// point at what the descriptor holds, a "pipe:[1234]" say, not at a name.
// A chain is followed as far as Linux follows one (40 links, MAXSYMLINKS):
// what cat reads through is written through.
std::string resolveLinks(std::string path, const std::string& shownName)
{
    constexpr int kMaxLinks = 40;
    for (int links = 0;; ++links) {
        if (descriptorNamedBy(path) >= 0)
            return path;
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        if (links == kMaxLinks)
            fail(ELOOP, FileOperation::Inspect, shownName);
        std::string link(static_cast<std::size_t>(info.st_size) + 1, '\0');
        const ssize_t length = readlink(path.c_str(), link.data(), link.size());
        if (length < 0)
            fail(errno, FileOperation::Inspect, shownName);
        link.resize(static_cast<std::size_t>(length));
        path = (link.front() == '/') ? link : pathIn(folderOf(path), link);
    }
}

// A name for the temporary file beside `finalPath`. The target's own name is
// cut so that a target whose name is at the file system's limit still fits.
std::string temporaryNameFor(const std::string& finalPath, std::mt19937_64& random)
{
    std::string base = baseNameOf(finalPath);
    constexpr std::size_t kMaxBaseBytes = 200;
    if (base.size() > kMaxBaseBytes) {
        std::size_t cut = kMaxBaseBytes;
        while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80)
            --cut; // never split a UTF-8 sequence
        base.resize(cut);
    }
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string tag;
    for (int i = 0; i < 8; ++i)
        tag += kDigits[random() % 36];
    return pathIn(folderOf(finalPath), base + kTemporaryFileMarker + tag);
}

// Which file a name or a descriptor reaches: two names with the same
// identity are one file, whatever links lead to it.
struct FileIdentity {
    dev_t device;
    ino_t inode;

    bool operator==(const FileIdentity&) const = default;
};

FileIdentity identityIn(const struct stat& info) { return {info.st_dev, info.st_ino}; }

// Which file the source is, so that it can be refused as a target; a file
// written from no source (a report) has nothing to refuse.
std::optional<FileIdentity> identityOf(const InputFile* source)
{
    if (!source)
        return std::nullopt;
    struct stat info {};
    if (checkedCall(Call::Inspect, source->path(), {}, [&] { return ::fstat(source->descriptor(), &info); }) != 0)
        fail(errno, FileOperation::Inspect, source->path());
    return identityIn(info);
}

// The file that `path` reaches, links followed; none where it cannot be
// inspected (most often: it does not exist yet).
std::optional<FileIdentity> identityAt(const std::string& path)
{
    struct stat info {};
    if (checkedCall(Call::Inspect, path, path, [&] { return ::stat(path.c_str(), &info); }) != 0)
        return std::nullopt;
    return identityIn(info);
}

// Whether `a` and `b` name one place once made absolute, with the links that
// exist along them followed, a link at the end to a file not made yet too
// (as a target is written through it).
bool sameAbsoluteName(const std::string& a, const std::string& b)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const auto placeOf = [&error](const std::string& name) {
        return fs::weakly_canonical(fs::absolute(resolveLinks(name, name), error), error);
    };
    const fs::path first = placeOf(a);
    if (error)
        return false;
    const fs::path second = placeOf(b);
    return !error && first == second;
}

} // namespace

InputFile::InputFile(std::string path)
    : path_(std::move(path))
{
    if (const int descriptor = descriptorNamedBy(path_); descriptor >= 0)
        fd_ = duplicateDescriptor(Call::Open, path_, descriptor);
    else
        fd_ = checkedCall(Call::Open, path_, path_, [&] { return ::open(path_.c_str(), O_RDONLY | O_CLOEXEC); });
    if (fd_ < 0)
        fail(errno, FileOperation::Open, path_);
    struct stat info {};
    if (checkedCall(Call::Inspect, path_, {}, [&] { return ::fstat(fd_, &info); }) != 0) {
        const int error = errno;
        ::close(fd_);
        fail(error, FileOperation::Open, path_);
    }
    if (S_ISDIR(info.st_mode)) {
        ::close(fd_);
        fail(EISDIR, FileOperation::Open, path_);
    }
}

InputFile::~InputFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::size_t InputFile::read(char* buffer, std::size_t size)
{
    const ssize_t count = checkedCall(Call::Read, path_, {}, [&] { return ::read(fd_, buffer, size); });
    if (count < 0)
        fail(errno, FileOperation::Read, path_);
    return static_cast<std::size_t>(count);
}

void InputFile::close()
{
    const int fd = fd_;
    fd_ = -1;
    if (closeOnce(path_, fd) != 0)
        fail(errno, FileOperation::Close, path_);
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
    finalPath_ = resolveLinks(targetPath_, targetPath_);

    const std::optional<FileIdentity> sourceIdentity = identityOf(source);
    const auto isSource
        = [&](const struct stat& info) { return sourceIdentity && identityIn(info) == *sourceIdentity; };

    if (const int descriptor = descriptorNamedBy(finalPath_); descriptor >= 0) {
        openStream(descriptor);
        struct stat streamInfo {};
        if (checkedCall(Call::Inspect, targetPath_, {}, [&] { return ::fstat(fd_, &streamInfo); }) != 0) {
            const int error = errno;
            discard();
            fail(error, FileOperation::Inspect, targetPath_);
        }
        if (isSource(streamInfo)) {
            discard();
            fail(EACCES, FileOperation::Create, targetPath_);
        }
        return;
    }

    struct stat targetInfo {};
    const auto inspectTarget = [&] { return ::stat(finalPath_.c_str(), &targetInfo); };
    const bool targetExists = checkedCall(Call::Inspect, targetPath_, finalPath_, inspectTarget) == 0;
    if (!targetExists && errno != ENOENT)
        fail(errno, FileOperation::Create, targetPath_);
    if (targetExists) {
        if (isSource(targetInfo))
            fail(EACCES, FileOperation::Create, targetPath_);
        // A device or a FIFO is written in place; a folder the system
        // itself refuses to open for writing (EISDIR).
        if (!S_ISREG(targetInfo.st_mode)) {
            openDevice();
            return;
        }
    }

    // Held from here to the rename, so that flushing the folder afterwards
    // cannot fail for want of a descriptor once the old target is gone.
    const std::string folder = folderOf(finalPath_);
    folderFd_ = checkedCall(Call::Open, targetPath_, folder,
                            [&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (folderFd_ < 0)
        fail(errno, FileOperation::Create, targetPath_);

    std::mt19937_64 random(std::random_device{}());
    for (int attempt = 0; fd_ < 0; ++attempt) {
        temporaryPath_ = temporaryNameFor(finalPath_, random);
        pending::remember(temporaryPath_);
        fd_ = checkedCall(Call::Create, targetPath_, temporaryPath_, [&] {
            return ::open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        });
        if (fd_ >= 0)
            break;
        const int error = errno;
        pending::forget(temporaryPath_); // not ours: never remove it
        if (error != EEXIST || attempt == 100) {
            temporaryPath_.clear();
            discard();
            fail(error, FileOperation::Create, targetPath_);
        }
    }

    if (targetExists) {
        // Keep the replaced file's owner and mode; the owner can only be kept
        // by a privileged user, so that part is best effort.
        [[maybe_unused]] const int ownerKept = ::fchown(fd_, targetInfo.st_uid, targetInfo.st_gid);
        if (::fchmod(fd_, targetInfo.st_mode & 07777) != 0) {
            const int error = errno;
            discard();
            fail(error, FileOperation::Create, targetPath_);
        }
    }
}

// A device or FIFO cannot be replaced by a file (that would put a plain file
// where a printer or a named pipe was): it is opened and written directly.
void SafeOutputFile::openDevice()
{
    fd_ = checkedCall(Call::Create, targetPath_, finalPath_,
                      [&] { return ::open(finalPath_.c_str(), O_WRONLY | O_CLOEXEC); });
    if (fd_ < 0)
        fail(errno, FileOperation::Create, targetPath_);
}

// A stream the process already holds (/dev/stdout and the like) is written
// through that descriptor, as cat would: after ">>" the table is appended,
// a pipe receives it, and nothing is renamed over the file behind it.
void SafeOutputFile::openStream(int descriptor)
{
    fd_ = duplicateDescriptor(Call::Create, targetPath_, descriptor);
    if (fd_ < 0)
        fail(errno, FileOperation::Create, targetPath_);
}

SafeOutputFile::~SafeOutputFile()
{
    if (!committed_)
        discard();
}

void SafeOutputFile::discard() noexcept
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporaryPath_.empty()) {
        ::unlink(temporaryPath_.c_str());
        pending::forget(temporaryPath_);
    }
    closeFolder();
}

// The folder descriptor is only read, so closing it cannot lose anything.
void SafeOutputFile::closeFolder() noexcept
{
    if (folderFd_ >= 0)
        ::close(folderFd_);
    folderFd_ = -1;
}

void SafeOutputFile::write(const char* data, std::size_t size) { writeAll(fd_, data, size, targetPath_); }

void SafeOutputFile::finishWriting()
{
    if (finished_)
        return;
    const bool replacing = !temporaryPath_.empty(); // a device or stream is written in place
    // The data must be on disk before the rename makes it the target, or a
    // power cut could leave an empty file where the old table was.
    if (replacing && checkedCall(Call::Sync, targetPath_, {}, [&] { return ::fsync(fd_); }) != 0)
        fail(errno, FileOperation::Write, targetPath_);
    const int fd = fd_;
    fd_ = -1;
    if (closeOnce(targetPath_, fd) != 0)
        fail(errno, FileOperation::Close, targetPath_);
    finished_ = true;
}

void SafeOutputFile::commit()
{
    finishWriting();
    const bool replacing = !temporaryPath_.empty();
    if (replacing) {
        if (checkedCall(Call::Rename, targetPath_, finalPath_,
                        [&] { return ::rename(temporaryPath_.c_str(), finalPath_.c_str()); })
            != 0)
            fail(errno, FileOperation::Replace, targetPath_);
        pending::forget(temporaryPath_);
    }
    committed_ = true;
    if (replacing)
        flushFolder();
}

// The new name lives in the folder: until the folder is on disk as well, a
// power cut can still bring the old target back. A failure here is reported
// although the new table is already in place, as it may not stay there.
void SafeOutputFile::flushFolder()
{
    const int result = checkedCall(Call::SyncFolder, targetPath_, {}, [&] { return ::fsync(folderFd_); });
    const int error = errno;
    closeFolder();
    // EINVAL: a file system that cannot flush folders; nothing more can be done there.
    if (result != 0 && error != EINVAL)
        fail(error, FileOperation::Replace, targetPath_);
}

bool sameFile(const std::string& a, const std::string& b)
{
    const std::optional<FileIdentity> first = identityAt(a);
    const std::optional<FileIdentity> second = identityAt(b);
    if (first && second)
        return *first == *second;
    try {
        return sameAbsoluteName(a, b);
    } catch (const IoError&) {
        return false; // a chain of links that cannot be followed: creating the file says why
    }
}

bool isStandardOutput(const std::string& path)
{
    const std::optional<FileIdentity> file = identityAt(path);
    struct stat output {};
    return file
        && checkedCall(Call::Inspect, kStandardOutputName, {}, [&] { return ::fstat(STDOUT_FILENO, &output); })
        == 0
        && *file == identityIn(output);
}

void removeTemporaryFileOnInterrupt()
{
    const sigset_t ending = endingSignals();
    for (const int signalNumber : kEndingSignals) {
        struct sigaction current {};
        if (::sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = pending::removeAndStop;
        action.sa_mask = ending; // one removal at a time
        action.sa_flags = SA_RESETHAND;
        ::sigaction(signalNumber, &action, nullptr);
    }
}

namespace {

// The folder of temporary files: $TMPDIR where it is set, else /tmp.
std::string temporaryFolder()
{
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

// Holds back the ending signals in this thread while it lives, so that the
// handler's exit cannot fall between two calls that must both be made.
class EndingSignalsHeld {
public:
    EndingSignalsHeld()
    {
        const sigset_t ending = endingSignals();
        ::pthread_sigmask(SIG_BLOCK, &ending, &previous_);
    }
    ~EndingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t previous_{};
};

// A file in `folder` that has no name at all, so that nothing of it can
// outlive the process however the process ends; -1 with errno set where
// the system or the folder's file system cannot make one.
int unnamedFile(const std::string& folder, const std::string& pattern)
{
#ifdef O_TMPFILE
    return checkedCall(Call::Create, pattern, folder,
                       [&] { return ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); });
#else
    errno = EOPNOTSUPP;
    return -1;
#endif
}

// Where the folder's file system has no unnamed files, a file of a name no
// other has, made from `pattern` (ending in XXXXXX), whose name is removed
// at once: the file lives on, open, and is gone with its descriptor. Only
// SIGKILL or a power cut between the two calls can leave the name, on an
// empty file. A name that cannot be removed is an error naming the file.
int fileNamedForAMoment(const std::string& pattern)
{
    std::string name = pattern;
    const EndingSignalsHeld held;
    const int fd = checkedCall(Call::Create, pattern, name, [&] { return ::mkostemp(name.data(), O_CLOEXEC); });
    if (fd < 0)
        fail(errno, FileOperation::Create, pattern);
    if (retriedOnInterrupt([&] { return ::unlink(name.c_str()); }) != 0) {
        const int error = errno;
        ::close(fd);
        fail(error, FileOperation::Create, name);
    }
    return fd;
}

// The descriptor of a scratch file in `folder`; `pattern` names it in
// messages.
int madeScratchFile(const std::string& folder, const std::string& pattern)
{
    const int fd = unnamedFile(folder, pattern);
    if (fd >= 0)
        return fd;
    // A file system without unnamed files says so in one of these ways;
    // every other error is the folder's own.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        fail(errno, FileOperation::Create, pattern);
    return fileNamedForAMoment(pattern);
}

} // namespace

ScratchFile::ScratchFile()
    : name_(pathIn(temporaryFolder(), "regconv-XXXXXX"))
    , fd_(madeScratchFile(folderOf(name_), name_))
{
}

ScratchFile::~ScratchFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void ScratchFile::write(const char* data, std::size_t size) { writeAll(fd_, data, size, name_); }

void ScratchFile::rewind()
{
    if (::lseek(fd_, 0, SEEK_SET) != 0)
        fail(errno, FileOperation::Read, name_);
}

void ScratchFile::read(char* buffer, std::size_t size)
{
    while (size > 0) {
        const ssize_t count = checkedCall(Call::Read, name_, {}, [&] { return ::read(fd_, buffer, size); });
        if (count <= 0)
            fail(count == 0 ? EIO : errno, FileOperation::Read, name_);
        buffer += count;
        size -= static_cast<std::size_t>(count);
    }
}

void ScratchFile::readAt(std::uint64_t offset, char* buffer, std::size_t size) const
{
    while (size > 0) {
        const ssize_t count = checkedCall(Call::Read, name_, {},
                                          [&] { return ::pread(fd_, buffer, size, static_cast<off_t>(offset)); });
        if (count <= 0)
            fail(count == 0 ? EIO : errno, FileOperation::Read, name_);
        buffer += count;
        offset += static_cast<std::uint64_t>(count);
        size -= static_cast<std::size_t>(count);
    }
}
