# Sourced by the scripts that run the Windows program's window under Wine.
#
# wine_fonts puts Wine's own fonts (fonts-wine: Tahoma behind "MS Shell Dlg",
# MS Sans Serif) into the Fonts folder of $WINEPREFIX, made first when
# missing. Debian's Wine looks for them in a folder that does not resolve, so
# without this every window gets the host's DejaVu Sans.
wine_fonts() {
  [ -d /usr/share/wine/fonts ] || return 0
  local fonts=$WINEPREFIX/drive_c/windows/Fonts
  [ -d "$fonts" ] || wine wineboot -i >/dev/null 2>&1 || true
  mkdir -p "$fonts"
  cp -n /usr/share/wine/fonts/* "$fonts"/
}
