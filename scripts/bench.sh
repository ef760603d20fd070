#!/usr/bin/env bash
# Runs the benchmarks of the built trees and prints their figures. Benchmarks report numbers;
# they are not pass/fail tests. The i686 build's figures are printed only where this machine executes
# its 32-bit code natively: figures of an emulated CPU are not the product's.
set -u
top=$(dirname "$(readlink -f "$0")")/..
cd "$top"
trees=(native win64)
if [ -f build/win32/CTestTestfile.cmake ] && [ "$(bash scripts/wine32-kit.sh --mode 2>/dev/null)" = native ]; then
  trees+=(win32)
  echo "=== benchmarks (native, x86_64 and i686 builds; the i686 one natively)"
else
  echo "=== benchmarks (native and x86_64 builds only: this machine runs the i686 build on an emulated CPU, whose figures are not the product's)"
fi
for tree in "${trees[@]}"; do
  echo "--- build/$tree"
  ctest --test-dir "build/$tree" -L bench -V 2>&1 |
    grep -E '^[0-9]+: ' | sed 's/^[0-9]*: //' |
    grep -vE '^(Test command|Working Directory|Test timeout|Environment variables|Running main)' || true
done
exit 0
