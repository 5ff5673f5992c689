# Sourced by the tests that check what a run leaves in a Wine prefix.
#
#   prefix_snapshot [--contents]
#       prints the state of $WINEPREFIX, one line an entry: "file PATH<tab>SIZE
#       MTIME" for each file or directory, "key FILE KEY<tab>LINES" for each
#       registry key, its time stamp among the lines. With --contents, only
#       what a user would call the prefix's contents: directories without
#       their times, registry keys without their time stamps, and the registry
#       files key by key only.
#   prefix_changed BEFORE AFTER
#       the names of the entries that differ between two snapshots
prefix_snapshot() {
    local contents=0
    [[ "${1:-}" == --contents ]] && contents=1
    if (( contents )); then
        (cd "$WINEPREFIX" && find . \( -path ./.gui-session.lock -o -path './*.reg' \) -prune -o \
            -type d -printf 'dir %p\n' -o -printf 'file %p\t%s %T@\n')
    else
        (cd "$WINEPREFIX" && find . -path ./.gui-session.lock -prune -o -printf 'file %p\t%s %T@\n')
    fi
    for reg in "$WINEPREFIX"/*.reg; do
        awk -v file="${reg##*/}" -v contents="$contents" '
            function flush() { if (key != "") print "key " file " " key "\t" block }
            /^\[/ { flush(); key = $0; sub(/\] [0-9]+$/, "]", key); block = contents ? key : $0; next }
            contents && /^#time=/ { next }
            key != "" { block = block "|" $0 }
            END { flush() }' "$reg"
    done
}

prefix_changed() { comm -3 <(sort "$1") <(sort "$2") | sed 's/^\t//' | cut -f1 | sort -u; }
