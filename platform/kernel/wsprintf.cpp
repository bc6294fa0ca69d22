/*
 * Expands a Windows-style format string into a bounded buffer and records the call in the trace.
 * format_windows copies plain characters and hands each "%" to parse_conversion, whose result
 * tells convert which argument to take from the list. Numbers and texts then meet in put_field,
 * which does all the padding, and every byte goes through Output, which enforces the limit. Each
 * argument taken is also passed to an optional sink; wsprintf uses it to gather the values as
 * strings, and traces them once the output text is complete.
 */
#include "kernel/wsprintf.h"

#include <cstdint>
#include <string>
#include <vector>

#include "base/trace.h"
#include "winapi.h"

namespace tav::kernel {
namespace {

// Widths and precisions beyond the output limit make no difference; capping them keeps the
// parsing free of overflow.
constexpr int kFieldCap = static_cast<int>(kWsprintfLimit);

struct Conversion {
    bool left = false;
    bool zero = false;
    bool alternate = false;
    bool is_long = false;
    int width = 0;
    int precision = -1;  // none given
    char type = '\0';
};

// Writes into the caller's buffer, dropping whatever does not fit before the terminating zero.
class Output {
public:
    Output(char* out, std::size_t capacity) : out_(out), capacity_(capacity) {}
    void put(char c) {
        // One byte stays reserved for the zero: with a capacity of 1024 the last character stored
        // has index 1022.
        if (used_ + 1 < capacity_) out_[used_++] = c;
    }
    void put(const char* text, int n) {
        for (int i = 0; i < n; ++i) put(text[i]);
    }
    void repeat(char c, int n) {
        for (int i = 0; i < n; ++i) put(c);
    }
    // Returns the count of characters stored, not of those asked for, so a text cut at a capacity
    // of 1024 gives 1023.
    int finish() {
        out_[used_] = '\0';
        return static_cast<int>(used_);
    }

private:
    char* out_;
    std::size_t capacity_;
    std::size_t used_ = 0;
};

// Leaves `*p` after the last digit, even when the value was capped, so that the type is still
// found. Without digits it returns 0, which makes "%.d" a precision of 0 rather than none.
int read_count(const char** p) {
    int n = 0;
    while (**p >= '0' && **p <= '9') {
        n = n * 10 + (**p - '0');
        if (n > kFieldCap) n = kFieldCap;
        ++*p;
    }
    return n;
}

// Reads flags, width, precision, size and type after a "%"; leaves `p` after the type.
Conversion parse_conversion(const char** p) {
    Conversion conv;
    // Flags may come in any order and repeat. Leading zeros end here, so "%08lx" gives the zero
    // flag and a width of 8.
    for (;; ++*p) {
        if (**p == '-') conv.left = true;
        else if (**p == '0') conv.zero = true;
        else if (**p == '#') conv.alternate = true;
        else break;
    }
    conv.width = read_count(p);
    if (**p == '.') {
        ++*p;
        conv.precision = read_count(p);
    }
    if (**p == 'l') {
        conv.is_long = true;
        ++*p;
    }
    conv.type = **p;
    // At the end of the format `p` stays on the terminating zero; stepping over it would let the
    // caller's loop read past the string.
    if (conv.type != '\0') ++*p;
    return conv;
}

// Pads `length` characters of `body`, behind `prefix` (a sign or 0x), out to the field width.
void put_field(Output* out, const Conversion& conv, const char* prefix, int prefix_length,
               const char* body, int length, int leading_zeros) {
    const int padding = conv.width - prefix_length - leading_zeros - length;
    // A precision turns zero padding off for numbers, and left alignment overrides it.
    const bool zero_pad =
        conv.zero && !conv.left && conv.precision < 0 && conv.type != 's' && conv.type != 'c';
    // Spaces go before the prefix but zeros after it: -42 under "%5d" gives "  -42", under "%05d"
    // "-0042".
    if (padding > 0 && !conv.left && !zero_pad) out->repeat(' ', padding);
    out->put(prefix, prefix_length);
    if (padding > 0 && zero_pad) out->repeat('0', padding);
    out->repeat('0', leading_zeros);
    out->put(body, length);
    if (padding > 0 && conv.left) out->repeat(' ', padding);
}

void put_number(Output* out, const Conversion& conv, bool negative, uint32_t magnitude) {
    const bool hex = conv.type == 'x' || conv.type == 'X';
    const char* digits = conv.type == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    const uint32_t base = hex ? 16 : 10;
    char reversed[16];
    int length = 0;
    for (uint32_t v = magnitude; v != 0; v /= base) reversed[length++] = digits[v % base];
    // The loop yields no digit for 0, so one is added here, except under a precision of 0, where
    // the number prints as nothing.
    if (length == 0 && conv.precision != 0) reversed[length++] = '0';
    char body[16];
    for (int i = 0; i < length; ++i) body[i] = reversed[length - 1 - i];

    char prefix[3];
    int prefix_length = 0;
    if (negative) prefix[prefix_length++] = '-';
    if (hex && conv.alternate && magnitude != 0) {
        prefix[prefix_length++] = '0';
        prefix[prefix_length++] = conv.type;
    }
    // These zeros are only counted, never stored in `body`, so a large precision cannot overrun
    // it. 42 under "%.5d" has 2 digits and gets 3 zeros.
    const int leading_zeros = conv.precision > length ? conv.precision - length : 0;
    put_field(out, conv, prefix, prefix_length, body, length, leading_zeros);
}

void put_text(Output* out, const Conversion& conv, const char* text) {
    // The replacement obeys width and precision like any text: "%.3s" prints "(nu".
    const char* shown = text ? text : "(null)";
    int length = 0;
    while (shown[length] && (conv.precision < 0 || length < conv.precision)) ++length;
    put_field(out, conv, "", 0, shown, length, 0);
}

void report(ArgumentSink sink, void* context, const FormatArgument& argument) {
    if (sink) sink(context, argument);
}

// Takes one argument for `conv` from the list and writes it.
void convert(Output* out, const Conversion& conv, va_list& args, ArgumentSink sink, void* context) {
    FormatArgument taken;
    switch (conv.type) {
        case 'd':
        case 'i': {
            const int raw = va_arg(args, int);
            // Without the "l" 70000 prints as 4464, which is 70000 - 65536.
            const int32_t value =
                conv.is_long ? static_cast<int32_t>(raw) : static_cast<int16_t>(raw);
            taken.number = value;
            // Negating in unsigned arithmetic keeps the lowest value, -2147483648, free of signed
            // overflow.
            const uint32_t magnitude =
                value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
            put_number(out, conv, value < 0, magnitude);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            const auto raw = static_cast<uint32_t>(va_arg(args, int));
            // An argument of -1 prints as "ffff" under "%x" and as "ffffffff" under "%lx".
            const uint32_t value = conv.is_long ? raw : (raw & 0xFFFFu);
            taken.number = value;
            put_number(out, conv, false, value);
            break;
        }
        case 'c': {
            const char c = static_cast<char>(va_arg(args, int));
            taken.number = static_cast<unsigned char>(c);
            put_field(out, conv, "", 0, &c, 1, 0);
            break;
        }
        case 's':
            taken.text = va_arg(args, const char*);
            taken.is_text = true;
            put_text(out, conv, taken.text);
            break;
        // Takes no argument and reports none, so the following conversions stay in step with the
        // list. "%%" ends up here too.
        default: out->put(conv.type); return;
    }
    report(sink, context, taken);
}

}  // namespace

int format_windows(char* out, std::size_t capacity, const char* format, va_list args,
                   ArgumentSink sink, void* context) {
    Output output(out, capacity);
    va_list list;
    // A local copy can be passed to convert by reference, so each call continues where the last
    // one stopped; where va_list is an array type, the parameter itself has decayed to a pointer
    // and would not bind.
    va_copy(list, args);
    for (const char* p = format; *p;) {
        if (*p != '%') {
            output.put(*p++);
            continue;
        }
        ++p;
        const Conversion conv = parse_conversion(&p);
        // A format that ends within a conversion prints nothing for it.
        if (conv.type == '\0') break;
        convert(&output, conv, list, sink, context);
    }
    va_end(list);
    return output.finish();
}

}  // namespace tav::kernel

using namespace tav;

namespace {

// `context` must be the vector of strings that wsprintf passes along with this function.
void record_argument(void* context, const kernel::FormatArgument& argument) {
    auto* shown = static_cast<std::vector<std::string>*>(context);
    shown->push_back(argument.is_text ? trace::quote(argument.text)
                                      : std::to_string(argument.number));
}

}  // namespace

int wsprintf(LPSTR lpOut, LPCSTR lpFmt, ...) {
    trace::Call t("wsprintf");
    std::vector<std::string> arguments;
    int count = 0;
    // With either pointer NULL nothing is written and the result is 0, but the call is still
    // traced.
    if (lpOut && lpFmt) {
        va_list args;
        va_start(args, lpFmt);
        count = kernel::format_windows(lpOut, kernel::kWsprintfLimit, lpFmt, args,
                                       t.active() ? record_argument : nullptr, &arguments);
        va_end(args);
    }
    t.str(lpOut && lpFmt ? lpOut : nullptr).str(lpFmt);
    for (const std::string& argument : arguments) t.raw(argument);
    return t.ret(count);
}
