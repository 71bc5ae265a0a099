#!/usr/bin/env bash
# Builds the tests of the list library and of the library editor with
# ThreadSanitizer into build-tsan/ (those tests and what they need, no more)
# and runs them there once. Every process they start writes what the
# sanitizer finds to a report file; any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --tests
tests=(test_linetable test_libfiles test_listsurvey test_newlib test_propsedit)
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_TSAN=ON >/dev/null
reports="$(mktemp -d)"
trap 'rm -rf "$reports"' EXIT
export TSAN_OPTIONS="second_deadlock_stack=1:log_path=$reports/tsan:suppressions=$PWD/scripts/tsan.supp"
export QT_QPA_PLATFORM=offscreen
status=0
started=$SECONDS
cmake --build build-tsan -j"$(nproc)" --target "${tests[@]}" || status=$?
built=$SECONDS
if [ "$status" -eq 0 ]; then
  # The sanitizer needs the usual memory layout: no address randomisation
  # for the tests and what they start.
  (cd build-tsan && setarch "$(uname -m)" -R \
    ctest --output-on-failure -j"$(nproc)" -R "^($(IFS='|'; echo "${tests[*]}"))\$") || status=$?
fi
echo "ThreadSanitizer: built in $((built - started)) s, ran in $((SECONDS - built)) s"
if compgen -G "$reports/*" >/dev/null; then
  echo "ThreadSanitizer reported:" >&2
  cat "$reports"/* >&2
  status=1
fi
exit "$status"
