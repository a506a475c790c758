#!/usr/bin/env bash
# Runs the window backend's tests under a virtual X display. Exit 77 (skipped) when xvfb-run is
# not installed; a skipped test inside counts as a failure, since the display is there.
set -u
bin=$1
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run is not installed: window tests skipped"
    exit 77
fi
# Leak checks stay off here: Xlib and D-Bus keep allocations until the process ends by design, and
# SDL unloads them before the check could even name them. The same renderer code runs with leak
# checks in the headless tests.
out=$(ASAN_OPTIONS=detect_leaks=0 timeout 120 xvfb-run -a -s "-screen 0 1280x720x24" "$bin" --gtest_filter='WindowBackend.*' 2>&1)
status=$?
echo "$out"
if [ $status -ne 0 ]; then exit $status; fi
if echo "$out" | grep -q "SKIPPED"; then
    echo "window tests skipped under xvfb"
    exit 1
fi
