/*
 * Maps the roles a test scenario speaks of to files in one folder, and turns placeholders in
 * expected texts into what those files give. The folder is either a scratch one, filled on
 * construction, or one the caller names, where nothing is written. Path lookup underlies the rest:
 * expanding a text resolves each role through it, and so do the error messages built for
 * placeholders.
 */
#include "scenario_files.h"

#include "io_error.h"

#include <algorithm>
#include <cerrno>
#include <sstream>
#include <stdexcept>

// Members initialise in declaration order, so scratch_ must be declared before folder_, which
// reads its path.
ScenarioFiles::ScenarioFiles(FileCast cast)
    : scratch_(std::make_unique<ScratchFolder>())
    , cast_(std::move(cast))
    , folder_(scratch_->path())
{
    // A role without content gets a path but no file.
    for (const auto& [role, file] : cast_)
        if (file.content)
            writeFile(path(role), *file.content);
}

ScenarioFiles::ScenarioFiles(FileCast cast, const std::string& folder)
    : cast_(std::move(cast))
    , folder_(pathOf(folder))
{
}

std::string ScenarioFiles::path(const std::string& role) const
{
    const auto found = cast_.find(role);
    if (found == cast_.end())
        throw std::invalid_argument("no file for the role \"" + role + "\"");
    return utf8Of(folder_ / pathOf(found->second.fileName));
}

std::vector<std::string> ScenarioFiles::existing() const
{
    std::vector<std::string> found;
    // A file outside the cast is listed by its own name, so unexpected output shows up too.
    // Directory order is unspecified, hence the sort.
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
        const std::string name = utf8Of(entry.path().filename());
        const auto role = std::find_if(cast_.begin(), cast_.end(),
                                       [&](const auto& cast) { return cast.second.fileName == name; });
        found.push_back(role == cast_.end() ? name : role->first);
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::string ScenarioFiles::expand(std::string text) const
{
    for (std::size_t start = 0; (start = text.find('{', start)) != std::string::npos;) {
        const std::size_t end = text.find('}', start);
        const std::string inner = text.substr(start + 1, end - start - 1);
        const std::string entry = inner.starts_with("error:") ? errorEntry(inner) : path(inner);
        text.replace(start, end - start + 1, entry);
        // Continues after the inserted text, so braces within a path are not expanded again.
        start += entry.size();
    }
    return text;
}

std::vector<std::string> ScenarioFiles::expand(std::vector<std::string> texts) const
{
    for (std::string& text : texts)
        text = expand(text);
    return texts;
}

std::string ScenarioFiles::errorEntry(const std::string& placeholder) const
{
    // "error:open:ENOENT:input" gives operation "open", number "ENOENT" and role "input"; any
    // other number means access denied, any other operation Create.
    std::istringstream parts(placeholder);
    std::string error, operation, number, role;
    std::getline(parts, error, ':');
    std::getline(parts, operation, ':');
    std::getline(parts, number, ':');
    std::getline(parts, role, ':');
    // ENOENT is also Windows' "file not found" (2); access denied differs.
    const int errorNumber = number == "ENOENT" ? ENOENT : accessDeniedErrorNumber();
    const FileOperation kind = operation == "open" ? FileOperation::Open : FileOperation::Create;
    return "błąd: " + std::string(IoError(errorNumber, kind, path(role)).what());
}
