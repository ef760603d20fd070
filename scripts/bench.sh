#!/usr/bin/env bash
# Runs the benchmarks of the built trees and prints their figures. Benchmarks report numbers;
# they are not pass/fail tests.
set -u
top=$(dirname "$(readlink -f "$0")")/..
cd "$top"
echo "=== benchmarks"
ctest --test-dir build/native -L bench --output-on-failure -V 2>&1 | grep -E '^[0-9]+: ' | sed 's/^[0-9]*: //'
ctest --test-dir build/win64 -L bench --output-on-failure -V 2>&1 | grep -E '^[0-9]+: ' | sed 's/^[0-9]*: //'
exit 0
