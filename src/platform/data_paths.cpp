// Where the game keeps its files.
#include "platform/data_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace rs {

namespace {

// Works out the per-user directories from an environment lookup and a home lookup, both passed in
// so that callers can replace them. The public functions hand their variable and fallback to
// xdgDirectory(), which asks homeDirectory() only when the variable gives no absolute path. An
// empty string means "no answer" at each level and is passed up unchanged. Nothing here creates a
// directory or keeps state.
constexpr const char* kAppDirectory = "railstop";

// An absolute path with its trailing slashes removed ("/" stays "/"), or "" when `value` is unset,
// empty or relative.
std::string absoluteOrEmpty(const char* value) {
    if (value == nullptr || value[0] != '/') return {};
    std::string path(value);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string join(const std::string& base, const char* name) {
    // The root already ends in a slash: "/" and ".config" give "/.config", not "//.config".
    return base == "/" ? base + name : base + "/" + name;
}

std::string homeDirectory(const EnvLookup& env, const HomeLookup& passwdHome) {
    std::string home = absoluteOrEmpty(env("HOME"));
    if (!home.empty()) return home;
    // An empty std::function would throw when called, so a caller may pass one to rule out the
    // passwd lookup.
    if (!passwdHome) return {};
    std::string fromPasswd = passwdHome();
    return absoluteOrEmpty(fromPasswd.c_str());
}

// XDG rule: $VARIABLE when absolute, else HOME/fallback; then the game's own directory inside.
std::string xdgDirectory(const EnvLookup& env, const HomeLookup& passwdHome, const char* variable,
                         const char* fallback) {
    std::string base = absoluteOrEmpty(env(variable));
    if (base.empty()) {
        std::string home = homeDirectory(env, passwdHome);
        if (home.empty()) return {};
        base = join(home, fallback);
    }
    return join(base, kAppDirectory);
}

}  // namespace

const char* systemGetenv(const char* name) {
    return std::getenv(name);
}

std::string passwdHomeDirectory() {
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no size; 4096 is then only a first try.
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 4096);
    for (;;) {
        passwd entry{};
        passwd* result = nullptr;
        int rc = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result);
        // ERANGE means the entry did not fit. From 4096 the buffer doubles at most eight times, to
        // 1 MiB; if that is still too small, the result is "".
        if (rc == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        // A user without an entry shows as rc 0 with a null result, so both need testing.
        if (rc != 0 || result == nullptr || result->pw_dir == nullptr) return {};
        // pw_dir points into `buffer`; the returned string copies it before the buffer goes.
        return result->pw_dir;
    }
}

std::string dataDirectory(const EnvLookup& env, const HomeLookup& passwdHome) {
    return xdgDirectory(env, passwdHome, "XDG_DATA_HOME", ".local/share");
}

std::string configDirectory(const EnvLookup& env, const HomeLookup& passwdHome) {
    return xdgDirectory(env, passwdHome, "XDG_CONFIG_HOME", ".config");
}

std::string defaultStorePath(const EnvLookup& env, const HomeLookup& passwdHome) {
    std::string directory = dataDirectory(env, passwdHome);
    // Without this test a missing home would turn into "/settings.db" at the root.
    return directory.empty() ? std::string() : directory + "/settings.db";
}

std::string dataDirectory() {
    return dataDirectory(systemGetenv);
}
std::string configDirectory() {
    return configDirectory(systemGetenv);
}
std::string defaultStorePath() {
    return defaultStorePath(systemGetenv);
}

}  // namespace rs
