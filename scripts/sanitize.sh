#!/usr/bin/env bash
# Builds Quorvel with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-san/ (no benchmarks) and runs every test there once. Every sanitized
# process, the stand-in CAD program and the build's own tools included,
# writes what it finds to a report file; any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --tests
cmake -S . -B build-san -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_SANITIZE=ON >/dev/null
reports="$(mktemp -d)"
trap 'rm -rf "$reports"' EXIT
# Leak checking stays on: nothing of Qt's or the system's needs suppressing.
# Freed memory is filled: Qt's own code is not instrumented, so an object of
# Qt's used after it was freed would otherwise be read unseen.
export ASAN_OPTIONS="detect_leaks=1:max_free_fill_size=4096:free_fill_byte=190:log_path=$reports/asan"
export UBSAN_OPTIONS="print_stacktrace=1:log_path=$reports/ubsan"
export QT_QPA_PLATFORM=offscreen
status=0
cmake --build build-san -j"$(nproc)" || status=$?
if [ "$status" -eq 0 ]; then
  (cd build-san && ctest --output-on-failure -j"$(nproc)") || status=$?
fi
if compgen -G "$reports/*" >/dev/null; then
  echo "The sanitizers reported:" >&2
  cat "$reports"/* >&2
  status=1
fi
exit "$status"
