// A small JSON reader for the dumps that the headless display writes, so that tests can ask for
// a window's caption or a control's text instead of matching text. Strings come back in UTF-8.
// Asking a value for something it does not hold (a missing key, a number of a string) gives a
// null value, "", 0 or false, so that one failed expectation does not crash the test.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tav::testing {

class Json {
public:
    enum class Type { Null, Bool, Number, String, Array, Object };

    // The value of a whole text; empty with `error` set when the text is not JSON.
    static std::optional<Json> parse(std::string_view text, std::string* error = nullptr);

    Type type() const { return type_; }
    bool is_null() const { return type_ == Type::Null; }
    bool boolean() const { return type_ == Type::Bool && bool_; }
    double number() const { return type_ == Type::Number ? number_ : 0; }
    int integer() const { return static_cast<int>(number()); }
    const std::string& str() const;

    size_t size() const;  // elements of an array, members of an object
    const Json& operator[](size_t index) const;
    const Json& operator[](const std::string& key) const;
    bool has(const std::string& key) const;
    // The object's keys in the order in which the text gives them.
    const std::vector<std::string>& keys() const { return keys_; }
    // An array of integers, such as a dump's rectangles.
    std::vector<int> integers() const;

private:
    friend class JsonParser;

    Type type_ = Type::Null;
    bool bool_ = false;
    double number_ = 0;
    std::string string_;
    std::vector<Json> items_;
    std::vector<std::string> keys_;
    std::map<std::string, size_t> index_;  // key -> position in items_
};

// Dump helpers: the first window with this caption, and the control with this id in a window.
const Json* find_window(const Json& dump, const std::string& caption);
const Json* find_control(const Json& window, int id);
// The control with this id in the first window with this caption; a null value when either is
// missing, so that a test reads its fields without checking first.
const Json& control_in(const Json& dump, const std::string& caption, int id);

}  // namespace tav::testing
