#!/usr/bin/env bash
# The arrows between the rooms point down only, as cmake/rooms.txt draws
# them (the table CMake links the rooms' libraries by, too):
#   qt/, win32/ (the faces) -> form/ -> launch/ -> links/ -> platform/
#                                    -> net/ ------------> platform/
#   qt/, win32/ -> cli/ (the command line) -> care/ -> links/, platform/web/ -> platform/
#                                          -> formats/ -> links/, platform/
# A room may use what the rooms it uses may. Fails, naming each file and
# line, when a file includes a header of a room it may not see, or when a
# file outside the Qt face (qt/, its tests and benchmarks) includes Qt.
#
# Given the build's rooms_linked.txt (what each room's library links, as
# CMake wrote it), fails too where the libraries link other rooms than the
# table lets them.
set -u
cd "$(dirname "$0")/.."
linked=${1:-}

# The table: rooms (longest first, so that platform/web wins over
# platform) and the rooms each uses directly.
declare -A uses
while IFS= read -r line; do
    [[ $line =~ ^([a-z0-9_/]+):(.*)$ ]] || continue
    uses[${BASH_REMATCH[1]}]=${BASH_REMATCH[2]}
done <cmake/rooms.txt
rooms=$(printf '%s\n' "${!uses[@]}" | awk '{ print length, $0 }' | sort -k1,1nr -k2 | cut -d' ' -f2)

# The rooms $1 may use: its own arrows and theirs, through.
declare -A reach
reachable() {
    local room=$1 found="" used
    for used in ${uses[$room]}; do
        found="$found $used $(reachable "$used")"
    done
    printf '%s\n' $found | sort -u | tr '\n' ' ' | sed 's/ $//'
}
for room in $rooms; do
    reach[$room]=$(reachable "$room")
done

# The room of a path, in $found: the longest table folder it lies in, else
# its first folder (tests/, bench/: not rooms).
room_of() {
    local room
    for room in $rooms; do
        [[ $1 == "$room"/* ]] && { found=$room; return; }
    done
    found=${1%%/*}
}

# The files that drive or measure the Qt face.
qt_side='^(qt/|bench/|tests/qt/)'
status=0

while IFS= read -r file; do
    room_of "$file"
    room=$found
    if [[ ! $file =~ $qt_side ]]; then
        if hits=$(grep -nE '^\s*#\s*include\s*<(Q[A-Za-z]+|Qt[A-Za-z]*/[^>]*)>' "$file"); then
            echo "$file includes Qt outside the Qt face:"
            echo "$hits" | sed 's/^/  /'
            status=1
        fi
    fi
    [ -z "${uses[$room]+set}" ] && continue # tests, benchmarks: any room
    while IFS= read -r hit; do
        [[ $hit =~ ^[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
        path=${BASH_REMATCH[1]}
        [ -d "${path%%/*}" ] || continue # not a header of the checkout
        room_of "$path"
        if [ "$found" != "$room" ] && [[ " ${reach[$room]} " != *" $found "* ]]; then
            echo "$file ($room/) may not include $found/: $hit"
            status=1
        fi
    done < <(grep -nE '^\s*#\s*include\s*"[^/"]+/' "$file")
done < <(if git rev-parse --git-dir >/dev/null 2>&1; then
    git ls-files -co --exclude-standard '*.cpp' '*.h'
else
    find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sed 's#^\./##'
fi)

if [ -n "$linked" ]; then
    while IFS= read -r line; do
        [[ $line =~ ^([a-z0-9_/]+):\ ?(.*)$ ]] || continue
        room=${BASH_REMATCH[1]}
        if [ -z "${uses[$room]+set}" ]; then
            echo "$linked names $room/, which cmake/rooms.txt does not"
            status=1
        elif [ "${BASH_REMATCH[2]}" != "${reach[$room]}" ]; then
            echo "$room/'s library links the rooms '${BASH_REMATCH[2]}', cmake/rooms.txt lets it use '${reach[$room]}'"
            status=1
        fi
    done <"$linked"
    for room in $rooms; do
        grep -q "^$room:" "$linked" || [[ $room == qt || $room == win32 ]] ||
            { echo "$linked has no library for $room/"; status=1; }
    done
fi

[ $status = 0 ] && echo "layers: every arrow points down"
exit $status
