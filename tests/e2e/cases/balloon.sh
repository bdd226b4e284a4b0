# The translation balloon and the dictionary look-up on the demo book: a
# left click outlines a sentence and shows its English translation in a
# balloon; further clicks show the Russian, then the Spanish one, then close
# it; a double click on a word sends its exact look-up address to the
# desktop's opener and colours the word.

outline=(0 176 176)
word_blue=(0 0 223)

e2e_start_display
e2e_stand_in_opener
e2e_start_reader
# The tooltip background as the program gets it on this display.
read -r -a tooltip <<<"$(e2e_probe tooltip-colour)"
echo "tooltip colour: ${tooltip[*]}"

shot="$(e2e_shot 00-start)"
mapfile -t rows < <(e2e_text_rows "$shot")
e2e_check "the window shows rows of text" e2e_gt "${#rows[@]}" 5
# Row 0 is the book's title, a sentence of its own: "Les Aventures de Maravel".
read -r top bottom left right <<<"${rows[0]}"
mapfile -t words < <(e2e_row_words "$shot" "$top" "$bottom" "$left" "$right")
echo "title row: ${rows[0]}; its words: ${words[*]}"
e2e_check "the title has its four words" e2e_eq "${#words[@]}" 4
read -r w0left w0right <<<"${words[0]}"
click_x=$(((w0left + w0right) / 2))
click_y=$(((top + bottom) / 2))
window_right=$((E2E_WIN_X + E2E_WIN_W))
window_bottom=$((E2E_WIN_Y + E2E_WIN_H))

# Pixels of a colour: in the band around the title (the outline), and
# anywhere in the window (the balloon).
outline_pixels() {
    e2e_probe count "$1" $((left - 8)) $((top - 8)) $((right + 8)) $((bottom + 8)) "${outline[@]}"
}
balloon_bounds() {
    e2e_probe bounds "$1" "$E2E_WIN_X" "$E2E_WIN_Y" "$window_right" "$window_bottom" "${tooltip[@]}"
}

declare -A seen
for step in english russian spanish; do
    e2e_click "$click_x" "$click_y"
    shot="$(e2e_shot "01-title-$step")"
    e2e_check "$step: the title is outlined in dotted RGB(0, 176, 176)" \
        e2e_gt "$(outline_pixels "$shot")" 100
    bounds="$(balloon_bounds "$shot")"
    e2e_check "$step: a balloon in the tooltip colour" e2e_ne "$bounds" none
    [ "$bounds" = none ] && continue
    read -r bl bt br bb <<<"$bounds"
    e2e_check "$step: it hangs below the title (upper half)" e2e_gt "$bt" "$bottom"
    e2e_check "$step: it is wide enough for a line of text" e2e_gt $((br - bl)) 100
    dark="$(e2e_probe count "$shot" "$bl" "$bt" "$br" "$bb" 0 0 0 100)"
    e2e_check "$step: it holds text" e2e_gt "$dark" 50
    digest="$(e2e_probe digest "$shot" "$bl" "$bt" "$br" "$bb")"
    e2e_check "$step: its text differs from the translations before" \
        e2e_eq "${seen[$digest]:-new}" new
    seen[$digest]=$step
done

e2e_click "$click_x" "$click_y"
shot="$(e2e_shot 02-title-closed)"
e2e_check "the fourth click closes the balloon" e2e_eq "$(balloon_bounds "$shot")" none
e2e_check "and the outline" e2e_eq "$(outline_pixels "$shot")" 0

# A double click on "Aventures": its first click opens the balloon again,
# then the word is looked up and coloured.
read -r w1left w1right <<<"${words[1]}"
e2e_double_click $(((w1left + w1right) / 2)) "$click_y"
shot="$(e2e_shot 03-double-click)"
expected="$(printf 'argument %s\nlaunched' \
    'https://dictionary.placeholder.invalid/onlinebox.cgi?cid=PARTNER-ID&rt=ol&tid=pop&x=21&y=13&term=Aventures&tl=EN&uil=FR')"
e2e_wait_for 5 test -s "$E2E_LAUNCHES"
e2e_check "the opener was given the exact look-up address" e2e_eq "$(e2e_launches)" "$expected"
e2e_check "the word is drawn in RGB(0, 0, 223)" \
    e2e_gt "$(e2e_probe count "$shot" "$w1left" "$top" "$w1right" "$bottom" "${word_blue[@]}" 40)" 20
read -r w2left w2right <<<"${words[2]}"
e2e_check "the next word keeps its colour" \
    e2e_eq "$(e2e_probe count "$shot" "$w2left" "$top" "$w2right" "$bottom" "${word_blue[@]}" 80)" 0
e2e_check "the double click's first click opened the balloon" e2e_ne "$(balloon_bounds "$shot")" none

# A sentence in the lower half: the balloon stands above it.
middle=$((E2E_WIN_Y + E2E_WIN_H / 2))
for row in "${rows[@]}"; do
    read -r rtop rbottom rleft rright <<<"$row"
    ((rtop > middle + 40 && rbottom < window_bottom - 40)) && break
done
e2e_click 5 "$click_y" # in the margin: closes the balloon
e2e_click $((rleft + 10)) $(((rtop + rbottom) / 2))
shot="$(e2e_shot 04-lower-half)"
bounds="$(balloon_bounds "$shot")"
e2e_check "lower half: a balloon" e2e_ne "$bounds" none
if [ "$bounds" != none ]; then
    read -r bl bt br bb <<<"$bounds"
    e2e_check "lower half: it stands above the sentence's row" e2e_gt "$rtop" "$bb"
    e2e_check "lower half: inside the window" e2e_gt "$bl" "$E2E_WIN_X"
fi
