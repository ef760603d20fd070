#!/usr/bin/env bash
# format-check.sh: every C and C++ source of the project follows .clang-format; prints the places that
# do not and fails. Fix them with clang-format -i.
set -eu
cd "$(dirname "$(readlink -f "$0")")/.."
git ls-files -z '*.c' '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
