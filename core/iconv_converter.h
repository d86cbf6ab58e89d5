// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <iconv.h>
#include <span>
#include <string_view>

namespace pelmora {

// iconv's name for UTF-16 in this machine's byte order, the order in which char16_t arrays (and
// the toolkit's strings) hold it. Plain "UTF-16" would not do: iconv reads it as big-endian
// without a byte-order mark and writes one.
inline constexpr const char* kNativeUtf16 =
    std::endian::native == std::endian::big ? "UTF-16BE" : "UTF-16LE";

// One iconv conversion descriptor, open from construction to destruction.
//
// convert() works only on buffers the caller gives it and allocates nothing, so that the
// fatal error path, which may run because memory ran out, can use it. Opening the descriptor
// is the one step that may allocate (inside the C library); a converter that could not be
// opened is not valid() and converts nothing.
class IconvConverter
{
public:
    enum class Status {
        Done, // the whole input was converted
        OutputFull, // the output buffer is full; the rest of the input is left
        Invalid, // the input holds a sequence that is invalid or has no form in the target
        Incomplete, // the input ends inside a character
    };

    struct Result
    {
        std::size_t read = 0; // input bytes consumed
        std::size_t written = 0; // output bytes produced
        Status status = Status::Done;
    };

    // Encoding names as iconv_open takes them, the target first.
    IconvConverter(const char* to, const char* from) noexcept;
    ~IconvConverter();
    IconvConverter(const IconvConverter&) = delete;
    IconvConverter& operator=(const IconvConverter&) = delete;

    bool valid() const noexcept { return m_descriptor != closed(); }

    // Converts from the start of `in` into the start of `out`, as far as both allow. Where
    // the status is Invalid or Incomplete, the offending sequence begins at in[read]; the
    // converter is back in its initial state, ready for the input after it.
    Result convert(std::string_view in, std::span<char> out) noexcept;

    // Converts all of `in` a buffer at a time, handing every piece of output to
    // `sink(std::string_view)`. Where the input cannot be converted, `onInvalid(rest)` gets the
    // input from the offending sequence on; it may hand output of its own to the sink, and
    // returns how many bytes of `rest` it stood for, or 0 to stop. Returns true when the
    // whole input was consumed.
    template<class Sink, class OnInvalid>
    bool convertAll(std::string_view in, std::span<char> buffer, Sink&& sink,
                    OnInvalid&& onInvalid);

private:
    // What iconv_open returns when it fails.
    static iconv_t closed() noexcept { return reinterpret_cast<iconv_t>(-1); }

    iconv_t m_descriptor;
};

template<class Sink, class OnInvalid>
bool IconvConverter::convertAll(std::string_view in, std::span<char> buffer, Sink&& sink,
                                OnInvalid&& onInvalid)
{
    if (!valid())
        return false;
    while (!in.empty()) {
        const Result result = convert(in, buffer);
        if (result.written > 0)
            sink(std::string_view(buffer.data(), result.written));
        in.remove_prefix(result.read);
        if (result.status == Status::Done)
            continue;
        if (result.status == Status::OutputFull) {
            if (result.written == 0)
                return false; // one character's output does not fit the whole buffer
            continue;
        }
        const std::size_t skipped = std::min<std::size_t>(onInvalid(in), in.size());
        if (skipped == 0)
            return false;
        in.remove_prefix(skipped);
    }
    return true;
}

} // namespace pelmora
