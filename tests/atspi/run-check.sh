#!/usr/bin/env bash
# Runs kontor_goods.py in a private D-Bus session of its own, in which the session bus starts
# the accessibility bus on demand: EDITOR is the built editor, SAMPLE the built
# make-sample-save. Exit status 77 with the reason where what the check needs is not here.
set -u
here=$(dirname "$0")
skip() { echo "SKIPPED: $*"; exit 77; }
for tool in Xvfb dbus-run-session dbus-daemon dbus-update-activation-environment; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "at-spi2-core is not installed"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"
# No display or bus of the caller's: the check starts its own of both.
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
exec timeout --kill-after=10 600 dbus-run-session -- /usr/bin/python3 "$here/kontor_goods.py" "$@"
