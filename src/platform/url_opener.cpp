// Hands web addresses to the desktop's opener in a process of its own.
#include "platform/url_opener.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/log.h"

namespace rs {

namespace {

#ifdef __EMSCRIPTEN__
// In a browser the page opens it in a tab of its own, the game's tab staying where it is.
EM_JS(void, openInNewTab, (const char* url),
      { window.open(UTF8ToString(url), "_blank", "noopener"); });

int launchDetached(const std::string& url) {
    openInNewTab(url.c_str());
    return 0;
}
#else
// The opener's child is started from a child that exits at once, so it never lingers as a zombie
// of the game. A close-on-exec pipe tells the game whether exec went through: it closes
// unread when it did, and carries errno when it did not.
int launchDetached(const std::string& url) {
    std::array<int, 2> report{};
    if (pipe2(report.data(), O_CLOEXEC) != 0) return errno;
    std::string program = "xdg-open";
    std::array<char*, 3> arguments{program.data(), const_cast<char*>(url.c_str()), nullptr};

    pid_t middle = fork();
    if (middle < 0) {
        int error = errno;
        close(report[0]);
        close(report[1]);
        return error;
    }
    if (middle == 0) {
        close(report[0]);
        pid_t opener = fork();
        if (opener == 0) {
            execvp(arguments[0], arguments.data());
            int error = errno;
            ssize_t written = write(report[1], &error, sizeof error);
            (void)written;
            _exit(127);
        }
        if (opener < 0) {
            int error = errno;
            ssize_t written = write(report[1], &error, sizeof error);
            (void)written;
        }
        _exit(0);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    do {
        got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}
#endif

}  // namespace

bool openUrl(const std::string& url, Log& log, bool headless) {
    if (!std::string_view(url).starts_with("https://")) {
        log.warning("Refused to open \"" + url + "\": only https addresses are opened");
        return false;
    }
    if (headless) {
        log.info("Open URL: " + url);
        return true;
    }
    if (int error = launchDetached(url); error != 0) {
        log.warning("Could not start xdg-open for " + url + ": " + std::strerror(error));
        return false;
    }
    log.info("Opened " + url);
    return true;
}

}  // namespace rs
