// The game's read-only run-time files (its font, ...): one lookup for a build tree and an install.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/data_paths.h"

namespace rs {

struct FoundFile {
    std::string path;   // "" when not found
    std::string error;  // "" when found; else names the file and every directory tried
};

class DataFiles {
public:
    // Looks in `directories`, first to last.
    explicit DataFiles(std::vector<std::string> directories);

    // The usual places, in this order: $RAILSTOP_DATA_DIR when it is an absolute path; the `data`
    // directory beside the program (a build tree); `../share/railstop` from the program (the prefix
    // it is installed in); then `railstop` in each absolute entry of $XDG_DATA_DIRS (by default
    // /usr/local/share and /usr/share). `program` is the running program's path ("" when unknown).
    static DataFiles standard(const EnvLookup& env, const std::string& program);
    // The same for this process: the environment and /proc/self/exe.
    static DataFiles standard();

    // `name` is relative ("fonts/DejaVuSans-Bold.ttf"); found in the first directory holding a
    // regular file (or a link to one) of that name.
    FoundFile find(std::string_view name) const;
    const std::vector<std::string>& directories() const { return directories_; }

private:
    std::vector<std::string> directories_;
};

// The path of the running program, or "" when the system does not say.
std::string runningProgramPath();

}  // namespace rs
