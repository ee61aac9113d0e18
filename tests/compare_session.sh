#!/usr/bin/env bash
# The same autoplayed, scripted session on the desktop program and on another build of the game:
# the two must print the same bytes.
#   compare_session.sh NAME NATIVE_PROGRAM SCRIPT COMMAND...
# COMMAND (absolute paths) runs the other build; the session's arguments are put after it.
set -euo pipefail
name=$1 native=$(realpath "$2") script=$(realpath "$3")
shift 3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/native" "$dir/$name" "$dir/config"
# The same session: seed, date, frame rate, a fresh save at the same relative path, no
# services.conf.
args=(--headless --seed 7 --fps 60 --autoplay-miss 5 --date 2026-12-01T10:00 --store settings.db --script "$script")
export XDG_CONFIG_HOME=$dir/config
(cd "$dir/native" && "$native" "${args[@]}") >"$dir/native.txt"
(cd "$dir/$name" && "$@" "${args[@]}") >"$dir/$name.txt"
lines=$(wc -l <"$dir/native.txt")
if ((lines < 20)); then
    echo "the native session printed only $lines lines:" >&2
    cat "$dir/native.txt" >&2
    exit 1
fi
if ! diff -u "$dir/native.txt" "$dir/$name.txt" >"$dir/diff.txt"; then
    echo "the $name build printed something else than the native one:" >&2
    head -n 40 "$dir/diff.txt" >&2
    exit 1
fi
echo "the native and the $name build printed the same $lines lines"
