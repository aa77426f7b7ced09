/*
 * Gives tests a folder of their own, whole-file reading and writing, and records built byte by
 * byte. File names are UTF-8 strings that pathOf and utf8Of convert at the edge of the file
 * system. ScratchFolder owns its folder from constructor to destructor, and PluRecord's setters
 * overwrite bytes in place and return the record, so that calls chain.
 */
#include "test_files.h"

#include "byte_values.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <utility>

namespace fs = std::filesystem;

// Built from char8_t so that the bytes are read as UTF-8; Windows would take plain char in its own
// code page.
fs::path pathOf(const std::string& utf8) { return {std::u8string(utf8.begin(), utf8.end())}; }

std::string utf8Of(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

ScratchFolder::ScratchFolder()
{
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        path_ = fs::temp_directory_path() / ("converters-test-" + std::to_string(random()));
        // False means the name is taken: another is tried, so that no folder is shared.
        if (fs::create_directory(path_))
            return;
    }
    throw std::runtime_error("no scratch folder");
}

ScratchFolder::~ScratchFolder()
{
    // Errors are collected here because a destructor must not throw.
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
#ifdef _WIN32
    // A read-only file cannot be deleted on Windows.
    for (auto entry = fs::recursive_directory_iterator(path_, ignored);
         entry != fs::recursive_directory_iterator(); entry.increment(ignored)) {
        // Changing permissions follows a link and could reach a file outside the folder.
        if (!entry->is_symlink(ignored))
            fs::permissions(entry->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
    }
#endif
    fs::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::entries() const
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_))
        names.push_back(utf8Of(entry.path().filename()));
    // The order of directory iteration is unspecified.
    std::sort(names.begin(), names.end());
    return names;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(pathOf(path), std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(pathOf(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

bool fileExists(const std::string& path) { return fs::exists(pathOf(path)); }

void removeFile(const std::string& path) { fs::remove(pathOf(path)); }

PluRecord::PluRecord(std::string bytes)
    : bytes_(std::move(bytes))
{
}

// Low byte first: 300 is stored as 0x2C, 0x01.
PluRecord& PluRecord::number(unsigned value) { return set(0, value & 0xFF).set(1, value >> 8); }

PluRecord& PluRecord::barcode(std::array<std::uint8_t, 7> packed)
{
    bytes_.replace(2, packed.size(), asChars(packed));
    return *this;
}

PluRecord& PluRecord::name(std::string_view bytes)
{
    // Overwrites without changing the length; more than 17 bytes would run into the price at 26.
    bytes_.replace(9, bytes.size(), bytes);
    return *this;
}

PluRecord& PluRecord::price(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i)
        set(26 + i, (bits >> (8 * i)) & 0xFF);
    return *this;
}

PluRecord& PluRecord::bytes30to33(std::string_view four)
{
    // Needs exactly four bytes, or the record's length changes.
    bytes_.replace(30, 4, four);
    return *this;
}

PluRecord& PluRecord::set(std::size_t offset, unsigned value)
{
    bytes_[offset] = static_cast<char>(value);
    return *this;
}

std::string pluRecord(unsigned number, std::string_view name)
{
    return PluRecord().number(number).name(name).bytes();
}
