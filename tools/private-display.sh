# Sourced by the session scripts (gui-session.sh, desktop-session.sh): a
# private Xvfb and the command run on it, both stopped with the script even
# when the command fails or hangs.
#
#   private_display_args SECONDS ARGS...  reads the scripts' shared command line,
#                                         [--timeout SECONDS] [--] COMMAND [ARGS...] or --help;
#                                         sets $timeout_seconds (SECONDS by default) and $session_command
#   private_display_start NAME GEOMETRY   starts Xvfb, exports DISPLAY; sets $workdir
#   private_display_run SECONDS COMMAND...
#                                         runs the command in the background, so that a
#                                         signal reaches the traps at once; exits with
#                                         its status (124 on the timeout)
# A script may define session_cleanup, which runs first on the way out.
#
# For the scripts that start a program on a display (run-program.sh, run.sh,
# screenshots.sh); their messages start with the script's name:
#   private_display_executable DIR TARGET prints the path of the executable that the
#                                         target TARGET of the build tree DIR makes, as the
#                                         build's own graph says; fails if it makes none
#   private_display_window SECONDS PID NAME
#                                         waits until process PID shows a window, and prints
#                                         its X id; fails, naming NAME, after SECONDS or
#                                         once the process has ended
#   private_display_process SECONDS PATH  waits for a process started as PATH, and prints its
#                                         pid (for a program that another one starts)
#   private_display_window_manager SECONDS
#                                         starts a small window manager (IceWM) on the display and
#                                         waits until it manages it; sets $window_manager_pid
#   private_display_framed SECONDS WINDOW prints the geometry WxH+X+Y of the window with the frame
#                                         the window manager put around it, once it has one

workdir=""
xvfb_pid=""
command_pid=""
timeout_seconds=""
session_command=()

private_display_args() {
    timeout_seconds="$1"
    shift
    while [[ $# -gt 0 ]]; do
        case "$1" in
            --timeout) timeout_seconds="$2"; shift 2 ;;
            --) shift; break ;;
            # The help is the script's leading comment.
            -h|--help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;;
            *) break ;;
        esac
    done
    if [[ $# -eq 0 ]]; then
        echo "usage: $0 [--timeout SECONDS] [--] COMMAND [ARGS...]" >&2
        exit 2
    fi
    session_command=("$@")
}

private_display_cleanup() {
    local status=$?
    trap - EXIT INT TERM HUP
    if [[ -n "$command_pid" ]]; then
        kill -TERM "$command_pid" 2>/dev/null || true
        wait "$command_pid" 2>/dev/null || true
    fi
    if declare -F session_cleanup >/dev/null; then session_cleanup; fi
    if [[ -n "$xvfb_pid" ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    [[ -n "$workdir" ]] && rm -rf "$workdir"
    exit "$status"
}

private_display_start() {
    local name="$1" geometry="$2"
    workdir="$(mktemp -d)"
    trap private_display_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM HUP
    # Xvfb picks a free display number and writes it to the file once it
    # takes connections. Without -noreset it would reset whenever its last
    # client leaves, as between two tests, and refuse the next test's
    # connection while it does.
    # Fd 9 is a session script's lock, which only the script holds.
    Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp -noreset 3>"$workdir/display" >"$workdir/xvfb.log" 2>&1 9>&- &
    xvfb_pid=$!
    # A deadline, not a count of sleeps: a loaded machine starts it slowly.
    local deadline=$(($(private_display_now) + 60 * 1000000))
    until [[ -s "$workdir/display" ]]; do
        private_display_alive "$xvfb_pid" || { cat "$workdir/xvfb.log" >&2; exit 2; }
        (($(private_display_now) < deadline)) || break
        sleep 0.1
    done
    local number
    number="$(tr -dc '0-9' <"$workdir/display")"
    [[ -n "$number" ]] || { echo "$name: Xvfb did not start" >&2; exit 2; }
    export DISPLAY=":$number"
}

private_display_run() {
    local seconds="$1" status
    shift
    set +e
    # stdin stays the caller's.
    timeout --kill-after=10 "$seconds" "$@" <&0 9>&- &
    command_pid=$!
    wait "$command_pid"
    status=$?
    command_pid=""
    exit "$status"
}

private_display_executable() {
    local dir="$1" target="$2" made
    # A target's phony rule lists what it makes: for a program, its executable.
    made=$(ninja -C "$dir" -t query "$target" 2>/dev/null |
        awk '/^  input: phony$/ {getline; print $1; exit}')
    if [[ -z "$made" || ! -x "$dir/$made" || -d "$dir/$made" ]]; then
        echo "${0##*/}: the target $target of $dir makes no executable" >&2
        return 1
    fi
    echo "$dir/$made"
}

# Microseconds; $SECONDS counts whole seconds from an arbitrary point within one.
private_display_now() { echo "${EPOCHREALTIME//[!0-9]/}"; }

# A zombie still answers kill -0, so the state is read instead.
private_display_alive() {
    local stat
    read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
    stat="${stat##*) }"
    [[ "${stat%% *}" != Z ]]
}

# Qt and Wine's X11 driver both put the unix pid on a top-level window as
# _NET_WM_PID; Wine's is that of the process running the .exe, which is the
# one `wine PROGRAM.exe` started. Hidden helper windows carry it too, so only
# a viewable one counts.
private_display_window() {
    local seconds="$1" pid="$2" name="$3" deadline window
    deadline=$(($(private_display_now) + seconds * 1000000))
    while :; do
        for window in $(xwininfo -root -tree 2>/dev/null | awk '$1 ~ /^0x/ {print $1}'); do
            [[ "$(xprop -id "$window" -notype _NET_WM_PID 2>/dev/null)" == "_NET_WM_PID = $pid" ]] || continue
            xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
            echo "$window"
            return 0
        done
        if ! private_display_alive "$pid"; then
            echo "${0##*/}: $name ended without showing a window" >&2
            return 1
        fi
        if (($(private_display_now) >= deadline)); then
            echo "${0##*/}: $name showed no window within $seconds s" >&2
            return 1
        fi
        sleep 0.2
    done
}

# Wine names a process by its command line, so the first argument is the
# path it was started as.
private_display_process() {
    local seconds="$1" path="$2" deadline cmdline first
    deadline=$(($(private_display_now) + seconds * 1000000))
    while :; do
        for cmdline in /proc/[0-9]*/cmdline; do
            IFS= read -r -d '' first 2>/dev/null <"$cmdline" || continue
            [[ "$first" == "$path" ]] || continue
            cmdline="${cmdline#/proc/}"
            echo "${cmdline%/cmdline}"
            return 0
        done
        if (($(private_display_now) >= deadline)); then
            echo "${0##*/}: no process $path within $seconds s" >&2
            return 1
        fi
        sleep 0.2
    done
}

window_manager_pid=""

# A window manager that manages the screen names itself on the root window
# (_NET_SUPPORTING_WM_CHECK); before that, a window that maps gets no frame.
private_display_window_manager() {
    local seconds="$1" deadline
    deadline=$(($(private_display_now) + seconds * 1000000))
    icewm >/dev/null 2>&1 &
    window_manager_pid=$!
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        if ! private_display_alive "$window_manager_pid"; then
            echo "${0##*/}: the window manager (icewm) ended at its start" >&2
            return 1
        fi
        if (($(private_display_now) >= deadline)); then
            echo "${0##*/}: the window manager (icewm) did not manage the display within $seconds s" >&2
            return 1
        fi
        sleep 0.1
    done
}

# The frame's sizes are the window's _NET_FRAME_EXTENTS (left, right, top,
# bottom), which the window manager sets when it has framed the window.
private_display_framed() {
    local seconds="$1" window="$2" deadline extents left right top bottom x y width height
    deadline=$(($(private_display_now) + seconds * 1000000))
    until extents="$(xprop -id "$window" -notype _NET_FRAME_EXTENTS 2>/dev/null)" && [[ "$extents" == *=* ]]; do
        if (($(private_display_now) >= deadline)); then
            echo "${0##*/}: the window manager put no frame around the window within $seconds s" >&2
            return 1
        fi
        sleep 0.1
    done
    IFS=', ' read -r left right top bottom <<<"${extents#*= }"
    read -r x y width height < <(xwininfo -id "$window" | awk '
        /Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
        /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}')
    echo "$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))"
}
