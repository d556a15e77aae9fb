#!/bin/bash
# Set up, build and start the program from the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh
exec ./build/Feebook
