#!/usr/bin/env bash
# The same autoplayed, scripted session on the desktop program and on its WebAssembly build under
# Node: the two must print the same bytes.
#   compare_wasm.sh NATIVE_PROGRAM WASM_PROGRAM_JS SCRIPT
set -euo pipefail
wasm=$(realpath "$2")
# Node 20 needs --no-experimental-fetch to run emscripten 3.1.6's output.
exec bash "$(dirname "$0")/../compare_session.sh" wasm "$1" "$3" node --no-experimental-fetch "$wasm"
