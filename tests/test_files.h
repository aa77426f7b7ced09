// Scratch folders, small file helpers and small inputs for tests that touch
// the disk.
//
// Paths are held as UTF-8, as the programs hold them, and become
// std::filesystem paths only at the edge: with mingw-w64, path(std::string)
// and path::string() go through the ANSI code page, which may lack the Polish
// letters of a name.
#pragma once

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

// One 34-byte ORVA-R4 PLU record with the given number and name; every other
// byte is zero.
std::string pluRecord(unsigned number, std::string_view name = {});
