// The game's read-only run-time files, found in a build tree, an installed prefix or the system.
#include "platform/data_files.h"

#include <filesystem>
#include <system_error>

namespace rs {

namespace {

namespace fs = std::filesystem;

// Fixes an ordered list of directories once, then answers each lookup by testing them in turn. The
// environment and the program's path are read while standard() builds the list; find() only walks
// it, so a later change of the environment does not affect an existing object. Failures come back
// as values: an empty path with a message, or an empty string for an unknown program.
bool isAbsolute(const char* value) {
    return value != nullptr && value[0] == '/';
}

// Entries of a colon-separated list that are absolute paths; XDG says relative ones are ignored.
std::vector<std::string> absoluteEntries(std::string_view list) {
    std::vector<std::string> out;
    while (!list.empty()) {
        size_t colon = list.find(':');
        std::string_view entry = list.substr(0, colon);
        if (entry.starts_with('/')) out.emplace_back(entry);
        // At the last entry `colon` is npos, and npos + 1 wraps to 0: without this test the same
        // list would come back and the loop would never end.
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    return out;
}

}  // namespace

DataFiles::DataFiles(std::vector<std::string> directories) : directories_(std::move(directories)) {}

DataFiles DataFiles::standard(const EnvLookup& env, const std::string& program) {
    std::vector<std::string> directories;
    if (const char* own = env("RAILSTOP_DATA_DIR"); isAbsolute(own)) directories.emplace_back(own);
    if (!program.empty()) {
        fs::path beside = fs::path(program).parent_path();
        // For /opt/g/bin/railstop these two are /opt/g/bin/data and /opt/g/share/railstop.
        directories.push_back((beside / "data").string());
        directories.push_back((beside.parent_path() / "share" / "railstop").string());
    }
    const char* system = env("XDG_DATA_DIRS");
    // Set but empty counts as unset. A list of relative entries only adds nothing, and the
    // defaults do not step in.
    std::string_view list = system && system[0] ? system : "/usr/local/share:/usr/share";
    for (const std::string& base : absoluteEntries(list))
        directories.push_back((fs::path(base) / "railstop").string());
    return DataFiles(std::move(directories));
}

DataFiles DataFiles::standard() {
    return standard(systemGetenv, runningProgramPath());
}

FoundFile DataFiles::find(std::string_view name) const {
    std::string tried;
    for (const std::string& directory : directories_) {
        fs::path candidate = fs::path(directory) / name;
        std::error_code error;
        // With an error code instead of exceptions, a missing or unreadable directory just counts
        // as a miss and the search goes on.
        if (fs::is_regular_file(candidate, error)) return {candidate.string(), ""};
        tried += (tried.empty() ? "" : ", ") + directory;
    }
    return {"", "cannot find the data file " + std::string(name) + "; looked in " +
                    (tried.empty() ? std::string("no directory") : tried) +
                    " (RAILSTOP_DATA_DIR names another place to look)"};
}

std::string runningProgramPath() {
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.string();
}

}  // namespace rs
