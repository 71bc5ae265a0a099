#!/usr/bin/env bash
# Installs what is missing, builds, registers the stand-in CAD program and
# starts Quorvel (the demo library is "Demo Details" in its library box).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
if [ -x build/bin/quorvel-cad ]; then
  build/bin/quorvel-cad --register
fi
exec build/bin/quorvel "$@"
