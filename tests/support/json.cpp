/*
 * Turns a text into a tree of Json nodes by recursive descent and answers lookups on that tree.
 * One offset moves through the text: value() picks a reader by the first character, and the
 * readers of arrays and objects call value() again for what they hold. A reader that fails returns
 * false, which unwinds the recursion, and parse() then drops the half-built tree and passes on the
 * error. Lookups that miss return a reference to a static null value, so chained indexing needs no
 * checks in between.
 */
#include "support/json.h"

#include <cstdlib>

namespace tav::testing {
namespace {

// Static, because callers receive a reference that must outlive the lookup.
const Json& null_value() {
    static const Json value;
    return value;
}

// The lead byte tells the length and holds the top bits; each byte after it carries six more bits
// under the mark 0x80. For 0x20AC the third branch gives 0xE0|0x2, 0x80|0x02, 0x80|0x2C, that is
// E2 82 AC.
void append_utf8(uint32_t cp, std::string* out) {
    if (cp < 0x80) {
        *out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out += static_cast<char>(0xC0 | (cp >> 6));
        *out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out += static_cast<char>(0xE0 | (cp >> 12));
        *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out += static_cast<char>(0xF0 | (cp >> 18));
        *out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

// A recursive-descent reader over the whole text; `fail` keeps the first error.
class JsonParser {
public:
    explicit JsonParser(std::string_view text) : text_(text) {}

    bool document(Json* out) {
        if (!value(out, 0)) return false;
        skip_blanks();
        return pos_ == text_.size() || fail("text after the value");
    }
    const std::string& error() const { return error_; }

private:
    // Returns false so that a reader can report and give up in one statement. Outer readers may
    // call it again while unwinding; the first message stays because it is the most exact. A bad
    // escape inside a key is thus reported as such and not as "missing key".
    bool fail(const std::string& what) {
        if (error_.empty()) error_ = what + " at offset " + std::to_string(pos_);
        return false;
    }
    void skip_blanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' ||
                                       text_[pos_] == '\r' || text_[pos_] == '\t')) {
            ++pos_;
        }
    }
    bool take(char c) {
        skip_blanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // Moves the offset on a full match alone, so after a mismatch the caller can try something
    // else at the same place.
    bool word(std::string_view w) {
        if (text_.substr(pos_, w.size()) != w) return false;
        pos_ += w.size();
        return true;
    }

    bool value(Json* out, int depth) {
        // Bounds the recursion, and with it the stack. The outermost value has depth 0, so a value
        // inside 64 containers is still read and one inside 65 is refused.
        if (depth > 64) return fail("nesting too deep");
        skip_blanks();
        if (pos_ >= text_.size()) return fail("missing value");
        const char c = text_[pos_];
        if (c == '{') return object(out, depth);
        if (c == '[') return array(out, depth);
        if (c == '"') {
            out->type_ = Json::Type::String;
            return string(&out->string_);
        }
        return literal(out) || number(out);
    }

    bool literal(Json* out) {
        // Nothing is stored for null: `out` is a freshly made node, whose type is Null already.
        // "false" likewise relies on bool_ starting as false.
        if (word("null")) return true;
        if (word("true")) {
            out->bool_ = true;
        } else if (!word("false")) {
            return false;
        }
        out->type_ = Json::Type::Bool;
        return true;
    }

    bool number(Json* out) {
        const size_t start = pos_;
        while (pos_ < text_.size() &&
               std::string_view("+-0123456789.eE").find(text_[pos_]) != std::string_view::npos) {
            ++pos_;
        }
        // strtod needs a terminated string, which a view into the text does not give. It must also
        // use up the whole run: "1-2" is collected as one run, strtod stops after the 1, and the
        // value is refused.
        const std::string digits(text_.substr(start, pos_ - start));
        char* end = nullptr;
        out->number_ = std::strtod(digits.c_str(), &end);
        if (digits.empty() || end != digits.c_str() + digits.size()) return fail("bad value");
        out->type_ = Json::Type::Number;
        return true;
    }

    bool hex4(uint32_t* out) {
        if (pos_ + 4 > text_.size()) return fail("short \\u escape");
        *out = 0;
        // Each digit shifts the earlier ones up by four bits: "00e9" gives 0, 0, 0xE, 0xE9.
        for (int i = 0; i < 4; ++i) {
            const char h = text_[pos_++];
            const int digit = (h >= '0' && h <= '9')   ? h - '0'
                              : (h >= 'a' && h <= 'f') ? h - 'a' + 10
                              : (h >= 'A' && h <= 'F') ? h - 'A' + 10
                                                       : -1;
            if (digit < 0) return fail("bad \\u escape");
            *out = *out << 4 | static_cast<uint32_t>(digit);
        }
        return true;
    }

    bool escape(std::string* out) {
        if (pos_ >= text_.size()) return fail("unfinished escape");
        const char e = text_[pos_++];
        switch (e) {
            case '"':
            case '\\':
            case '/': *out += e; return true;
            case 'b': *out += '\b'; return true;
            case 'f': *out += '\f'; return true;
            case 'n': *out += '\n'; return true;
            case 'r': *out += '\r'; return true;
            case 't': *out += '\t'; return true;
            case 'u': {
                uint32_t cp = 0;
                if (!hex4(&cp)) return false;
                if (cp >= 0xD800 && cp < 0xDC00 && word("\\u")) {
                    uint32_t low = 0;
                    if (!hex4(&low)) return false;
                    // Each half of a surrogate pair carries ten bits, counted from 0x10000. D83D
                    // and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                append_utf8(cp, out);
                return true;
            }
            default: return fail("bad escape");
        }
    }

    bool string(std::string* out) {
        ++pos_;  // the opening quote
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == '"') return true;
            // Without the cast, the bytes of UTF-8 sequences would be negative where char is
            // signed and be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20) return fail("raw control character");
            if (c == '\\') {
                if (!escape(out)) return false;
            } else {
                *out += c;
            }
        }
        return fail("unfinished string");
    }

    bool array(Json* out, int depth) {
        ++pos_;
        out->type_ = Json::Type::Array;
        if (take(']')) return true;
        // After a comma the loop demands another value, so "[1,]" fails on the bracket with "bad
        // value".
        do {
            out->items_.emplace_back();
            // The pointer to the new element stays valid during the call, since the nested readers
            // append to that element's own items_ and not to this vector.
            if (!value(&out->items_.back(), depth + 1)) return false;
        } while (take(','));
        return take(']') || fail("missing ']'");
    }

    bool object(Json* out, int depth) {
        ++pos_;
        out->type_ = Json::Type::Object;
        if (take('}')) return true;
        do {
            // string() expects the offset to stand on the opening quote, so blanks are skipped and
            // the quote checked before the call.
            skip_blanks();
            std::string key;
            if (pos_ >= text_.size() || text_[pos_] != '"' || !string(&key)) {
                return fail("missing key");
            }
            if (!take(':')) return fail("missing ':'");
            out->items_.emplace_back();
            if (!value(&out->items_.back(), depth + 1)) return false;
            // A position survives the growth of items_ and the copying of the tree, where a
            // pointer would not. With a repeated key, as in {"a":1,"a":2}, a lookup finds the last
            // value (2), while size() and keys() count both members.
            out->index_[key] = out->items_.size() - 1;
            out->keys_.push_back(key);
        } while (take(','));
        return take('}') || fail("missing '}'");
    }

    std::string_view text_;
    size_t pos_ = 0;
    std::string error_;
};

std::optional<Json> Json::parse(std::string_view text, std::string* error) {
    Json out;
    JsonParser parser(text);
    if (!parser.document(&out)) {
        if (error) *error = parser.error();
        return std::nullopt;
    }
    return out;
}

const std::string& Json::str() const {
    static const std::string empty;
    return type_ == Type::String ? string_ : empty;
}

size_t Json::size() const {
    return type_ == Type::Array || type_ == Type::Object ? items_.size() : 0;
}

const Json& Json::operator[](size_t index) const {
    return type_ == Type::Array && index < items_.size() ? items_[index] : null_value();
}

const Json& Json::operator[](const std::string& key) const {
    auto it = index_.find(key);
    return type_ == Type::Object && it != index_.end() ? items_[it->second] : null_value();
}

// Tells a member whose value is null from a missing one; operator[] gives a null value for both.
bool Json::has(const std::string& key) const { return index_.count(key) != 0; }

std::vector<int> Json::integers() const {
    std::vector<int> out;
    if (type_ == Type::Array) {
        // An element that is not a number becomes 0, so the positions in the result match those in
        // the array.
        for (const Json& item : items_) out.push_back(item.integer());
    }
    return out;
}

// The result points into `dump`, which must outlive it. A dump without "windows" yields a null
// value of size 0, so the loop does not run.
const Json* find_window(const Json& dump, const std::string& caption) {
    const Json& windows = dump["windows"];
    for (size_t i = 0; i < windows.size(); ++i) {
        if (windows[i]["caption"].str() == caption) return &windows[i];
    }
    return nullptr;
}

const Json* find_control(const Json& window, int id) {
    const Json& controls = window["controls"];
    for (size_t i = 0; i < controls.size(); ++i) {
        // A control without an "id" reads as 0 and therefore matches a search for id 0.
        if (controls[i]["id"].integer() == id) return &controls[i];
    }
    return nullptr;
}

const Json& control_in(const Json& dump, const std::string& caption, int id) {
    static const Json null;
    const Json* window = find_window(dump, caption);
    const Json* control = window ? find_control(*window, id) : nullptr;
    return control ? *control : null;
}

}  // namespace tav::testing
