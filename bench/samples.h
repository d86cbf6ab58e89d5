// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

namespace pelmora::bench {

// The texts the benchmarks convert, in GBK bytes, repeated up to `bytes` bytes and cut at a
// character boundary.
//
// The prose is read from the UTF-8 file named by PELMORA_BENCH_PROSE, by default Debian's
// fortunes-zh poems, and converted as the window converts its text (GB18030); empty when
// there is no such file or it is not UTF-8 throughout. The ASCII text is an English sentence with
// digits and CR LF.
std::string ProseSample(std::size_t bytes);
std::string AsciiSample(std::size_t bytes);

} // namespace pelmora::bench
