#!/usr/bin/env bash
# What the idle game costs under a real X window: starts the release game on a virtual X
# server, brings it to a screen where nothing moves, then reads the process's CPU time (all
# threads, /proc/PID/stat) over a window of wall time and its resident memory at the end.
#
#   bench/idle-cpu.sh [renderer...] [-- case...]
#       renderers: gl (OpenGL on llvmpipe), software            (default: both)
#       cases:     base, top, collect, help                     (default: all four)
#
# The cases, each in a throw-away store (xdotool clicks on the stage's buttons):
#   base     the base game after its start sequence;
#   top      the top game, entered by a click on "27 LINEE" with points seeded in the store;
#   collect  the base game after a collect during the top game's win-line show: the top game is
#            played until a spin wins lines that the show lights, and once the show's second
#            pass is under way collect sends it back above the stage, where its show goes on;
#   help     the base game with its help panel open.
# The top game's outcomes are not seeded: a spin counts as a win when the points that it saves
# exceed the points before it less the stake, and as lit when two screenshots (xwd) 0.4 s apart
# differ; "collect" gives up after MAX_SPINS spins without one.
# Environment: DISPLAY_NUMBER (default 12; an X server already there is used as it is),
# SECONDS_MEASURED (30), SETTLE_SECONDS (15), MAX_SPINS (40), TARVELIN_EXE
# (build/release/src/tarvelinapp), SHOTS_DIR (when set, the screen as each measurement starts,
# as RENDERER-CASE.xwd).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
exe=${TARVELIN_EXE:-$root/build/release/src/tarvelinapp}
display=":${DISPLAY_NUMBER:-12}"
measured=${SECONDS_MEASURED:-30}
settle=${SETTLE_SECONDS:-15}
max_spins=${MAX_SPINS:-40}

renderers=()
cases=()
while [[ $# -gt 0 && $1 != -- ]]; do
    renderers+=("$1")
    shift
done
[[ $# -gt 0 ]] && shift
cases=("$@")
[[ ${#renderers[@]} -gt 0 ]] || renderers=(gl software)
[[ ${#cases[@]} -gt 0 ]] || cases=(base top collect help)
for renderer in "${renderers[@]}"; do
    [[ $renderer == gl || $renderer == software ]] ||
        { echo "unknown renderer '$renderer' (gl, software)" >&2; exit 2; }
done
for case_name in "${cases[@]}"; do
    [[ $case_name =~ ^(base|top|collect|help)$ ]] ||
        { echo "unknown case '$case_name' (base, top, collect, help)" >&2; exit 2; }
done

# Button centres in stage (and here screen) pixels: the base game's "27 LINEE" and help
# buttons, the top game's spin and collect buttons.
readonly LINES_BUTTON_X=446 LINES_BUTTON_Y=870
readonly HELP_BUTTON_X=200 HELP_BUTTON_Y=870
readonly TOP_SPIN_X=1166 TOP_SPIN_Y=870
readonly TOP_COLLECT_X=686 TOP_COLLECT_Y=870
readonly TOP_STAKE=100
# From the touch on spin until the last reel has stopped and the spin's points are saved.
readonly TOP_SPIN_SECONDS=3.5

[[ -x $exe ]] || { echo "no game at $exe: build the release preset first" >&2; exit 1; }
for tool in xdotool xwd; do
    command -v "$tool" >/dev/null ||
        { echo "$tool is needed (apt-get install xdotool x11-apps)" >&2; exit 1; }
done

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

click() {
    DISPLAY=$display xdotool mousemove "$1" "$2" click 1
}

# The points saved in the store file STORE_DIR holds (empty before the first save).
saved_points() {
    awk -F= '$1 == "credits" { print $2 }' "$1/tarvelinapp.store" 2>/dev/null || true
}

# Waits up to SECONDS for the store in STORE_DIR to be written after the stamp file STAMP.
await_save() {
    local store=$1 stamp=$2 seconds=$3 i
    for ((i = 0; i < seconds * 10; i++)); do
        [[ $store/tarvelinapp.store -nt $stamp ]] && return 0
        sleep 0.1
    done
    return 1
}

# True when the screen changes within 0.4 s: something on it is animated.
screen_moves() {
    DISPLAY=$display xwd -root -silent >"$work/shot-a.xwd"
    sleep 0.4
    DISPLAY=$display xwd -root -silent >"$work/shot-b.xwd"
    ! cmp -s "$work/shot-a.xwd" "$work/shot-b.xwd"
}

# Plays the top game (already in view) until a spin wins lines that its show lights, then
# collects during the show's second pass. Returns 1 when no such spin came.
collect_during_show() {
    local store=$1 spin before after
    for ((spin = 1; spin <= max_spins; spin++)); do
        before=$(saved_points "$store")
        touch "$work/stamp"
        sleep 0.05 # the store's time stamp must be able to come out newer
        click "$TOP_SPIN_X" "$TOP_SPIN_Y"
        sleep "$TOP_SPIN_SECONDS"
        if ! await_save "$store" "$work/stamp" 5; then
            sleep 5 # no save: a bonus screen, or the controls were still off
            continue
        fi
        after=$(saved_points "$store")
        if [[ -n $before && -n $after ]] && ((after > before - TOP_STAKE)); then
            sleep 1
            if screen_moves; then
                # The first pass lasts at most a few seconds; collect answers once the second
                # pass has given the controls back, which the saved points then show.
                local tries
                for ((tries = 0; tries < 40; tries++)); do
                    sleep 1
                    touch "$work/stamp"
                    sleep 0.05
                    click "$TOP_COLLECT_X" "$TOP_COLLECT_Y"
                    if await_save "$store" "$work/stamp" 2 && [[ $(saved_points "$store") == 0 ]]; then
                        echo "$spin"
                        return 0
                    fi
                done
                return 1
            fi
            sleep 2 # a win that lights nothing; the next spin ends its show
        else
            sleep 1
        fi
    done
    return 1
}

# measure RENDERER CASE: prints one line of figures.
measure() {
    local renderer=$1 case_name=$2 store="$work/store-$1-$2" note=""
    mkdir -p "$store"
    if [[ $case_name == top || $case_name == collect ]]; then
        # Points above 0 enable "27 LINEE"; a store file without its checksum line is accepted.
        printf '# tarvelin store 1\ncredits=5000\nl=10000\nhighs=10000\nbet=100\n' \
            >"$store/tarvelinapp.store"
    fi
    local driver=opengl
    [[ $renderer == software ]] && driver=software
    DISPLAY=$display TARVELIN_STORE_DIR=$store SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=$driver \
        "$exe" >"$work/app-$renderer-$case_name.log" 2>&1 &
    app_pid=$!
    sleep "$settle"
    case $case_name in
        top)
            click "$LINES_BUTTON_X" "$LINES_BUTTON_Y"
            sleep 5 # the slide, the counters and the controls coming back
            ;;
        collect)
            click "$LINES_BUTTON_X" "$LINES_BUTTON_Y"
            sleep 5
            local spins
            if spins=$(collect_during_show "$store"); then
                note="  (collected after spin $spins)"
            else
                note="  (no lit win in $max_spins spins: measured where the game stands)"
            fi
            sleep 5 # both slides and the base game's return
            ;;
        help)
            click "$HELP_BUTTON_X" "$HELP_BUTTON_Y"
            sleep 3
            ;;
    esac
    if [[ -n ${SHOTS_DIR:-} ]]; then
        mkdir -p "$SHOTS_DIR"
        DISPLAY=$display xwd -root -silent >"$SHOTS_DIR/$renderer-$case_name.xwd"
    fi
    local before after rss
    before=$(cpu_ticks "$app_pid")
    sleep "$measured"
    after=$(cpu_ticks "$app_pid")
    rss=$(awk '/^VmRSS/ { printf "%.0f", $2 / 1024 }' "/proc/$app_pid/status")
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=
    awk -v r="$renderer" -v s="$case_name" -v d="$((after - before))" -v t="$ticks_per_second" \
        -v m="$measured" -v rss="$rss" -v note="$note" \
        'BEGIN { printf "%-9s %-8s %7.2f %% of one core   RSS %4d MiB%s\n", r, s, 100 * d / (t * m), rss, note }'
}

echo "idle cost over ${measured} s after ${settle} s to settle ($(basename "$exe"), display $display)"
for renderer in "${renderers[@]}"; do
    for case_name in "${cases[@]}"; do
        measure "$renderer" "$case_name"
    done
done
