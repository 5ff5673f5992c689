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
    # Xvfb picks a free display number and writes it to the file.
    Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp 3>"$workdir/display" >"$workdir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [[ -s "$workdir/display" ]] && break
        kill -0 "$xvfb_pid" 2>/dev/null || { cat "$workdir/xvfb.log" >&2; exit 2; }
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
    timeout --kill-after=10 "$seconds" "$@" <&0 &
    command_pid=$!
    wait "$command_pid"
    status=$?
    command_pid=""
    exit "$status"
}
