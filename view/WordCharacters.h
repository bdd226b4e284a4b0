#pragma once
// Which characters make up the word that a double click sends to the
// dictionary: every character that is not a control character, punctuation
// or a symbol, a decimal digit, or a space. So letters of any script (é, ç,
// œ included) and combining marks are word characters; an apostrophe
// (straight or curly), a hyphen, a digit, and every kind of space — the
// no-break spaces of French typography too — end a word.
//
// The classes are this program's own and the same in every locale: the C
// library's would change with the process locale, and in the "C" locale
// count é as neither a letter nor punctuation, nor a no-break space as a
// space. Any thread.

bool isWordCharacter(char16_t c);
