#!/usr/bin/env bash
# Shows that scripts/check_layers.sh passes on the tree as it is and fails
# when a test or a subsystem includes a header above it (on a scratch copy).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$root/scripts/check_layers.sh" "$root" >/dev/null
for case in "tests/platform:app/settings.h" "filewin:fileops/paths.h" "ui:core/quit.h"; do
  folder=${case%%:*} header=${case#*:}
  rm -rf "$scratch/tree" && mkdir -p "$scratch/tree"
  cp -r "$root/docs" "$scratch/tree/"
  mkdir -p "$scratch/tree/$folder"
  printf '#include "%s"\n' "$header" >"$scratch/tree/$folder/bad.cc"
  if "$root/scripts/check_layers.sh" "$scratch/tree" >/dev/null; then
    echo "check_layers: $folder/ including $header was not caught" >&2
    exit 1
  fi
done
echo "layers: includes point down; 3 bad includes caught"
