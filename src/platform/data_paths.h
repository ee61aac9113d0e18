// Where the game keeps its files: the XDG base directories of the user running it.
#pragma once

#include <functional>
#include <string>

namespace rs {

// Looks up an environment variable: returns nullptr when it is unset (the shape of std::getenv).
using EnvLookup = std::function<const char*(const char*)>;
// Returns the home directory from the user database (passwd), or "" when there is none.
using HomeLookup = std::function<std::string()>;

// The real lookups: std::getenv, and getpwuid_r for the current user.
const char* systemGetenv(const char* name);
std::string passwdHomeDirectory();

// $XDG_DATA_HOME/railstop when XDG_DATA_HOME is set to an absolute path; otherwise
// HOME/.local/share/railstop, where HOME is $HOME when that is absolute, else the passwd entry's
// home directory. An empty or relative value counts as unset. Returns "" only when no absolute home
// directory can be found at all. Never depends on the build or the working directory.
std::string dataDirectory();
std::string dataDirectory(const EnvLookup& env, const HomeLookup& passwdHome = passwdHomeDirectory);

// The same rules with XDG_CONFIG_HOME and HOME/.config.
std::string configDirectory();
std::string configDirectory(const EnvLookup& env,
                            const HomeLookup& passwdHome = passwdHomeDirectory);

// dataDirectory() + "/settings.db", or "" when dataDirectory() is "".
std::string defaultStorePath();
std::string defaultStorePath(const EnvLookup& env,
                             const HomeLookup& passwdHome = passwdHomeDirectory);

}  // namespace rs
