#!/usr/bin/env bash
# The same autoplayed, scripted session on the desktop program and on its WebAssembly build under
# Node: the two must print the same bytes.
#   compare_wasm.sh NATIVE_PROGRAM WASM_PROGRAM_JS SCRIPT
set -euo pipefail
native=$(realpath "$1") wasm=$(realpath "$2") script=$(realpath "$3")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/native" "$dir/wasm" "$dir/config"
# The same session: seed, date, frame rate, a fresh save at the same relative path, no
# services.conf.
args=(--headless --seed 7 --fps 60 --autoplay-miss 5 --date 2026-12-01T10:00 --store settings.db --script "$script")
(cd "$dir/native" && XDG_CONFIG_HOME=$dir/config "$native" "${args[@]}") >"$dir/native.txt"
# Node 20 needs --no-experimental-fetch to run emscripten 3.1.6's output.
(cd "$dir/wasm" && node --no-experimental-fetch "$wasm" "${args[@]}") >"$dir/wasm.txt"
lines=$(wc -l <"$dir/native.txt")
if ((lines < 20)); then
    echo "the native session printed only $lines lines:" >&2
    cat "$dir/native.txt" >&2
    exit 1
fi
if ! diff -u "$dir/native.txt" "$dir/wasm.txt" >"$dir/diff.txt"; then
    echo "the wasm build printed something else than the native one:" >&2
    head -n 40 "$dir/diff.txt" >&2
    exit 1
fi
echo "the native and the wasm build printed the same $lines lines"
