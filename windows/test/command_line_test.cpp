// The saver's command lines as the system and the Screen Saver settings write them, and what the
// entry reads from them: the option letter and the window behind it.
// Usage: command-line-test   (prints one line a case; exit status 1 when any failed)
#include <windows.h>

#include <cstdint>
#include <string>

#include "command_line.h"
#include "test_host.h"

namespace {

struct Case {
    const char* commandLine;
    char option;
    std::uintptr_t window;
};

constexpr Case kCases[] = {
    {"/s", 's', 0},
    {"-S", 'S', 0},
    {"", '\0', 0},
    {"/c", 'c', 0},
    {"c", 'c', 0},
    {"/c:1234", 'c', 1234},
    {"/c 1234", 'c', 1234},
    {"-C:  66254  ", 'C', 66254},
    {"/p 394910", 'p', 394910},
    {"/p:394910", 'p', 394910},
    {"/P\t77", 'P', 77},
    {"p 5", 'p', 5},
    {"/p", 'p', 0},
    {"/p ", 'p', 0},
    {"/p:", 'p', 0},
    {"/p 12x", 'p', 0},
    {"/p -12", 'p', 0},
    {"/p 0x1F", 'p', 0},
    {"/p 1 2", 'p', 0},
    {"/p::12", 'p', 0},
// The largest handle and one past it: a handle is as wide as a pointer of the build.
#if UINTPTR_MAX > 0xFFFFFFFFu
    {"/p 18446744073709551615", 'p', UINTPTR_MAX},
    {"/p 18446744073709551616", 'p', 0},
#else
    {"/p 4294967295", 'p', UINTPTR_MAX},
    {"/p 4294967296", 'p', 0},
    {"/p 18446744073709551615", 'p', 0},
#endif
    {"/p 99999999999999999999999", 'p', 0},
    {"/", '\0', 0},
};

}  // namespace

int main() {
    for (const Case& c : kCases) {
        tav::native::SaverCommand command = tav::native::ParseSaverCommand(c.commandLine);
        std::string what = std::string("\"") + c.commandLine + "\" reads as option '" +
                           (c.option != '\0' ? std::string(1, c.option) : std::string()) +
                           "' and window " + std::to_string(c.window);
        Check(what.c_str(), command.option == c.option &&
                                reinterpret_cast<std::uintptr_t>(command.window) == c.window);
    }
    return CheckStatus();
}
