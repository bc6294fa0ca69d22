// What the edit control does with its text apart from any window: where words begin for
// Ctrl+Left and Ctrl+Right, and the clipboard's text for Cut, Copy and Paste.
#pragma once

#include <string>
#include <string_view>

namespace tav::user::edit_text {

// The start of the word before `from`: back over spaces, then over the word.
int previous_word(std::string_view text, int from);
// The start of the word after `from`: on over the rest of this word, then over spaces.
int next_word(std::string_view text, int from);
// What a single-line field takes of pasted text: up to the first line's end.
std::string first_line(std::string_view text);

// The clipboard's text, held for the run: the edit fields of every window share it.
const std::string& clipboard();
void set_clipboard(std::string_view text);
void reset_clipboard();

}  // namespace tav::user::edit_text
