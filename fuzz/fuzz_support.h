// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"

// Helpers shared by the fuzz targets: cutting the fuzz input into fields, and reporting a
// broken property so that libFuzzer records the input as a crash.
namespace pelmora::fuzz {

inline std::string_view AsBytes(const uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// The fields of the input between its zero bytes. A text can hold no zero byte, so a zero byte
// is the one byte that can mark where one text argument ends and the next begins.
inline std::vector<std::string_view> ZeroSeparatedFields(std::string_view input)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = input.find('\0', start);
        if (end == std::string_view::npos) {
            fields.push_back(input.substr(start));
            return fields;
        }
        fields.push_back(input.substr(start, end - start));
        start = end + 1;
    }
}

// The first field before the first zero byte and everything after it (with any further zero
// bytes, which a text drops); without a zero byte the input is all first field.
struct TwoFields
{
    std::string_view first;
    std::string_view second;
};

inline TwoFields SplitAtFirstZero(std::string_view input)
{
    const std::size_t end = input.find('\0');
    if (end == std::string_view::npos)
        return {input, {}};
    return {input.substr(0, end), input.substr(end + 1)};
}

// The bytes a text keeps of `bytes`: all of them but the zero bytes.
inline std::string WithoutZeros(std::string_view bytes)
{
    std::string kept;
    for (const char byte : bytes) {
        if (byte != '\0')
            kept.push_back(byte);
    }
    return kept;
}

inline std::string Hex(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (!out.empty())
            out.push_back(' ');
        out.push_back(kDigits[value >> 4]);
        out.push_back(kDigits[value & 0xF]);
    }
    return out;
}

struct Shown
{
    const char* name;
    std::string value;
};

inline Shown ShowBytes(const char* name, std::string_view bytes)
{
    return {name, "[" + Hex(bytes) + "]"};
}

inline Shown ShowNumber(const char* name, int64_t value)
{
    return {name, std::to_string(value)};
}

// Reports the broken property with the values that show it, then aborts: libFuzzer turns the
// abort into a crash report and saves the input.
[[noreturn]] inline void Fail(const char* property, std::initializer_list<Shown> values)
{
    std::fprintf(stderr, "\nproperty broken: %s\n", property);
    for (const Shown& shown : values)
        std::fprintf(stderr, "  %s = %s\n", shown.name, shown.value.c_str());
    std::abort();
}

// What every text promises: no zero byte inside, and one zero byte right after its bytes.
inline void RequireWellFormed(const GbkText& text, const char* what)
{
    const std::string_view bytes = text.bytes();
    if (bytes.find('\0') != std::string_view::npos)
        Fail("a text holds no zero byte", {ShowBytes(what, bytes)});
    // Reading the byte after the last is allowed: every text is stored with it.
    if (bytes.data()[bytes.size()] != '\0')
        Fail("a text is followed by a zero byte", {ShowBytes(what, bytes)});
    if (TextLength(text) != static_cast<int64_t>(bytes.size()))
        Fail("TextLength counts the bytes of the text",
             {ShowBytes(what, bytes), ShowNumber("TextLength", TextLength(text))});
}

// A text of the bytes, checking that constructing it drops exactly the zero bytes.
inline GbkText MakeText(std::string_view bytes, const char* what)
{
    GbkText text(bytes);
    const std::string kept = WithoutZeros(bytes);
    if (text.bytes() != kept)
        Fail("constructing a text keeps every byte but the zero bytes",
             {ShowBytes("bytes", bytes), ShowBytes(what, text.bytes())});
    RequireWellFormed(text, what);
    return text;
}

} // namespace pelmora::fuzz
