#!/usr/bin/env bash
# Sets up, builds and runs the file manager: scripts/run.sh [fm options...]
# Builds only what it runs, the program and its help file, in build/ (or
# in FM_BUILD_DIR).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dir=${FM_BUILD_DIR:-$here/build}
"$here/scripts/setup.sh"
FM_TARGETS=fm "$here/scripts/build.sh" "$dir"
exec "$dir/fm" "$@"
