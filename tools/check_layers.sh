#!/usr/bin/env bash
# The arrows between the rooms point down only:
#   qt/ (the Qt face), win32/ (the Win32 face) -> form/ -> launch/ -> links/ -> platform/
#                        care/ (link care) -> links/ -> platform/
#                        form/ -> net/ -> platform/
#   qt/, win32/ -> cli/ (the command line) -> care/, edits/, formats/, launch/, links/, net/, platform/
#                  edits/ (the list's edits for a command) -> formats/, links/, platform/
#                                             formats/ (other programs' files) -> links/, platform/
# The command line stands over the core beside the form, never over it.
# Fails, naming each file and line, when a file includes a header of a room
# it may not see, or when a file outside the Qt face (qt/, its tests and
# benchmarks) includes a Qt header.
set -u
cd "$(dirname "$0")/.."

# The rooms each room may include from, besides its own.
allowed() {
    case $1 in
    platform) echo "" ;;
    links) echo "platform" ;;
    net) echo "platform" ;;
    launch) echo "links platform" ;;
    care) echo "links platform" ;;
    form) echo "launch links net platform" ;;
    formats) echo "links platform" ;;
    edits) echo "formats links platform" ;;
    cli) echo "care edits formats launch links net platform" ;;
    qt) echo "cli form launch links net platform" ;;
    win32) echo "cli form launch links net platform" ;;
    *) echo "*" ;; # tests, benchmarks: anything, Qt only on the Qt side
    esac
}

# The files that drive or measure the Qt face.
qt_side='^(qt/|bench/|tests/(gui_[a-z_]+|qt_[a-z_]+)\.(cpp|h)$)'
status=0

while IFS= read -r file; do
    room=${file%%/*}
    if [[ ! $file =~ $qt_side ]]; then
        if hits=$(grep -nE '^\s*#\s*include\s*<(Q[A-Za-z]+|Qt[A-Za-z]*/[^>]*)>' "$file"); then
            echo "$file includes Qt outside the Qt face:"
            echo "$hits" | sed 's/^/  /'
            status=1
        fi
    fi
    rooms=$(allowed "$room")
    [ "$rooms" = "*" ] && rooms="care cli edits formats form launch links net platform win32 tests bench"
    [[ $file =~ $qt_side ]] && rooms="$rooms qt"
    while IFS= read -r hit; do
        [ -z "$hit" ] && continue
        target=$(sed -E 's/^[0-9]+:\s*#\s*include\s*"([^/"]+)\/.*/\1/' <<<"$hit")
        if [ "$target" != "$room" ] && ! grep -qw -- "$target" <<<"$rooms"; then
            echo "$file ($room/) may not include $target/: $hit"
            status=1
        fi
    done < <(grep -nE '^\s*#\s*include\s*"[^/"]+/' "$file")
done < <(if git rev-parse --git-dir >/dev/null 2>&1; then
    git ls-files -co --exclude-standard '*.cpp' '*.h'
else
    find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sed 's#^\./##'
fi)

[ $status = 0 ] && echo "layers: every arrow points down"
exit $status
