#!/usr/bin/env bash
# The Windows program under Wine in a real X server (Xvfb): starts
# limvar.exe in a folder holding a small list, clicks a line with the mouse
# and reads the address box through the Win32 API, adds a line and reads the
# file, reads the error box of a delete that cannot replace the file, and
# closes it with Esc. The window's screenshot is kept beside the
# program (limvar-wine.png) for people to look at.
#   e2e_win32.sh LIMVAR_EXE PROBE_EXE
set -euo pipefail
program=$(realpath "$1")
probe=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
shot=$(dirname "$program")/limvar-wine.png
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
trap 'kill $app_pid $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
# Two lines in Windows-1251: "https://example.org Пример" and a path.
printf 'https://example.org \xcf\xf0\xe8\xec\xe5\xf0\r\nC:\\Docs*2024 \xc4\xee\xea\xf3\xec\xe5\xed\xf2\xfb\r\n' > Murvik.txt

source "$here/../support/wine_in_xvfb.sh"
start_wine_in_xvfb "$program"
wine "$program" &
app_pid=$!
wine "$probe" wait || { echo "FAIL: no window"; exit 1; }
sleep 0.5
import -window root "$shot"

# A real click on the second line.
read -r x y < <(wine "$probe" line 1 | tr -d '\r')
xdotool mousemove "$x" "$y" click 1
address=$(wine "$probe" text Edit1 | tr -d '\r')
status=$(wine "$probe" text Label1 | tr -d '\r')
[ "$address" = 'C:\Docs 2024' ] || { echo "FAIL: address box shows '$address'"; exit 1; }
[ "$status" = ' Документы' ] || { echo "FAIL: status line shows '$status'"; exit 1; }

# A new line through the box and "Добавить".
wine "$probe" settext Edit1 'https://новая.example Новая'
wine "$probe" click Button3
last=$(iconv -f cp1251 -t utf-8 Murvik.txt | tail -n 1 | tr -d '\r')
[ "$last" = 'https://новая.example Новая' ] || { echo "FAIL: the file ends in '$last'"; exit 1; }
count=$(wine "$probe" text Label2 | tr -d '\r')
[ "$count" = 'Ссылок: 3' ] || { echo "FAIL: count shows '$count'"; exit 1; }

# "Удалить запись" while another program reads the list and lets nobody
# remove it: the error box, titled with the program's name, says so; the
# file and the list keep their lines.
read -r x y < <(wine "$probe" line 0 | tr -d '\r')
xdotool mousemove "$x" "$y" click 1
before=$(cat Murvik.txt)
box=$(wine "$probe" click-holding Button8 Murvik.txt | tr -d '\r')
[ "$box" = $'Лимварь\nI/O error 32.\nicon' ] || { echo "FAIL: the error box showed '$box'"; exit 1; }
[ "$(cat Murvik.txt)" = "$before" ] || { echo "FAIL: the file changed"; exit 1; }
count=$(wine "$probe" text Label2 | tr -d '\r')
[ "$count" = 'Ссылок: 3' ] || { echo "FAIL: after the error the count shows '$count'"; exit 1; }

# Esc closes the window, and the program ends.
read -r x y < <(wine "$probe" where Button2 | tr -d '\r')
xdotool mousemove "$x" "$y"
xdotool key Escape
wine "$probe" gone || { echo "FAIL: still open after Esc"; exit 1; }
wait "$app_pid"
app_pid=""
echo "PASS"
