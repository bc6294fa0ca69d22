/*
 * Finds word starts and line ends by scanning characters, and keeps one process-wide string as the
 * clipboard that the get, set and reset calls share.
 */
#include "edit_text.h"

#include <algorithm>

namespace tav::user::edit_text {
namespace {

// Words are broken at blanks only, so "a-b" and "x.txt" are one word each.
bool blank(char c) { return c == ' ' || c == '\t'; }

std::string& held() {
    static std::string text;
    return text;
}

}  // namespace

// From 3 in "ab cd", the first loop backs over the blank to 2 and the second over "ab" to 0.
int previous_word(std::string_view text, int from) {
    int i = std::clamp(from, 0, static_cast<int>(text.size()));
    while (i > 0 && blank(text[static_cast<size_t>(i - 1)])) --i;
    while (i > 0 && !blank(text[static_cast<size_t>(i - 1)])) --i;
    return i;
}

int next_word(std::string_view text, int from) {
    const int end = static_cast<int>(text.size());
    int i = std::clamp(from, 0, end);
    while (i < end && !blank(text[static_cast<size_t>(i)])) ++i;
    while (i < end && blank(text[static_cast<size_t>(i)])) ++i;
    return i;
}

std::string first_line(std::string_view text) {
    // Without a line break find_first_of gives npos, and substr then takes the whole text.
    return std::string(text.substr(0, text.find_first_of("\r\n")));
}

const std::string& clipboard() { return held(); }

void set_clipboard(std::string_view text) { held().assign(text); }

void reset_clipboard() { held().clear(); }

}  // namespace tav::user::edit_text
