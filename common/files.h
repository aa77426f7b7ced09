// Files as the conversions use them: a source that is only ever read, and a
// target that is written in full to a temporary file beside it and put in
// place only when everything was written and closed.
//
// Every system call is checked; a failure throws IoError naming the file as
// the user gave it.
#pragma once

#include "streams.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

class InputFile final : public ByteSource {
public:
    explicit InputFile(std::string path);
    ~InputFile() override;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    std::size_t read(char* buffer, std::size_t size) override;
    void close();

    const std::string& path() const { return path_; }
    int descriptor() const { return fd_; }

private:
    std::string path_;
    int fd_ = -1;
};

// The target of a conversion. Nothing appears under the target's name until
// commit(); a SafeOutputFile destroyed without commit() removes its
// temporary file and leaves an existing target as it was.
//
// The new file takes over the permissions of the target it replaces, and a
// target that is a symbolic link is replaced at the file it points to. After
// the rename the folder is flushed too, so the new name survives a power cut
// (on Windows: a new target is moved write-through, and a replaced one is
// flushed again under its new name).
// A target that is the source file itself (by any path) is refused with
// "access denied" before anything is created. A target that is a device or a
// FIFO cannot be replaced and is written directly. On POSIX a target named
// /dev/stdout, /dev/stderr, /dev/fd/N or /proc/self/fd/N (also through links)
// is the stream this process holds open: it is written through that
// descriptor, as cat would, and nothing is renamed over the file behind it.
// InputFile likewise reads /dev/stdin and /dev/fd/N from the descriptor. On
// Windows the same holds for kStandardOutputName and kStandardInputName.
class SafeOutputFile final : public ByteSink {
public:
    SafeOutputFile(std::string targetPath, const InputFile& source);
    // A file written from no source (a report): nothing to refuse it as.
    explicit SafeOutputFile(std::string targetPath);
    ~SafeOutputFile() override;
    SafeOutputFile(const SafeOutputFile&) = delete;
    SafeOutputFile& operator=(const SafeOutputFile&) = delete;

    void write(const char* data, std::size_t size) override;
    // Flushes the file to disk and closes it: all but putting it in place, so
    // that what commit() still does loses no byte of it. A device or a
    // stream, written in place, is only closed.
    void finishWriting();
    // finishWriting() where that is not done yet, then moves the temporary
    // file over the target.
    void commit();

private:
    SafeOutputFile(std::string targetPath, const InputFile* source);
    void openDevice();
    void openStream(int descriptor);
    void discard() noexcept;
    void closeFolder() noexcept;
    void flushFolder();

    std::string targetPath_; // as the user named it; used in messages
    std::string finalPath_;  // the file that is replaced (links followed)
    std::string temporaryPath_;
    int fd_ = -1;
    int folderFd_ = -1; // the target's folder, flushed after the rename
    bool finished_ = false;
    bool committed_ = false;
};

// A file that holds, for a while, what would not fit in memory (a report's
// findings until a source's end, the records and hashes of its collision
// checks), in the system's folder for temporary files ($TMPDIR, or /tmp
// where that is unset or empty). No name of it outlives the process: on
// Linux it never has one (O_TMPFILE); where the file system cannot make such
// a file, it is made under a name of its own that is removed at once, and a
// name that cannot be removed is an error naming the file. On Windows the
// system deletes it when it is closed. It is written, then read from its
// start, as often as wanted, or read anywhere with readAt().
class ScratchFile {
public:
    ScratchFile();
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    void write(const char* data, std::size_t size);
    // The next read() starts at the first byte again.
    void rewind();
    // The next `size` bytes of what was written; fewer left is a failure.
    void read(char* buffer, std::size_t size);
    // The `size` bytes written from byte `offset` on; fewer there is a
    // failure. Where read() and write() go on is left as it was.
    void readAt(std::uint64_t offset, char* buffer, std::size_t size) const;

private:
    std::string name_; // as messages name it: the folder and the file
    int fd_ = -1;
};

// The names under which InputFile reads this process's standard input and
// SafeOutputFile writes its standard output (regconv's "-"). POSIX has names
// of its own for them; Windows has none, and the two used there can name no
// file, as '<' and '>' are not allowed in a Windows file name.
#ifdef _WIN32
inline constexpr const char* kStandardInputName = "<standardowe wejście>";
inline constexpr const char* kStandardOutputName = "<standardowe wyjście>";
#else
inline constexpr const char* kStandardInputName = "/dev/stdin";
inline constexpr const char* kStandardOutputName = "/dev/stdout";
#endif

// Whether the names `a` and `b` reach the same file: by the file itself where
// both exist (links followed, so a symbolic or a hard link is its file), by
// their absolute form where one does not exist yet, with the links followed
// that exist along it (a link to a file not made yet leads to that file, as
// SafeOutputFile writes through it). A name that cannot be inspected counts
// as one that does not exist: opening or creating it says what is wrong.
// Windows compares such names without regard to letter case.
bool sameFile(const std::string& a, const std::string& b);

// Whether `path` reaches the file, device or pipe that this process's
// standard output goes to (say "/dev/stdout", or the file a shell redirected
// it into), so that nothing else written to standard output lands inside it.
// On Windows only kStandardOutputName does. False when either cannot be
// inspected.
bool isStandardOutput(const std::string& path);

// Word in the name of every temporary target file, so a file left behind by a
// killed run says what it is.
inline constexpr const char* kTemporaryFileMarker = ".niedokonczony-";

// For command-line programs: a signal that ends the program (SIGINT,
// SIGTERM, SIGHUP of a closed terminal, SIGPIPE of a pipe whose reader has
// gone) and arrives while a target (and its report) is being written first
// removes their temporary files and then ends the program as the signal
// asks. The old target is untouched either way. Signals the program was
// started to ignore stay ignored: a write to a pipe without a reader then
// fails with EPIPE, an IoError like any other, and the temporary files go
// with the objects that made them. Call once, at start-up. On Windows the
// same holds for Ctrl+C, Ctrl+Break and a closed console window; a pipe
// without a reader is a failed write there.
void removeTemporaryFileOnInterrupt();

// Test seam beneath the file layer. The raw system calls that open, create,
// inspect, read, write, flush, close and rename the files above are each put
// to the hook first, which answers in the system's place: let the call run,
// fail it with an error number (EINTR included), or let a write take only
// part of its bytes, as a pipe or a nearly full disk does. The layer's own
// rules then act on that answer as on the system's: an interrupted call is
// made again, close() is never made again and EINTR from it is no failure,
// a short write goes on with the bytes left. (Clearing up after a failure
// goes to the system directly, and so, on POSIX, do following links,
// keeping the replaced file's mode and removing a scratch file's name.)
namespace file_faults {
enum class Call { Open, Create, Read, Write, Sync, Close, Rename, Inspect, SyncFolder, Attributes };

// What a raw call does in the system's place; the default lets it run.
struct Answer {
    int error = 0;               // not 0: the call does nothing and fails with this error number
    std::size_t writeAtMost = 0; // a write, when not 0: at most this many bytes are written, for real
};

// `file` is the file as the user named it, the one an error names; `name` is
// the path the call itself is given (the file opened, created or inspected,
// the folder opened, for a rename the name the file gets), empty for a call
// on an open descriptor.
using Hook = std::function<Answer(Call call, const std::string& file, const std::string& name)>;
void setHook(Hook hook); // an empty hook lets every call run

// A hook that only fails calls may answer an error number, or 0 to let the
// call run.
template <typename Failing>
requires std::is_invocable_r_v<int, Failing&, Call, const std::string&>
void setHook(Failing failing)
{
    setHook(Hook([failing](Call call, const std::string& file, const std::string&) mutable {
        return Answer{.error = failing(call, file)};
    }));
}

// Asked by the file layer in place of each raw call.
Answer answerFor(Call call, const std::string& file, const std::string& name = {});
} // namespace file_faults
