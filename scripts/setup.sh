#!/usr/bin/env bash
# Installs every Debian package the build and the tests need that a fresh
# machine may lack.  Safe to run again: installed packages are skipped.
set -euo pipefail
packages=(g++ clang cmake ninja-build make libgtest-dev libncurses-dev libvterm-dev tmux screen
          xterm xvfb xdotool
          attr dosfstools mtools locales libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
