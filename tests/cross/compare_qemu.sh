#!/usr/bin/env bash
# The same autoplayed, scripted session on the desktop program and on the aarch64 build under
# qemu-aarch64 (user mode, the target's libraries from the build's sysroot): the two must print
# the same bytes. Exits 77 (skipped) where qemu-aarch64 is not installed.
#   compare_qemu.sh NATIVE_PROGRAM AARCH64_BUILD_DIR SCRIPT
set -euo pipefail
build=$(realpath "$2")
program=$build/railstop
if ! command -v qemu-aarch64 >/dev/null; then
    echo "qemu-aarch64 is not installed (Debian: qemu-user): the aarch64 build is not compared"
    exit 77
fi
if [[ ! -x $program ]]; then
    echo "no aarch64 program at $program: build it with scripts/cross" >&2
    exit 1
fi
sysroot=$(sed -n 's/^RAILSTOP_TARGET_SYSROOT:PATH=//p' "$build/CMakeCache.txt")
if [[ ! -d $sysroot ]]; then
    echo "the aarch64 build's sysroot '$sysroot' is not there (Debian: g++-aarch64-linux-gnu)" >&2
    exit 1
fi
exec bash "$(dirname "$0")/../compare_session.sh" aarch64 "$1" "$3" \
    qemu-aarch64 -L "$sysroot" "$program"
