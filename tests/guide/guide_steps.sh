# shellcheck shell=bash
# Sourced by the script that guide_test.sh writes from the guide's steps.
# Each function takes one step, in the one shell that takes them all, so that
# a cd or a variable carries on to the next step as it does for a reader; a
# step that goes wrong ends the script, naming the guide's line.
#
#   guide_run LINE COMMAND                 runs COMMAND; it must succeed
#   guide_write LINE PATH FILE             writes the guide's file block FILE as PATH, here
#   guide_expect LINE COMMAND OUTPUT fails|succeeds
#                                          runs COMMAND, which must fail (or succeed) and
#                                          print exactly what the file OUTPUT holds
#   guide_window LINE COMMAND TITLE        starts the program COMMAND, waits until it shows
#                                          a window titled TITLE, asks the window to close
#                                          and checks the program ends with status 0
# The script sets GUIDE_NAME (the guide's name in messages), GUIDE_TREE (the
# library's tree) and GUIDE_WORK (a folder for logs).

source "$GUIDE_TREE/tools/private-display.sh"

guide_fail() {
    echo "$GUIDE_NAME:$1: $2" >&2
    exit 1
}

guide_run() {
    local line="$1" command="$2" status
    echo "+ $command"
    eval "$command" </dev/null
    status=$?
    ((status == 0)) || guide_fail "$line" "the command ended with status $status: $command"
}

guide_write() {
    local line="$1" path="$2" file="$3"
    if ! mkdir -p "$(dirname "$path")" || ! cp "$file" "$path"; then
        guide_fail "$line" "cannot write $path"
    fi
    echo "= wrote $path from the guide"
}

guide_expect() {
    local line="$1" command="$2" output="$3" outcome="$4" status
    local actual="$GUIDE_WORK/output-$line.txt"
    echo "+ $command"
    eval "$command" </dev/null >"$actual" 2>&1
    status=$?
    cat "$actual"
    # 126 and 127: the command could not even be started.
    if [[ $outcome == fails ]] && ((status == 0 || status >= 124)); then
        guide_fail "$line" "the command should fail and ended with status $status: $command"
    elif [[ $outcome == succeeds ]] && ((status != 0)); then
        guide_fail "$line" "the command ended with status $status: $command"
    fi
    if ! cmp -s "$output" "$actual"; then
        diff -u --label "what the guide shows" --label "what the command printed" "$output" "$actual" >&2
        guide_fail "$line" "the command printed something else than the guide shows: $command"
    fi
}

guide_window() {
    local line="$1" command="$2" title="$3"
    local log="$GUIDE_WORK/window-$line.log" pid window name status
    [[ -n ${DISPLAY:-} ]] || guide_fail "$line" "no display to run the program on"
    echo "+ $command"
    # exec, so that the pid is the program's, whose windows carry it.
    (eval "exec $command" </dev/null >"$log" 2>&1) &
    pid=$!
    # Whatever happens next, the program does not outlive the step.
    trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null' EXIT
    if ! window=$(private_display_window 60 "$pid" "$command"); then
        cat "$log" >&2
        guide_fail "$line" "the program showed no window: $command"
    fi
    name=$(xprop -id "$window" -notype _NET_WM_NAME 2>/dev/null)
    [[ $name == "_NET_WM_NAME = \"$title\"" ]] ||
        guide_fail "$line" "the program's window is not titled \"$title\" ($name): $command"
    echo "= its window $window \"$title\" shows; closing it"
    python3 "$GUIDE_TREE/tests/guide/close_window.py" "$window" || guide_fail "$line" "cannot close the window"
    local deadline=$((SECONDS + 30))
    while private_display_alive "$pid" && ((SECONDS < deadline)); do
        sleep 0.2
    done
    private_display_alive "$pid" && guide_fail "$line" "the program still runs 30 s after its window was closed"
    wait "$pid"
    status=$?
    trap - EXIT
    if ((status != 0)); then
        cat "$log" >&2
        guide_fail "$line" "the program ended with status $status once its window was closed: $command"
    fi
    echo "= it ended with status 0"
}
