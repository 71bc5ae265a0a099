#!/usr/bin/env bash
# Runs a program on an X display of its own (Xvfb, 1024 x 768) under a real
# window manager (openbox), as a user's desktop would show its windows:
#
#   under-wm.sh PROGRAM [ARGS...]
#
# Xvfb picks a free display and names it once it accepts clients; the
# program starts once openbox has taken the screen (it has set
# _NET_SUPPORTING_WM_CHECK on the root window): from then on every window
# mapped is managed. Without Xvfb, openbox or xprop the program is skipped
# (exit 77, which CTest reports as skipped).
set -euo pipefail

for tool in Xvfb openbox xprop stdbuf; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/deps.sh --tests installs it)" >&2
    exit 77
  fi
done

scratch="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$scratch"
}
trap cleanup EXIT

# Xvfb writes the display's number into the pipe once it accepts clients.
mkfifo "$scratch/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
pids+=("$!")
if ! read -r -t 60 number <"$scratch/display"; then
  echo "Xvfb did not start:" >&2
  cat "$scratch/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$number"

# openbox with its own home, so that nothing of the user's is read or made.
mkdir -p "$scratch/home"
HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home" XDG_CACHE_HOME="$scratch/home" \
  openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
pids+=("$!")

# xprop -spy prints the root window's properties now and each as it
# changes: _NET_SUPPORTING_WM_CHECK naming a window is openbox's handshake.
exec {spy}< <(exec stdbuf -oL xprop -root -spy 2>&1)
pids+=("$!")
ready=0
while read -r -t 60 line <&"$spy"; do
  if [[ "$line" == "_NET_SUPPORTING_WM_CHECK(WINDOW): window id"* ]]; then
    ready=1
    break
  fi
done
if [ "$ready" -ne 1 ]; then
  echo "openbox did not take the screen:" >&2
  cat "$scratch/openbox.log" >&2
  exit 1
fi
exec {spy}<&-

# This desktop has no session bus: the program reaches none of the user's
# (and libdbus, left to look for one, keeps a buffer it read).
DBUS_SESSION_BUS_ADDRESS=disabled: QT_QPA_PLATFORM=xcb "$@"
