#!/usr/bin/env bash
# Plays the game in a window on a virtual display for a while, from a new profile, and reports
# what a frame costs there: the game's own --stats lines, its CPU use (cores) and its resident
# memory, sampled every 10 s.
#   scripts/window-profile.sh [BINARY] [WxH] [SECONDS]
# (default: build/play/brambleholt 1280x720 60). Needs xvfb-run.
set -eu
bin=${1:-build/play/brambleholt}
size=${2:-1280x720}
seconds=${3:-60}
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed" >&2; exit 1; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export WINDOW_PROFILE_BIN=$bin WINDOW_PROFILE_SIZE=$size WINDOW_PROFILE_SECONDS=$seconds WINDOW_PROFILE_DATA=$data
xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
    set -u
    "$WINDOW_PROFILE_BIN" --window --stats --size "$WINDOW_PROFILE_SIZE" --seconds "$WINDOW_PROFILE_SECONDS" \
        --data-dir "$WINDOW_PROFILE_DATA" >"$WINDOW_PROFILE_DATA/log" 2>&1 &
    pid=$!
    tick=$(getconf CLK_TCK)
    cpu() { awk "{print \$14 + \$15}" "/proc/$pid/stat" 2>/dev/null || echo 0; }
    rss() { awk "/VmRSS/ {print int(\$2 / 1024)}" "/proc/$pid/status" 2>/dev/null || echo 0; }
    sleep 10   # the start-up is not what is measured
    start=$(date +%s.%N); used0=$(cpu); samples=""
    while kill -0 "$pid" 2>/dev/null; do
        samples="$samples $(rss)"
        now=$(date +%s.%N); used=$(cpu)
        sleep 10
    done
    wait "$pid" || true
    grep "Frames:" "$WINDOW_PROFILE_DATA/log" | tail -n 3
    echo "cores: $(echo "($used - $used0) / $tick / ($now - $start)" | bc -l | cut -c1-5) over $(echo "$now - $start" | bc | cut -d. -f1) s"
    echo "resident MB every 10 s:$samples"
'
