# Installs the Debian packages that building, playing and testing railstop need (sourced, not run).

RAILSTOP_PACKAGES=(
    cmake ninja-build g++ pkg-config
    libsdl2-dev libsdl2-ttf-dev libsqlite3-dev libpng-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-dejavu-core
    help2man desktop-file-utils appstream dpkg-dev file
)

# Prints, one a line, those of the given packages that are not fully installed.
railstop_missing_packages() {
    local package status
    for package in "$@"; do
        # Unknown packages make dpkg-query fail: they are missing too.
        status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
        if [[ $status != "install ok installed"* ]]; then
            printf '%s\n' "$package"
        fi
    done
}

# Runs a command as root: directly when we are root, else through sudo.
railstop_as_root() {
    if [[ $(id -u) -eq 0 ]]; then
        "$@"
    elif command -v sudo >/dev/null; then
        sudo "$@"
    else
        echo "railstop: need root to run '$*', and sudo is not installed" >&2
        return 1
    fi
}

# Installs whatever is missing; touches neither apt nor sudo when nothing is.
railstop_install_deps() {
    if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
        echo "railstop: not a Debian system; install these yourself: ${RAILSTOP_PACKAGES[*]}" >&2
        return 0
    fi
    local missing
    mapfile -t missing < <(railstop_missing_packages "${RAILSTOP_PACKAGES[@]}")
    if ((${#missing[@]} == 0)); then
        return 0
    fi
    echo "railstop: installing ${missing[*]}"
    # A package that cannot be had stops the caller here, saying which: nothing after it would
    # test what it is there for.
    if ! {
        railstop_as_root env DEBIAN_FRONTEND=noninteractive apt-get update &&
            railstop_as_root env DEBIAN_FRONTEND=noninteractive \
                apt-get install -y --no-install-recommends "${missing[@]}"
    }; then
        echo "railstop: FAILED to install ${missing[*]} (see apt-get's messages above)" >&2
        return 1
    fi
}
