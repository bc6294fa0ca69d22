// The form of the profile fuzzers' inputs: one line that names an edit, then the bytes of a
// profile file.
//
//   SECTION <US> KEY <US> VALUE <LF> FILE BYTES...
//
// <US> is the byte 0x1F. A line with two fields deletes the key, a line with one field deletes
// the section. Seeds stay readable text, and the fuzzer varies the edit and the file alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tav::fuzz {

struct ProfileInput {
    std::string_view section;
    std::optional<std::string_view> key;
    std::optional<std::string_view> value;
    std::string_view text;
};

inline ProfileInput split_profile_input(const uint8_t* data, size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const size_t newline = all.find('\n');
    ProfileInput input;
    std::string_view edit = all.substr(0, newline);
    input.text = newline == std::string_view::npos ? std::string_view() : all.substr(newline + 1);
    const size_t first = edit.find('\x1F');
    input.section = edit.substr(0, first);
    if (first == std::string_view::npos) return input;
    edit.remove_prefix(first + 1);
    const size_t second = edit.find('\x1F');
    input.key = edit.substr(0, second);
    if (second != std::string_view::npos) input.value = edit.substr(second + 1);
    return input;
}

}  // namespace tav::fuzz
