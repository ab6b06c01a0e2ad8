#!/usr/bin/env bash
# Sets up, builds and runs the file manager: scripts/run.sh [fm options...]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh" build
exec "$here/build/fm" "$@"
