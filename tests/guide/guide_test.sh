#!/usr/bin/env bash
# Follows the guide to writing a program as a newcomer would, on one system,
# and fails where the guide is wrong: a file it shows that is not the
# example's, a command that fails or prints something else than it shows, a
# window that does not show.
#
# Usage: guide_test.sh [--timeout SECONDS] SYSTEM GUIDE TREE BUILD WORK
#   SYSTEM  native or windows: whose steps to take
#   GUIDE   the guide (docs/writing-a-program.md)
#   TREE    the library's source tree, whose examples/colours the guide builds
#   BUILD   this build of the library, which the guide's install step installs
#   WORK    a folder inside BUILD to work in, emptied first
# SECONDS bounds the steps (default 600); the program's window is waited for
# on DISPLAY, and Wine runs in WINEPREFIX (tools/gui-session.sh).
#
# What the test reads is marked by an HTML comment before a fenced block:
#   <!-- file: PATH -->      a file of the program: it must be examples/colours/PATH
#                            byte for byte; the test writes it as PATH at that point
#   <!-- steps: SYSTEMS -->  commands (```sh) for SYSTEMS, "native", "windows" or
#                            both; each must succeed
#   <!-- steps: SYSTEMS; library -->
#                            getting the library from its tree: the test runs its
#                            cd and cmake --install, from BUILD; the rest is the
#                            tree's own build, which BUILD is, so the test only
#                            checks that the presets it names exist and the
#                            scripts it runs are there
#   <!-- steps: SYSTEMS; window -->
#                            one command that starts the program: its window must
#                            show, titled with its description's caption, and the
#                            program must end with status 0 once the window is closed
#   <!-- steps: SYSTEMS; fails -->
#                            one command that must fail
#   <!-- steps: SYSTEMS; nodisplay -->
#                            commands that must succeed where there is no display:
#                            they run with DISPLAY and WAYLAND_DISPLAY unset
#   <!-- output -->          after a steps block of one command: what it prints,
#                            standard output and error together, exactly
# Every ```sh block must be marked, so that no command the guide shows goes
# untested. The commands run in bash with HOME set to an empty folder, so that
# ~/cl, the guide's prefix, is a fresh one; ~/radiogroup, where the guide has
# the tree, stands for TREE.
set -euo pipefail

seconds=600
if [[ ${1:-} == --timeout ]]; then
    seconds=$2
    shift 2
fi
if [[ $# -ne 5 || ! $1 =~ ^(native|windows)$ ]]; then
    echo "usage: $0 [--timeout SECONDS] native|windows GUIDE TREE BUILD WORK" >&2
    exit 2
fi
system=$1 guide=$(realpath "$2") tree=$(cd "$3" && pwd) build=$(cd "$4" && pwd) work=$(realpath -m "$5")
here=$(cd "$(dirname "$0")" && pwd)
example=$tree/examples/colours
name=${guide#"$tree"/}
# The library's build the guide installs from, as the tree's presets name it.
if [[ $system == native ]]; then guide_build=build/linux; else guide_build=build/win64; fi

case $work in
    "$build"/*) ;;
    *) echo "guide_test: WORK ($work) is not inside BUILD ($build)" >&2; exit 2 ;;
esac
rm -rf "$work"
mkdir -p "$work/blocks" "$work/home"
home=$work/home

fail() {
    echo "$name:$1: $2" >&2
    exit 1
}

# ---- Reading the guide --------------------------------------------------------

# The items, in the guide's order: kind (file, steps, output), the line of
# their block, the mark's argument, and the block's text in a file.
kinds=() lines=() args=() bodies=()
shown_files=()

read_guide() {
    local number=0 text mark="" mark_arg="" mark_line=0 fence="" language="" start=0 body=""
    while IFS= read -r text || [[ -n $text ]]; do
        number=$((number + 1))
        if [[ -n $fence ]]; then
            if [[ $text == "$fence" ]]; then
                end_block "$mark" "$mark_arg" "$mark_line" "$language" "$start" "$body"
                fence="" mark=""
            else
                printf '%s\n' "$text" >>"$body"
            fi
            continue
        fi
        if [[ $text =~ ^\<!--\ *(file|steps|output)(:\ *(.*[^ ]))?\ *--\>$ ]]; then
            [[ -z $mark ]] || fail "$mark_line" "this mark is followed by no fenced block"
            mark=${BASH_REMATCH[1]} mark_arg=${BASH_REMATCH[3]} mark_line=$number
        elif [[ $text =~ ^(\`\`\`+)(.*)$ ]]; then
            fence=${BASH_REMATCH[1]} language=${BASH_REMATCH[2]} start=$((number + 1))
            body=$work/blocks/$start
            : >"$body"
        elif [[ -n $mark && -n ${text//[[:space:]]/} ]]; then
            fail "$mark_line" "this mark is followed by text, not by a fenced block"
        fi
    done <"$guide"
    [[ -z $fence ]] || fail "$start" "this block is not closed"
    [[ -z $mark ]] || fail "$mark_line" "this mark is followed by no fenced block"
}

end_block() {
    local mark=$1 arg=$2 mark_line=$3 language=$4 start=$5 body=$6 path
    case $mark in
        "")
            [[ ! $language =~ ^(sh|bash|shell|console)$ ]] ||
                fail "$start" "a command block without a <!-- steps: ... --> mark, which the test would not run"
            return ;;
        file)
            path=$arg
            [[ $path =~ ^[A-Za-z0-9_./-]+$ && $path != *..* ]] || fail "$mark_line" "not a file of the program: $path"
            [[ -f $example/$path ]] || fail "$mark_line" "examples/colours has no file $path"
            local shown
            for shown in "${shown_files[@]}"; do
                [[ $shown != "$path" ]] || fail "$mark_line" "$path is shown twice"
            done
            if ! cmp -s "$example/$path" "$body"; then
                diff -u --label "examples/colours/$path" --label "the guide's $path" "$example/$path" "$body" >&2 || true
                fail "$start" "the guide's $path is not the example's"
            fi
            shown_files+=("$path") ;;
        steps)
            [[ $language == sh ]] || fail "$start" "a steps block is a \`\`\`sh block"
            [[ $arg =~ ^(native|windows)( (native|windows))?(\; *(library|window|fails|nodisplay))?$ ]] ||
                fail "$mark_line" "steps for what? \"$arg\" is not SYSTEMS[; library|window|fails|nodisplay]" ;;
        output)
            [[ -n $arg ]] && fail "$mark_line" "an output mark takes nothing"
            local last=$((${#kinds[@]} - 1))
            if ((last < 0)) || [[ ${kinds[$last]} != steps ]]; then
                fail "$mark_line" "an output block follows the steps block that prints it"
            fi ;;
    esac
    kinds+=("$mark") lines+=("$start") args+=("$arg") bodies+=("$body")
}

read_guide

# ---- The steps this system takes, as a script ---------------------------------

# The block's commands: one a line, a line ending in \ going on on the next;
# empty lines and comments left out. Prints "LINE<tab>COMMAND" for each.
commands_of() {
    local start=$1 body=$2 number=$(($1 - 1)) text command="" first=0
    while IFS= read -r text; do
        number=$((number + 1))
        if [[ -z $command ]]; then
            [[ $text =~ ^[[:space:]]*(#|$) ]] && continue
            first=$number
        fi
        if [[ $text == *\\ ]]; then
            command+="${text%\\} "
            continue
        fi
        command+=$text
        printf '%s\t%s\n' "$first" "$command"
        command=""
    done <"$body"
}

# ~/radiogroup is the tree, wherever it is.
tree_quoted=$(printf '%q' "$tree")
substitute() {
    local command=$1
    printf '%s' "${command//\~\/radiogroup/"$tree_quoted"}"
}

# The presets of the tree: "configure linux", "workflow linux" and so on.
presets=$(cd "$tree" && {
    cmake --list-presets=all | awk '/presets:$/ {kind = $2} /^  "/ {gsub(/"/, "", $1); print kind, $1}'
    cmake --workflow --list-presets | awk '/^  "/ {gsub(/"/, "", $1); print "workflow", $1}'
})

# A command of a library block: run (cd, cmake --install from BUILD) or checked.
library_command() {
    local line=$1 command=$2 words kind preset
    command=${command%%#*}
    read -r -a words <<<"$command"
    ((${#words[@]})) || return 0
    if [[ ${words[0]} == cd ]]; then
        printf 'guide_run %s %q\n' "$line" "$(substitute "$command")"
    elif [[ ${words[0]} == cmake && ${words[1]:-} == --install ]]; then
        [[ ${words[2]:-} == "$guide_build" ]] ||
            fail "$line" "the $system steps install from ${words[2]:-nothing}; the $system build is $guide_build"
        words[2]=$(printf '%q' "$build")
        printf 'guide_run %s %q\n' "$line" "$(substitute "${words[*]}")"
    elif [[ ${words[0]} == cmake ]]; then
        kind=configure
        [[ ${words[1]:-} == --build ]] && kind=build
        [[ ${words[1]:-} == --workflow ]] && kind=workflow
        preset=""
        for ((i = 1; i < ${#words[@]}; i++)); do
            [[ ${words[i]} == --preset ]] && preset=${words[i + 1]:-}
            [[ ${words[i]} == --preset=* ]] && preset=${words[i]#--preset=}
        done
        [[ -n $preset ]] || fail "$line" "the tree's build is made with a preset: $command"
        grep -qxF "$kind $preset" <<<"$presets" || fail "$line" "the tree has no $kind preset $preset: $command"
    elif [[ ${words[0]} == tools/* ]]; then
        [[ -x $tree/${words[0]} ]] || fail "$line" "the tree has no script ${words[0]}"
    else
        fail "$line" "the test does not know this step of the library's build: $command"
    fi
}

steps=$work/steps.sh
title=""
{
    printf 'GUIDE_NAME=%q GUIDE_TREE=%q GUIDE_WORK=%q\n' "$name" "$tree" "$work"
    printf 'source %q\n' "$here/guide_steps.sh"
    printf 'cd ~\n'
    windows=0 expects=0
    for ((item = 0; item < ${#kinds[@]}; item++)); do
        kind=${kinds[item]} line=${lines[item]} arg=${args[item]} body=${bodies[item]}
        case $kind in
            file)
                printf 'guide_write %s %q %q\n' "$line" "$arg" "$body"
                # The window's title is the caption its description gives.
                if [[ $arg == *.form && -z $title ]]; then
                    title=$(sed -n "s/^  Caption = '\(.*\)'\$/\1/p" "$body" | head -n 1)
                fi
                continue ;;
            output) continue ;;
        esac
        systems=${arg%%;*} how=""
        [[ $arg == *\;* ]] && how=${arg#*;} how=${how// /}
        [[ " $systems " == *" $system "* ]] || continue
        mapfile -t commands < <(commands_of "$line" "$body")
        output=""
        if ((item + 1 < ${#kinds[@]})) && [[ ${kinds[item + 1]} == output ]]; then
            output=${bodies[item + 1]}
        fi
        if [[ $how == window || $how == fails || -n $output ]]; then
            ((${#commands[@]} == 1)) || fail "$line" "this block is one command, which the test runs on its own"
            command=$(substitute "${commands[0]#*$'\t'}")
        fi
        if [[ $how == nodisplay ]]; then
            for ((i = 0; i < ${#commands[@]}; i++)); do
                commands[i]="${commands[i]%%$'\t'*}"$'\t'"(unset DISPLAY WAYLAND_DISPLAY; ${commands[i]#*$'\t'})"
            done
            [[ -z $output ]] || command="(unset DISPLAY WAYLAND_DISPLAY; $command)"
        fi
        if [[ $how == fails && -z $output ]]; then
            fail "$line" "a command that fails is followed by its output, which the test compares"
        fi
        case $how in
            library)
                for entry in "${commands[@]}"; do
                    # A line may chain commands with &&.
                    rest=${entry#*$'\t'}
                    while [[ $rest == *"&&"* ]]; do
                        library_command "${entry%%$'\t'*}" "${rest%%&&*}"
                        rest=${rest#*&&}
                    done
                    library_command "${entry%%$'\t'*}" "$rest"
                done ;;
            window)
                [[ -n $title ]] || fail "$line" "no description with a caption is shown before the program runs"
                printf 'guide_window %s %q %q\n' "$line" "$command" "$title"
                windows=$((windows + 1)) ;;
            fails | nodisplay | "")
                if [[ -n $output ]]; then
                    outcome=succeeds
                    [[ $how == fails ]] && outcome=fails
                    printf 'guide_expect %s %q %q %s\n' "$line" "$command" "$output" "$outcome"
                    expects=$((expects + 1))
                else
                    for entry in "${commands[@]}"; do
                        printf 'guide_run %s %q\n' "${entry%%$'\t'*}" "$(substitute "${entry#*$'\t'}")"
                    done
                fi ;;
        esac
    done
    # What the guide must show on each system: the program running, and what
    # the build says when a description is wrong.
    ((windows > 0)) || fail 1 "the $system steps never start the program"
    ((expects > 0)) || fail 1 "the $system steps never show what a command prints"
} >"$steps"
((${#shown_files[@]} > 0)) || fail 1 "the guide shows no file of the program"

# ---- Taking the steps -----------------------------------------------------------

echo "guide_test: taking the $system steps of $name in $home"
set +e
HOME=$home timeout --kill-after=10 "$seconds" bash "$steps" >"$work/steps.log" 2>&1
status=$?
set -e
if ((status != 0)); then
    tail -n 100 "$work/steps.log"
    ((status == 124)) && echo "guide_test: the steps took longer than $seconds s" >&2
    echo "guide_test: the $system steps failed; all they printed is in $work/steps.log" >&2
    exit 1
fi

# ---- What the steps made ----------------------------------------------------------

# The program's builds: every folder with a CMake cache outside the prefix.
mapfile -t builds < <(find "$home" -path "$home/cl" -prune -o -name CMakeCache.txt -printf '%h\n' | sort)
((${#builds[@]} > 0)) || { echo "guide_test: the steps configured no build of the program" >&2; exit 1; }
for dir in "${builds[@]}"; do
    # The installed package was used, nothing of the tree: the only paths into
    # the tree are those into this test's folder, which lies inside it.
    reached=$(grep -rIoh "$tree/[^[:space:]\"';)]*" "$dir" | grep -v "^$work/" | sort -u | head -n 5 || true)
    if [[ -n $reached ]]; then
        echo "guide_test: the build in $dir reaches into the tree:" >&2
        echo "$reached" >&2
        exit 1
    fi
done

if [[ $system == windows ]]; then
    # The checker that ran at build time was built for this machine.
    mapfile -t checkers < <(find "$home" -path '*/host-tools/cl-checkers/*-formcheck' -type f)
    ((${#checkers[@]} > 0)) || { echo "guide_test: the Windows build made no form checker for this machine" >&2; exit 1; }
    for checker in "${checkers[@]}"; do
        "$checker" classes >/dev/null || { echo "guide_test: $checker does not run here" >&2; exit 1; }
    done
else
    # The program's own test ran, and passed (the steps stop where ctest fails).
    mapfile -t logs < <(find "$home" -path '*/Testing/Temporary/LastTest.log')
    if ((${#logs[@]} == 0)) || ! grep -q 'colours\.program' "${logs[@]}"; then
        echo "guide_test: the steps never ran the program's test colours.program" >&2
        exit 1
    fi
fi
echo "guide_test: the $system steps of $name work; the files it shows are examples/colours's"
