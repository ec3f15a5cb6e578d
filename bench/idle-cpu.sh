#!/usr/bin/env bash
# What the idle game costs under a real X window: starts the release game on a virtual X
# server, lets it settle on a screen where nothing moves, then reads the process's CPU time
# (all threads, /proc/PID/stat) over a window of wall time and its resident memory at the end.
#
#   bench/idle-cpu.sh [renderer...]      renderers: gl (OpenGL on llvmpipe), software
#
# Each renderer is measured on two screens: the base game after its start sequence, and the top
# game, entered by a click on "27 LINEE" (xdotool) with points seeded in a throw-away store.
# Environment: DISPLAY_NUMBER (default 12; an X server already there is used as it is),
# SECONDS_MEASURED (30), SETTLE_SECONDS (15), TARVELIN_EXE (build/release/src/tarvelinapp).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
exe=${TARVELIN_EXE:-$root/build/release/src/tarvelinapp}
display=":${DISPLAY_NUMBER:-12}"
measured=${SECONDS_MEASURED:-30}
settle=${SETTLE_SECONDS:-15}
renderers=("$@")
[[ ${#renderers[@]} -gt 0 ]] || renderers=(gl software)

# The "27 LINEE" button of the base game, in stage (and here screen) pixels.
readonly LINES_BUTTON_X=446 LINES_BUTTON_Y=870

[[ -x $exe ]] || { echo "no game at $exe: build the release preset first" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "xdotool is needed (apt-get install xdotool)" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    local pid
    for pid in $app_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

if ! xwininfo -root -display "$display" >/dev/null 2>&1; then
    Xvfb "$display" -screen 0 1366x930x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    sleep 2
fi

ticks_per_second=$(getconf CLK_TCK)

# CPU ticks (user + system, every thread) of a process.
cpu_ticks() {
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# measure RENDERER SCREEN: prints one line of figures.
measure() {
    local renderer=$1 screen=$2 store="$work/store-$1-$2"
    mkdir -p "$store"
    if [[ $screen == top ]]; then
        # Points above 0 enable "27 LINEE"; a store file without its checksum line is accepted.
        printf '# tarvelin store 1\ncredits=5000\nl=10000\nhighs=10000\nbet=100\n' \
            >"$store/tarvelinapp.store"
    fi
    local driver=opengl
    [[ $renderer == software ]] && driver=software
    DISPLAY=$display TARVELIN_STORE_DIR=$store SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=$driver \
        "$exe" >"$work/app-$renderer-$screen.log" 2>&1 &
    app_pid=$!
    sleep "$settle"
    if [[ $screen == top ]]; then
        DISPLAY=$display xdotool mousemove "$LINES_BUTTON_X" "$LINES_BUTTON_Y" click 1
        sleep 5 # the slide, the counters and the controls coming back
    fi
    local before after rss
    before=$(cpu_ticks "$app_pid")
    sleep "$measured"
    after=$(cpu_ticks "$app_pid")
    rss=$(awk '/^VmRSS/ { printf "%.0f", $2 / 1024 }' "/proc/$app_pid/status")
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=
    awk -v r="$renderer" -v s="$screen" -v d="$((after - before))" -v t="$ticks_per_second" \
        -v m="$measured" -v rss="$rss" \
        'BEGIN { printf "%-9s %-5s %7.2f %% of one core   RSS %4d MiB\n", r, s, 100 * d / (t * m), rss }'
}

echo "idle cost over ${measured} s after ${settle} s to settle ($(basename "$exe"), display $display)"
for renderer in "${renderers[@]}"; do
    for screen in base top; do
        measure "$renderer" "$screen"
    done
done
