#!/usr/bin/env bash
# Builds the editor and starts it in run/, a folder holding the help text and a sample save.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)"

mkdir -p run
cp readme run/readme
[ -f run/sample.gam ] || build/release/tools/make-sample-save/make-sample-save run/sample.gam

if [ ! -x build/release/app/haventide-editor ]; then
  echo "The editor's window is not built yet; run/sample.gam is a sample save."
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found. To start the editor on a virtual display, run:"
  echo "  cd run && xvfb-run -a ../build/release/app/haventide-editor"
  exit 0
fi
cd run && exec ../build/release/app/haventide-editor
