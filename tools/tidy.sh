#!/usr/bin/env bash
# Runs clang-tidy with the project's checks (.clang-tidy, and tests/.clang-tidy for the tests) over the whole tree,
# with the compile commands of a build. Clang does not know GCC's -fno-gnu-unique, which the modules are built with,
# so it reads a copy of the commands without it.
#     tools/tidy.sh BUILD_DIR [JOBS]
set -euo pipefail
build=${1:?usage: tools/tidy.sh BUILD_DIR [JOBS]}
jobs=${2:-2}
root=$(cd "$(dirname "$0")/.." && pwd)
commands=$build/tidy
mkdir -p "$commands"
sed 's/ -fno-gnu-unique//g' "$build/compile_commands.json" >"$commands/compile_commands.json"
run-clang-tidy -p "$commands" -j "$jobs" -quiet "$root/(src|companions|launcher|platform|tools|tests|bench)/"
