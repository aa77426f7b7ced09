// Byte streams the conversions read and write.
//
// A conversion sees a ByteSource and a ByteSink and nothing of files, so the
// same code runs on a file, on memory in a test or under a fuzzer. Both
// throw IoError on failure; neither ever reports an error by return value.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to `size` bytes; returns 0 only at the end of the data.
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Writes all `size` bytes or throws.
    virtual void write(const char* data, std::size_t size) = 0;
};

// Takes every byte and keeps none: the target of a conversion that runs
// only for its report (a check).
class NullSink final : public ByteSink {
public:
    void write(const char* /*data*/, std::size_t /*size*/) override {}
};

// Larger buffers gained nothing measurable on files of 100 MB and more, and
// cost about 1 ms on small ones (a buffer above 128 KiB is a fresh mapping
// whose pages fault in on every run). Writes must stay this small anyway: a
// target then grows while a long conversion runs.
inline constexpr std::size_t kStreamBufferSize = std::size_t{64} * 1024;

// Buffered reading with one byte of look-ahead, for record and line readers.
class BufferedReader {
public:
    explicit BufferedReader(ByteSource& source, std::size_t capacity = kStreamBufferSize);

    // Next byte (0..255) without taking it, or -1 at the end of the data.
    int peek() { return (next_ < end_ || refill()) ? static_cast<unsigned char>(*next_) : -1; }
    // Takes the next byte, or returns -1 at the end of the data.
    int get() { return (next_ < end_ || refill()) ? static_cast<unsigned char>(*next_++) : -1; }
    // The bytes read ahead and not taken yet, at least `wanted` of them (at
    // most the capacity) unless the data ends first: what is left is moved to
    // the front of the buffer and read on behind. Lets a reader see a whole
    // record or line at once, wherever the reads happen to end, and scan it
    // in place instead of one get() a byte; skip() then takes what it used.
    // The view holds until the next call that reads.
    std::string_view ahead(std::size_t wanted)
    {
        if (static_cast<std::size_t>(end_ - next_) < wanted)
            fillTo(wanted);
        return {next_, static_cast<std::size_t>(end_ - next_)};
    }
    void skip(std::size_t count) { next_ += count; }

private:
    bool refill();
    void fillTo(std::size_t wanted);

    ByteSource& source_;
    std::size_t capacity_;
    std::unique_ptr<char[]> buffer_;
    const char* next_ = nullptr;
    const char* end_ = nullptr;
};

// Collects small writes into large ones. flush() must be called at the end;
// the destructor does not flush, since a failed run must not write on.
class BufferedWriter {
public:
    explicit BufferedWriter(ByteSink& sink, std::size_t capacity = kStreamBufferSize);

    void put(char byte)
    {
        if (used_ == capacity_)
            flush();
        buffer_[used_++] = byte;
    }
    void write(std::string_view bytes)
    {
        if (bytes.size() > capacity_ - used_) {
            writeThrough(bytes);
            return;
        }
        std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
    }
    // Room for up to `size` bytes (at most the capacity), written in place
    // and then taken with advance(): a caller that builds a piece out of
    // many small ones writes it without a test for room each.
    char* room(std::size_t size)
    {
        if (size > capacity_ - used_)
            flush();
        return buffer_.get() + used_;
    }
    void advance(std::size_t count) { used_ += count; }
    void flush();

private:
    // Flushes, then buffers `bytes` or, when they fill a buffer, writes them directly.
    void writeThrough(std::string_view bytes);

    ByteSink& sink_;
    std::size_t capacity_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
};
