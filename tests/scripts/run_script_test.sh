#!/usr/bin/env bash
# scripts/run.sh builds only what it runs, the program and its help file,
# and then runs the program with the arguments it was given.
#
# It runs here on a build directory of its own (FM_BUILD_DIR) with cmake
# wrapped: configuring is the real cmake; building is replaced by the list
# of every command ninja would run for the targets asked for (nothing is
# compiled), and a stand-in program that tells how it was started.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
real_cmake=$(command -v cmake)
mkdir "$work/bin"
cat >"$work/bin/cmake" <<EOF
#!/usr/bin/env bash
set -euo pipefail
[ "\$1" = --build ] || exec "$real_cmake" "\$@"
dir=\$2
shift 2
targets=()
while [ \$# -gt 0 ]; do
  case \$1 in
    --target) targets+=("\$2"); shift 2 ;;
    *) shift ;;
  esac
done
[ \${#targets[@]} -gt 0 ] || targets=(all)
ninja -C "\$dir" -t commands "\${targets[@]}" >"\$dir/plan.txt"
printf '#!/bin/sh\necho "fm ran with: \$*"\n' >"\$dir/fm"
chmod +x "\$dir/fm"
EOF
chmod +x "$work/bin/cmake"

out=$(PATH="$work/bin:$PATH" FM_BUILD_DIR="$work/build" "$repo/scripts/run.sh" /T "two words")
fail=0
check() {  # description, then a command that must succeed
  local what=$1
  shift
  if ! "$@"; then
    echo "FAIL: $what"
    fail=1
  fi
}
plan="$work/build/plan.txt"
check "the program is run with the arguments (got: $out)" [ "$out" = "fm ran with: /T two words" ]
check "the program is built" grep -q -- "-o fm " "$plan"
check "the help file is built" grep -q "make_help_file -o .*fm.hlp" "$plan"
for other in fm_tests fm_e2e draw_bench copy_bench; do
  check "$other is not built" bash -c "! grep -q -- '-o $other ' '$plan'"
done
[ $fail = 0 ] && echo "run.sh builds fm and its help file only ($(wc -l <"$plan") commands)"
exit $fail
