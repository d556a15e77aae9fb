#!/bin/bash
# Set up, build and start the program from the build folder. Only the program is built here; the
# tests and benchmarks are built by tools/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "== Feebook: checking the Debian packages it needs (installs what is missing)"
bash tools/setup.sh
echo "== Feebook: building the program in build/ (the first build takes a few minutes)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target Feebook
echo "== Feebook: starting build/Feebook"
exec ./build/Feebook
