#!/usr/bin/env bash
# sanitize.sh: two more native trees of the portable code, each built with one sanitizer, whose tests
# fail on any report. build/tsan: ThreadSanitizer over the keyer's tests (the reader thread and the
# notifications it sends). build/ubsan: UndefinedBehaviorSanitizer over every portable core's tests.
set -eu
top=$(dirname "$(readlink -f "$0")")/..
cd "$top"
jobs=$(nproc)
status=0

cmake -S . -B build/tsan -DZELK_SANITIZE=thread >/dev/null
cmake --build build/tsan -j "$jobs" --target keyer_core_test cw_over_keyer_test
ctest --test-dir build/tsan -R '^(keyer_core_test|cw_over_keyer_test)$' --output-on-failure || status=1

cmake -S . -B build/ubsan -DZELK_SANITIZE=undefined >/dev/null
cmake --build build/ubsan -j "$jobs"
ctest --test-dir build/ubsan -L unit --output-on-failure || status=1
exit $status
