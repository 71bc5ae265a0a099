#!/usr/bin/env bash
# Builds the tests of the list library, of the library editor, My Library
# and the print window (their list writes wait for a lock as jobs, one
# after another; their drawings and a print run's steps are read as jobs), of
# the queue window (its entries read likewise), of the
# insertion (its queue and log lines wait for theirs likewise), of the
# browser's page previews and a picked drawing's details (read on threads
# of their own), of the
# shared folder's writers (a lock's holder file renewed from a thread of its
# own) and of the search (its own thread, its keywords read ahead on
# several, the window taking what it sends) with ThreadSanitizer into
# build-tsan/ (those tests and what they need, no more) and runs them there
# once. Every process they start writes what the
# sanitizer finds to a report file; any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --tests
# The editor's properties edit (test_propsedit) is left out: it starts the
# stand-in CAD program detached, by a fork of the threaded test that forks
# again, which the sanitizer does not follow. The AddressSanitizer run has it.
tests=(test_jobs test_leasefence test_lockedwrites test_linetable test_libfiles test_listsurvey test_newlib test_options test_mylib test_printlib test_queue test_insert test_search_scan test_search_keywords test_search_window test_sharedfolder test_page_previews tst_detailsreader)
# What runs: the shared folder's program for its lock cases alone
# (test_sharedfolder_locks); its others start writers as another user, who
# cannot write the sanitizer's report.
runs=("${tests[@]/#test_sharedfolder/test_sharedfolder_locks}")
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_TSAN=ON >/dev/null
reports="$(mktemp -d)"
trap 'rm -rf "$reports"' EXIT
# Debian's Qt is not built with the sanitizer: the memory calls (malloc,
# free, memcpy) that its own code makes are not checked, since the locks and
# atomics inside it that order them are not seen (its thread pools, which
# scale images and wait on local sockets, would be taken for races). Every
# read and write of this program's code, and every memory call it makes, is
# checked. A test's child forked to catch a hang goes on under the sanitizer.
export TSAN_OPTIONS="second_deadlock_stack=1:history_size=7:ignore_noninstrumented_modules=1:die_after_fork=0:log_path=$reports/tsan:suppressions=$PWD/scripts/tsan.supp"
export QT_QPA_PLATFORM=offscreen
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
status=0
started=$SECONDS
# The tests and the drawings the editor's tests show (failed.dwg, the demo).
# One target at a time: make, given several, builds what they share in two
# places at once.
for target in "${tests[@]}" quorvel_dwg_assets; do
  cmake --build build-tsan -j"$jobs" --target "$target" || { status=$?; break; }
done
built=$SECONDS
if [ "$status" -eq 0 ]; then
  # The sanitizer needs the usual memory layout: no address randomisation
  # for the tests and what they start.
  (cd build-tsan && setarch "$(uname -m)" -R \
    ctest --output-on-failure -j"$jobs" -R "^($(IFS='|'; echo "${runs[*]}"))\$") || status=$?
fi
echo "ThreadSanitizer: built in $((built - started)) s, ran in $((SECONDS - built)) s"
if compgen -G "$reports/*" >/dev/null; then
  echo "ThreadSanitizer reported:" >&2
  cat "$reports"/* >&2
  status=1
fi
exit "$status"
