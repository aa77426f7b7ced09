// The files a window scenario works with, by short role names ("good",
// "missing", "out"): each role's file name in the scenario's folder, and the
// content of those that exist before the scenario starts. Expected texts
// name them by role, so that a table of cases reads without paths.
#pragma once

#include "test_files.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct FileRole {
    std::string fileName;
    std::optional<std::string> content; // present: created before the scenario
};
using FileCast = std::map<std::string, FileRole>;

class ScenarioFiles {
public:
    // A fresh scratch folder with the cast's inputs in it, removed with this
    // object.
    explicit ScenarioFiles(FileCast cast);
    // The cast in `folder` (UTF-8), which holds what a scenario made there
    // already: a child process plays in its parent's folder.
    ScenarioFiles(FileCast cast, const std::string& folder);

    const std::filesystem::path& folder() const { return folder_; }
    // Full path, UTF-8. Throws std::invalid_argument for a role not in the cast.
    std::string path(const std::string& role) const;
    // Roles whose files exist, sorted; a file of no role is listed by its name.
    std::vector<std::string> existing() const;

    // "{role}" becomes the role's path; "{error:open|create:ENOENT|EACCES:role}"
    // the error box entry for that failure on the role's file.
    std::string expand(std::string text) const;
    std::vector<std::string> expand(std::vector<std::string> texts) const;

private:
    std::string errorEntry(const std::string& placeholder) const;

    std::unique_ptr<ScratchFolder> scratch_; // none when the folder is someone else's
    FileCast cast_;
    std::filesystem::path folder_;
};
