#!/usr/bin/env bash
# Installs what building and testing need on Debian 12, where it is missing.
set -euo pipefail
# g++-multilib, nasm and dosbox build and test the DOS programs (cmake/dos.cmake);
# libutf8proc-dev gives the widths and categories of UTF-8 characters; git
# and man-db run the pager tests (git log, a manual page through MANPAGER);
# libre2-dev is the regular expression engine of the search from here;
# zlib1g-dev, libbz2-dev, liblzma-dev, libzstd-dev and liblz4-dev decode
# compressed files, and gzip, bzip2, xz-utils, zstd and lz4 make the tests'
# compressed samples;
# strace shows the file tests that a replaced file is flushed before its rename;
# clang-format keeps the tree in one style (ctest Style.ClangFormatClean).
# bochs (its BIOS and VGA BIOS images, its text display), mtools and dosfstools
# run the DOS programs on a strict PC, from floppy images (tests/dos/bochs/).
packages=(cmake make g++ libgtest-dev libgmock-dev libbenchmark-dev tmux python3 groff-base
          clang libclang-rt-14-dev libfuzzer-14-dev g++-multilib nasm dosbox
          strace libutf8proc-dev bochs bochsbios vgabios bochs-term mtools dosfstools
          git man-db libre2-dev zlib1g-dev libbz2-dev liblzma-dev libzstd-dev liblz4-dev
          gzip bzip2 xz-utils zstd lz4 clang-format)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi
