// Standard output and standard error as regconv writes them.
#pragma once

#include "streams.h"

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace regconv {

// Standard output or standard error, written through stdio and checked: a
// full disk or a broken pipe behind it is a failure like any other file's.
class Console {
public:
    explicit Console(std::FILE* file)
        : file_(file)
    {
    }

    void print(std::string_view text);
    // The bytes of a report, which are the same wherever they go: on Windows
    // a stream in text mode would write each LF as CR LF.
    void printBytes(std::string_view bytes);

    // Writes out what stdio holds of the stream; returns the error number
    // of the first write that failed so far, or 0. The caller tells of an
    // error it is given: close() does not return it again.
    int flush();
    // Flushes and closes the stream; returns the error number of the first
    // write that failed, or 0 where none did or flush() returned it.
    int close();

private:
    void keepError(bool failed);

    std::FILE* file_;
    int error_ = 0;
    bool told_ = false;                    // flush() has returned error_
    [[maybe_unused]] bool binary_ = false; // Windows: the stream is in binary mode
};

// The two streams one run of regconv writes to.
struct Terminal {
    Console& output;
    Console& errors;
};

// Standard output as the report's sink, through the same stdio stream as
// every other line regconv prints there; its failure shows when it is
// flushed or closed.
class ConsoleSink final : public ByteSink {
public:
    explicit ConsoleSink(Console& output)
        : output_(output)
    {
    }

    void write(const char* data, std::size_t size) override { output_.printBytes({data, size}); }

private:
    Console& output_;
};

} // namespace regconv
