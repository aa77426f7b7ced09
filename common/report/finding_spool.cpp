// A finding kept is one entry: its size, then its fields in a fixed order.
// Numbers are variable-length integers, seven bits a byte, so that the
// small ones a finding mostly holds (counts, columns, a place left empty)
// take a byte; a place is stored plus one, so that kNowhere, which wraps to
// 0, takes one too. A text is its size and its bytes. Kept so, a finding
// takes fewer bytes than the report shows of it: the scratch file holds no
// more than the report itself.
#include "report/finding_spool.h"

#include "files.h"

#include <algorithm>

namespace report {
namespace {

// Entries kept in memory before they go to the scratch file.
constexpr std::size_t kSpillAt = std::size_t{1} << 20;
// What the scratch file is read back in.
constexpr std::size_t kReadPiece = std::size_t{64} * 1024;

void putNumber(std::string& to, std::uint64_t value)
{
    while (value >= 0x80) {
        to.push_back(static_cast<char>(value | 0x80));
        value >>= 7;
    }
    to.push_back(static_cast<char>(value));
}

class Encoder {
public:
    explicit Encoder(std::string& to)
        : to_(to)
    {
    }
    void number(std::uint64_t value) { putNumber(to_, value); }
    void place(std::uint64_t value) { number(value + 1); }
    void text(std::string_view text)
    {
        number(text.size());
        to_.append(text.data(), text.size());
    }
    void record(const RecordRef& record)
    {
        number(static_cast<std::uint64_t>(record.type));
        place(record.record);
        place(record.byte);
        place(record.line);
        text(record.number);
        text(record.name);
    }

private:
    std::string& to_;
};

class Decoder {
public:
    explicit Decoder(std::string_view from)
        : from_(from)
    {
    }
    std::uint64_t number()
    {
        std::uint64_t value = 0;
        for (unsigned shift = 0;; shift += 7) {
            const auto byte = static_cast<unsigned char>(from_.front());
            from_.remove_prefix(1);
            value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if (byte < 0x80)
                return value;
        }
    }
    std::uint64_t place() { return number() - 1; }
    bool atEnd() const { return from_.empty(); }
    std::string_view text()
    {
        const auto size = static_cast<std::size_t>(number());
        const std::string_view text = from_.substr(0, size);
        from_.remove_prefix(size);
        return text;
    }
    RecordRef record()
    {
        RecordRef record;
        record.type = static_cast<RecordType>(number());
        record.record = place();
        record.byte = place();
        record.line = place();
        record.number = text();
        record.name = text();
        return record;
    }

private:
    std::string_view from_;
};

// The entries of a scratch file, read back a piece at a time; an entry
// that runs over the end of a piece is put together in `whole_`.
class FileEntries {
public:
    FileEntries(ScratchFile& file, std::uint64_t size)
        : file_(file)
        , left_(size)
    {
        file_.rewind();
    }

    bool next(std::string_view& entry)
    {
        if (left_ == 0 && at_ == piece_.size())
            return false;
        std::uint64_t size = 0;
        for (unsigned shift = 0;; shift += 7) {
            const auto byte = static_cast<unsigned char>(take(1).front());
            size |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if (byte < 0x80)
                break;
        }
        entry = take(static_cast<std::size_t>(size));
        return true;
    }

private:
    // The next `bytes`: where the piece read holds them all (nearly every
    // entry), a view into it; else put together in `whole_`.
    std::string_view take(std::size_t bytes)
    {
        if (piece_.size() - at_ >= bytes) {
            at_ += bytes;
            return std::string_view(piece_).substr(at_ - bytes, bytes);
        }
        whole_.clear();
        while (whole_.size() < bytes) {
            if (at_ == piece_.size())
                refill();
            const std::size_t n = std::min(bytes - whole_.size(), piece_.size() - at_);
            whole_.append(piece_, at_, n);
            at_ += n;
        }
        return whole_;
    }

    void refill()
    {
        piece_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kReadPiece, left_)));
        file_.read(piece_.data(), piece_.size());
        left_ -= piece_.size();
        at_ = 0;
    }

    ScratchFile& file_;
    std::uint64_t left_;
    std::string piece_;
    std::size_t at_ = 0;
    std::string whole_;
};

Kind kindOf(std::string_view entry) { return static_cast<Kind>(static_cast<unsigned char>(entry[0])); }

} // namespace

FindingSpool::FindingSpool() = default;
FindingSpool::~FindingSpool() = default;

// The entry is put together in `entry_`, then its size and it are added.
void FindingSpool::add(const Finding& finding)
{
    entry_.clear();
    entry_.push_back(static_cast<char>(finding.kind));
    Encoder out(entry_);
    out.record(finding.record);
    out.text(finding.source);
    out.text(finding.target);
    out.number(finding.count);
    out.number(finding.others.size());
    for (const RecordRef& other : finding.others)
        out.record(other);
    out.number(finding.fields.size());
    for (const FieldValue& field : finding.fields) {
        out.text(field.name);
        out.number(field.column);
        out.number(field.width);
        out.text(field.value);
    }
    out.record(finding.last);
    putNumber(pending_, entry_.size());
    pending_ += entry_;
    if (pending_.size() >= kSpillAt)
        spill();
}

void FindingSpool::spill()
{
    if (!file_)
        file_ = std::make_unique<ScratchFile>();
    file_->write(pending_.data(), pending_.size());
    inFile_ += pending_.size();
    pending_.clear();
}

void FindingSpool::replay(const std::function<void(const Finding&)>& take, std::optional<Kind> only)
{
    const auto handOver = [&](std::string_view entry) {
        if (!only || kindOf(entry) == *only)
            take(decoded(entry));
    };
    if (file_) {
        FileEntries entries(*file_, inFile_);
        for (std::string_view entry; entries.next(entry);)
            handOver(entry);
    }
    for (Decoder entries(pending_); !entries.atEnd();)
        handOver(entries.text());
}

const Finding& FindingSpool::decoded(std::string_view entry)
{
    Decoder in(entry.substr(1));
    finding_ = {.kind = kindOf(entry), .record = in.record(), .source = in.text(), .target = in.text()};
    finding_.count = in.number();
    others_.resize(static_cast<std::size_t>(in.number()));
    for (RecordRef& other : others_)
        other = in.record();
    fields_.resize(static_cast<std::size_t>(in.number()));
    for (FieldValue& field : fields_) {
        field.name = in.text();
        field.column = static_cast<std::uint32_t>(in.number());
        field.width = static_cast<std::uint32_t>(in.number());
        field.value = in.text();
    }
    finding_.last = in.record();
    finding_.others = others_;
    finding_.fields = fields_;
    return finding_;
}

void FindingSpool::clear()
{
    pending_.clear();
    file_.reset();
    inFile_ = 0;
}

} // namespace report
