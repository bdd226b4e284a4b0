# The menus and the two dialogs of the real program on the demo book:
# switching English off makes the next balloon Russian and stores 6; "Go
# to..." jumps to a chapter; Help shows its picture; About's "More..." hands
# the home page to the desktop's opener and leaves the dialog open; File ->
# Exit ends the program. Menus are opened with a click on the bar and their
# items chosen with the keyboard; screenshots show each menu open.

e2e_start_display
e2e_stand_in_opener
e2e_start_reader
ini="$E2E_DIR/config/lectorio.ini"
read -r -a tooltip <<<"$(e2e_probe tooltip-colour)"

# A key's value in the settings file.
stored() {
    sed -n "s/^$1=//p" "$ini" | tr -d '\r'
}

# The menu bar: the lowest row of ink near the top of the screen (above it
# the frame's title bar, below it the book's first line); its words are the
# five menus.
shot="$(e2e_shot 00-start)"
read -r bar_top bar_bottom _ _ <<<"$(e2e_probe rows "$shot" 0 0 700 70 | tail -n 1)"
# Words closer than 10 pixels are one menu's ("Go to...").
mapfile -t bar < <(e2e_row_words "$shot" "$bar_top" "$bar_bottom" 0 700 |
    awk 'NR > 1 && $1 - r < 10 {r = $2; next} NR > 1 {print l, r} {l = $1; r = $2} END {print l, r}')
echo "menu bar: rows $bar_top..$bar_bottom, menus at ${bar[*]}"
e2e_check "the menu bar shows five menus" e2e_eq "${#bar[@]}" 5
bar_y=$(((bar_top + bar_bottom) / 2))

# Opens menu $1 of the bar (0 = File), takes the screenshot $3, and chooses
# item $2 (1 = the first) with the arrow keys and Return.
choose() {
    local left right downs=()
    read -r left right <<<"${bar[$1]}"
    xdotool mousemove $(((left + right) / 2)) "$bar_y" sleep 0.1 click 1
    e2e_settle
    e2e_shot "$3" >/dev/null
    for ((i = 0; i < $2; i++)); do downs+=(Down); done
    xdotool key --delay 40 "${downs[@]}" Return
    e2e_settle
}

# A window of the program by its title: its absolute "x y width height".
window_box() {
    local id
    id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)"
    [ -n "$id" ] || return 1
    xwininfo -id "$id" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}'
}
no_window() {
    ! window_box "$1" >/dev/null
}

# --- Translations: English off.
mapfile -t rows < <(e2e_text_rows "$shot")
read -r top bottom left right <<<"${rows[0]}"
title_x=$(((left + right) / 2))
title_y=$(((top + bottom) / 2))
balloon_digest() {
    local bounds
    bounds="$(e2e_probe bounds "$1" "$E2E_WIN_X" "$E2E_WIN_Y" $((E2E_WIN_X + E2E_WIN_W)) \
        $((E2E_WIN_Y + E2E_WIN_H)) "${tooltip[@]}")"
    [ "$bounds" = none ] && { echo none; return; }
    # shellcheck disable=SC2086
    e2e_probe digest "$1" $bounds
}
declare -a before
for step in english russian spanish; do
    e2e_click "$title_x" "$title_y"
    before+=("$(balloon_digest "$(e2e_shot "01-$step")")")
done
e2e_click "$title_x" "$title_y"  # closes the balloon
e2e_check "with every translation on, three different balloons" \
    e2e_eq "$(printf '%s\n' "${before[@]}" | grep -v none | sort -u | wc -l)" 3
e2e_check "the stored choice starts as the book's three translations" e2e_eq "$(stored MaravelTranslations)" 7

choose 2 1 02-translations-menu
e2e_check "English off stores 6" e2e_eq "$(stored MaravelTranslations)" 6
e2e_click "$title_x" "$title_y"
e2e_check "the next balloon is the Russian one" \
    e2e_eq "$(balloon_digest "$(e2e_shot 03-first-balloon-russian)")" "${before[1]}"
e2e_click "$title_x" "$title_y"
e2e_click "$title_x" "$title_y"
e2e_check "after the Spanish one it closes" \
    e2e_eq "$(balloon_digest "$(e2e_shot 04-balloon-closed)")" none

# --- Go to...: chapters XI and XII.
choose 1 11 05-go-to-menu
offset_xi="$(stored MaravelVertshift)"
choose 1 12 06-go-to-menu-again
offset_xii="$(stored MaravelVertshift)"
shot="$(e2e_shot 07-chapter-xii)"
echo "chapter XI at $offset_xi, chapter XII at $offset_xii"
e2e_check "chapter XII lies below chapter XI" e2e_gt "$offset_xii" "$offset_xi"
e2e_check "and below the top" e2e_gt "$offset_xi" 0
mapfile -t rows < <(e2e_text_rows "$shot")
read -r top _ _ _ <<<"${rows[0]}"
e2e_check "its heading is the first row, at the top of the view" e2e_gt $((bar_bottom + 90)) "$top"

# --- Help: the picture.
choose 4 1 08-help-menu
e2e_wait_for 5 window_box Help
box="$(window_box Help)"
echo "Help dialog: $box"
e2e_check "How to Use... opens the Help dialog" e2e_ne "$box" ""
if [ -n "$box" ]; then
    read -r hx hy hw hh <<<"$box"
    shot="$(e2e_shot 09-help-dialog)"
    paper="$(e2e_probe count "$shot" "$hx" "$hy" $((hx + hw)) $((hy + hh)) 255 255 255)"
    ink="$(e2e_probe count "$shot" "$hx" "$hy" $((hx + hw)) $((hy + hh)) 0 0 0 60)"
    e2e_check "it shows the picture's paper (267 x 215)" e2e_gt "$paper" 40000
    e2e_check "and its text" e2e_gt "$ink" 1500
fi
xdotool key Return
e2e_check "OK (Return) closes it" e2e_wait_for 5 no_window Help
e2e_check "the window has not ended" kill -0 "$E2E_READER"

# --- About: More... opens the home page and the dialog stays.
choose 4 2 10-help-menu-about
e2e_wait_for 5 window_box About
e2e_check "About... opens the About dialog" window_box About
xdotool key Tab space
e2e_wait_for 5 test -s "$E2E_LAUNCHES"
e2e_settle
e2e_shot 11-about-after-more >/dev/null
e2e_check "More... gave the opener the home page" \
    e2e_eq "$(e2e_launches)" "$(printf 'argument %s\nlaunched' 'https://lectorio.example.org/')"
e2e_check "and left the dialog open" window_box About
xdotool key Escape
e2e_check "Escape closes it" e2e_wait_for 5 no_window About

# --- File -> Exit.
choose 0 1 12-file-menu
if e2e_wait_for 10 eval '! kill -0 "$E2E_READER" 2>/dev/null'; then
    wait "$E2E_READER"
    e2e_check "Exit ends the program with status 0" e2e_eq "$?" 0
    E2E_READER=""  # ended on purpose
else
    e2e_check "Exit ends the program" false
fi
