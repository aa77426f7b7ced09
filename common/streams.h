// Byte streams the conversions read and write.
//
// A conversion sees a ByteSource and a ByteSink and nothing of files, so the
// same code runs on a file, on memory in a test or under a fuzzer. Both
// throw IoError on failure; neither ever reports an error by return value.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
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

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::string_view data) : data_(data) {}
    std::size_t read(char* buffer, std::size_t size) override;

private:
    std::string_view data_;
};

class StringSink final : public ByteSink {
public:
    void write(const char* data, std::size_t size) override { text_.append(data, size); }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

inline constexpr std::size_t kStreamBufferSize = 64 * 1024;

// Buffered reading with one byte of look-ahead, for record and line readers.
class BufferedReader {
public:
    explicit BufferedReader(ByteSource& source, std::size_t capacity = kStreamBufferSize);

    // Next byte (0..255) without taking it, or -1 at the end of the data.
    int peek() { return (next_ < end_ || refill()) ? static_cast<unsigned char>(*next_) : -1; }
    // Takes the next byte, or returns -1 at the end of the data.
    int get() { return (next_ < end_ || refill()) ? static_cast<unsigned char>(*next_++) : -1; }
    // Fills `size` bytes; returns false, having taken what was left, when fewer remain.
    bool readExact(char* destination, std::size_t size);

    // The bytes read ahead and not taken yet, refilled first when none are
    // left; empty only at the end of the data. Lets a reader scan a run of
    // bytes at once instead of one get() each; skip() then takes what it used.
    // The view holds until the next call that reads.
    std::string_view ahead()
    {
        if (next_ == end_)
            refill();
        return {next_, static_cast<std::size_t>(end_ - next_)};
    }
    void skip(std::size_t count) { next_ += count; }

private:
    bool refill();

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
    void flush();

private:
    // Flushes, then buffers `bytes` or, when they fill a buffer, writes them directly.
    void writeThrough(std::string_view bytes);

    ByteSink& sink_;
    std::size_t capacity_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
};
