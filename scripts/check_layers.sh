#!/usr/bin/env bash
# Checks that every include of the program's own headers points down the
# layers drawn in docs/architecture.md: a file in folder F (or in tests/F)
# may include F itself and the folders the table lets F include.  Tests may
# also include the shared test support (support/, tests/...).  Prints each
# offending include and exits 1 when there is one.
#   scripts/check_layers.sh [ROOT]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
table="$root/docs/architecture.md"

# The rows of the table: "| `folder/` | holds | `a/`, `b/` |".
declare -A allowed
folders=()
while IFS='|' read -r _ folder _ may _; do
  folder=$(tr -d ' `/' <<<"$folder")
  [[ $folder =~ ^[a-z]+$ ]] || continue
  folders+=("$folder")
  allowed[$folder]=" $(tr -d '`/,' <<<"$may" | tr -s ' ') "
done < <(grep -E '^\| `[a-z]+/` \|' "$table")
((${#folders[@]})) || { echo "check_layers: no layer table in $table" >&2; exit 1; }

known=" ${folders[*]} "
status=0
for folder in "${folders[@]}"; do
  for dir in "$root/$folder" "$root/tests/$folder"; do
    [ -d "$dir" ] || continue
    while IFS= read -r file; do
      while IFS=: read -r line target; do
        top=${target%%/*}
        [[ $known == *" $top "* ]] || continue
        [[ $top == "$folder" || ${allowed[$folder]} == *" $top "* ]] && continue
        echo "${file#"$root"/}:$line: includes $target, above $folder/ in docs/architecture.md"
        status=1
      done < <(grep -noE '^#include "[a-z_]+/[a-z_0-9/]+\.h"' "$file" | sed -E 's/^([0-9]+):#include "(.*)"/\1:\2/')
    done < <(find "$dir" -name '*.h' -o -name '*.cc')
  done
done
# Nothing outside core/ includes core/ (but the test support, whose one
# reset covers every record, and the fuzz targets of what core/ reads).
while IFS= read -r hit; do
  case $hit in core/*|tests/core/*|tests/support/*|fuzz/*) continue ;; esac
  echo "$hit: includes core/, which only the program's top may hold"
  status=1
done < <(cd "$root" && grep -rnE '^#include "core/' --include='*.h' --include='*.cc' . | sed 's|^\./||' | grep -v '^\(core\|tests/core\|tests/support\|fuzz\)/' || true)
exit $status
