#!/usr/bin/env bash
# Installs what is missing, builds, registers the stand-in CAD program and
# starts Quorvel on the bundled demo library.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
if [ -x build/bin/quorvel-cad ]; then
  build/bin/quorvel-cad --register
fi
exec build/bin/quorvel "$@"
