// Reads the option letter and the window number of a saver's command line.
#include "command_line.h"

#include <cstdint>

namespace tav::native {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The option letter as the module reads it: the first character of the command line, or the
// second behind "/" or "-". The module's OptionCharacter (module/shell/winmain.cpp) is the rule;
// this copy must agree with it, since the entry answers the requests that the module does not
// know (the preview, the setup dialog's owner) and hands it every command line but a preview's
// unchanged. Returns where the text after the letter starts.
LPCSTR ReadOption(LPCSTR text, char* option) {
    if (text[0] == '/' || text[0] == '-') ++text;
    *option = text[0];
    return text[0] != '\0' ? text + 1 : text;
}

// The window behind the letter: an optional ":", blanks, then decimal digits and nothing but
// blanks after them. Anything else, or a number too large for a handle, gives no window.
HWND ReadWindow(LPCSTR text) {
    if (*text == ':') ++text;
    while (IsBlank(*text)) ++text;
    std::uintptr_t value = 0;
    bool anyDigit = false;
    for (; *text >= '0' && *text <= '9'; ++text) {
        auto digit = static_cast<std::uintptr_t>(*text - '0');
        if (value > (UINTPTR_MAX - digit) / 10) return nullptr;
        value = value * 10 + digit;
        anyDigit = true;
    }
    while (IsBlank(*text)) ++text;
    if (!anyDigit || *text != '\0') return nullptr;
    return reinterpret_cast<HWND>(value);
}

}  // namespace

SaverCommand ParseSaverCommand(LPCSTR lpCmdLine) {
    SaverCommand command{};
    LPCSTR rest = ReadOption(lpCmdLine, &command.option);
    command.window = ReadWindow(rest);
    return command;
}

}  // namespace tav::native
