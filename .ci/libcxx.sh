#!/usr/bin/env bash
# The libc++ stage: the program and its whole test suite built with clang++
# and LLVM's standard library, libc++ (the "libcxx" preset), GoogleTest
# built from its sources with them. Installs what it needs. Fails when the
# build or any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."

stage_start=$SECONDS
source .ci/install_missing.sh
install_missing cmake ninja-build clang libc++-14-dev libc++abi-14-dev libgtest-dev libmpfr-dev
echo "== libcxx: installs took $((SECONDS - stage_start)) s"

build_start=$SECONDS
cmake --workflow --preset libcxx
echo "== libcxx: build and tests took $((SECONDS - build_start)) s, the whole stage $((SECONDS - stage_start)) s"
