// Scratch folders, small file helpers and small inputs for tests that touch
// the disk.
//
// Paths are held as UTF-8, as the programs hold them, and become
// std::filesystem paths only at the edge: with mingw-w64, path(std::string)
// and path::string() go through the ANSI code page, which may lack the Polish
// letters of a name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

std::filesystem::path pathOf(const std::string& utf8);
std::string utf8Of(const std::filesystem::path& path);

// A fresh folder under the system's temporary folder, removed with its
// content when the object goes.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path of `name` in the folder, UTF-8.
    std::string file(const std::string& name) const { return utf8Of(path_ / pathOf(name)); }
    // Names of the entries in the folder, UTF-8, sorted.
    std::vector<std::string> entries() const;

private:
    std::filesystem::path path_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
bool fileExists(const std::string& path);
void removeFile(const std::string& path);

// One 34-byte ORVA-R4 PLU record, built field by field; what is not set is
// zero. Bytes 23 to 25 each pack several settings and are set whole; bytes
// 30 to 33 reach no column of the table.
class PluRecord {
public:
    PluRecord() = default;
    // A record that starts out as these 34 bytes.
    explicit PluRecord(std::string bytes);

    PluRecord& number(unsigned value);
    // Seven bytes of packed decimal digits, two a byte.
    PluRecord& barcode(std::array<std::uint8_t, 7> packed);
    // Up to 14 bytes from byte 9, the rest of the field left as it was.
    PluRecord& name(std::string_view bytes);
    PluRecord& byte23(unsigned value) { return set(23, value); }
    PluRecord& byte24(unsigned value) { return set(24, value); }
    PluRecord& byte25(unsigned value) { return set(25, value); }
    // In hundredths, two's complement, low byte first.
    PluRecord& price(std::int32_t value);
    PluRecord& bytes30to33(std::string_view four);

    const std::string& bytes() const { return bytes_; }

private:
    PluRecord& set(std::size_t offset, unsigned value);

    std::string bytes_ = std::string(34, '\0');
};

// The record with the given number and name, every other byte zero.
std::string pluRecord(unsigned number, std::string_view name = {});
