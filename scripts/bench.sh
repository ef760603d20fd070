#!/usr/bin/env bash
# Runs the benchmarks of the built trees and prints their figures. Benchmarks report numbers;
# they are not pass/fail tests.
set -u
top=$(dirname "$(readlink -f "$0")")/..
cd "$top"
echo "=== benchmarks (native and x86_64 builds only: figures of the i686 build on an emulated CPU are not the product's)"
for tree in native win64; do
  ctest --test-dir "build/$tree" -L bench -V 2>&1 |
    grep -E '^[0-9]+: ' | sed 's/^[0-9]*: //' |
    grep -vE '^(Test command|Working Directory|Test timeout|Environment variables|Running main)' || true
done
exit 0
