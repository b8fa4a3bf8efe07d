#!/usr/bin/env bash
# The AArch64 stage: the program and its whole test suite cross-built for
# 64-bit ARM Linux with g++-aarch64-linux-gnu, linked statically, and run
# under qemu-user (the "aarch64" preset). Installs what it needs. Fails when
# the build or any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."

stage_start=$SECONDS
source .ci/install_missing.sh
install_missing cmake ninja-build libgtest-dev g++-aarch64-linux-gnu qemu-user
echo "== aarch64: installs took $((SECONDS - stage_start)) s"

build_start=$SECONDS
cmake --workflow --preset aarch64
echo "== aarch64: build and tests took $((SECONDS - build_start)) s, the whole stage $((SECONDS - stage_start)) s"
