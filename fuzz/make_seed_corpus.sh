#!/bin/bash
# SPDX-License-Identifier: MIT
# Writes the seed corpus of every fuzz target into fuzz/corpus/<target>/, from scratch.
# Chinese text is written here in UTF-8 and turned into GBK with iconv; running the script
# again reproduces the corpus byte for byte.
#
# Each file is one input in its target's layout (see the comment at the top of the target):
#   convert_text_fuzzer, split_text_fuzzer: text, zero byte, separator or delimiter
#   split_at_byte_fuzzer: the delimiter byte, then the text
#   compare_text_fuzzer, join_texts_fuzzer: texts separated by zero bytes
#   text_mid_fuzzer: start and length as little-endian 32-bit integers, then the text
set -euo pipefail

cd "$(dirname "$0")/corpus"

gbk() { printf '%s' "$1" | iconv -f UTF-8 -t GBK; }
zero() { printf '\0'; }
# Four bytes, little-endian, of a 32-bit value given in hexadecimal.
le32() {
    local value=$((16#$1))
    printf "\\x$(printf %02x $((value & 255)))\\x$(printf %02x $(((value >> 8) & 255)))"
    printf "\\x$(printf %02x $(((value >> 16) & 255)))\\x$(printf %02x $(((value >> 24) & 255)))"
}

target=""
begin() {
    target=$1
    rm -rf "$target"
    mkdir "$target"
}
# seed NAME: the input is what the commands feeding this function's standard input write.
seed() { cat >"$target/$1"; }

begin convert_text_fuzzer
: | seed empty
{ gbk '床前明月光，疑是地上霜。'; zero; gbk '-'; } | seed poem_line
{ gbk '今天天气很好，我们去公园吧。'; zero; gbk ' '; } | seed sentence_space_separator
gbk '中华人民共和国' | seed sentence_empty_separator
{ gbk '你好'; zero; gbk '之'; } | seed hanzi_separator
{ gbk 'Hello 世界, 2024年'; zero; gbk '-'; } | seed ascii_and_hanzi
{ gbk '你'; printf '\xc4'; zero; gbk '-'; } | seed lone_lead_byte_at_end
{ gbk 'a你好'; zero; gbk '-'; } | seed one_ascii_before_hanzi
{ gbk '1你好啊'; zero; gbk '-'; } | seed digit_before_hanzi
{ gbk 'x好'; zero; gbk '-'; } | seed letter_before_one_hanzi
{ printf 'a\r\n'; gbk '好'; zero; gbk '-'; } | seed letter_crlf_hanzi
{ gbk '你'; printf '\r\n'; gbk '好'; zero; gbk '-'; } | seed hanzi_crlf_hanzi
{ gbk '中文，好'; zero; gbk '-'; } | seed full_width_comma
{ gbk '我們'; zero; gbk '-'; } | seed gbk_outside_gb2312
{ gbk '绿女'; zero; gbk '-'; } | seed lv_nv
{ gbk '啊'; zero; gbk '-'; } | seed first_row
{ gbk '齄'; zero; gbk '-'; } | seed last_row
# 座 (last level-1 row), the empty cell D7FA, 亍 (first level-2 row).
{ printf '\xd7\xf9\xd7\xfa\xd8\xa1'; zero; gbk '-'; } | seed level_boundary

begin split_text_fuzzer
: | seed empty
{ gbk '啊`a'; zero; printf '`'; } | seed table_line
{ gbk '啊`a'; printf '\r\n'; gbk '阿`a'; printf '\r\n'; gbk '埃`ai'; zero; printf '\r\n'; } \
    | seed table_lines
{ gbk '床前明月光，疑是地上霜。'; zero; gbk '，'; } | seed full_width_comma
# 0x60 as the second byte of a double-byte character is not a match.
{ printf '\x81`x`y'; zero; printf '`'; } | seed grave_as_trail_byte
{ printf 'a`\xb0'; zero; printf '`'; } | seed lone_lead_byte_at_end
{ printf '`'; zero; printf '`'; } | seed only_delimiter
{ printf '``'; zero; printf '`'; } | seed delimiter_twice
{ printf '`abc'; zero; printf '`'; } | seed leading_delimiter
{ printf 'abc`'; zero; printf '`'; } | seed trailing_delimiter
{ printf 'ab'; zero; printf 'abc'; } | seed delimiter_longer_than_text
gbk '你好' | seed empty_delimiter
{ printf '\xb0\xb0\xb0'; zero; printf '\xb0'; } | seed lead_byte_delimiter
# 你好 holds the bytes of 愫 across its two characters.
{ gbk '你好'; zero; gbk '愫'; } | seed delimiter_across_characters
{ printf 'abcab'; zero; printf 'ab'; } | seed fewer_bytes_than_delimiter_left

begin split_at_byte_fuzzer
# Table lines, and texts at the edges of the shapes a table line can take.
{ printf '`'; gbk '啊`a'; } | seed table_line
{ printf '`'; gbk '庄`zhuang'; } | seed longest_reading
{ printf '`'; gbk '啊'; printf '`abcdefghijkl'; } | seed fifteen_bytes
{ printf '`'; gbk '啊'; printf '`abcdefghijklm'; } | seed sixteen_bytes
{ printf '`'; gbk '啊'; printf '`'; } | seed no_reading
{ printf '`'; printf '\xb0`'; printf '`z'; } | seed grave_as_second_byte
{ printf '`'; gbk '啊'; printf '`a`b'; } | seed two_accents
{ printf '`'; gbk '啊'; printf '`ab`'; } | seed trailing_accent
{ printf '`'; gbk '啊'; printf '`a\xc4'; } | seed lone_lead_byte_at_end
{ printf '`'; printf 'ab`c'; } | seed single_byte_key
{ printf '\xb0'; printf '\xb0\xa1\xb0z'; } | seed lead_byte_delimiter
{ zero; gbk '啊`a'; } | seed zero_delimiter
{ printf '`'; gbk '啊`a'; printf '\r\n'; gbk '阿`a'; } | seed two_lines

begin text_mid_fuzzer
{ le32 1; le32 2; gbk '你好'; } | seed first_unit
{ le32 2; le32 2; gbk '你好'; } | seed start_inside_hanzi
{ le32 0; le32 2; gbk '你好'; } | seed start_zero
{ le32 5; le32 2; gbk '你好'; } | seed start_past_end
{ le32 1; le32 0; gbk '你好'; } | seed length_zero
{ le32 8; le32 2; gbk '中文，好'; } | seed start_at_last_byte
{ le32 3; le32 7fffffff; gbk '床前明月光，疑是地上霜。'; } | seed length_past_end
{ le32 80000000; le32 ffffffff; gbk '你好'; } | seed negative_start_and_length
{ le32 7fffffff; le32 7fffffff; gbk '你好'; } | seed largest_start
{ le32 1; le32 1; } | seed empty_text

begin compare_text_fuzzer
{ gbk '你好'; zero; gbk '你好'; } | seed equal
{ gbk '你'; zero; gbk '你好'; } | seed proper_prefix
{ printf '\xb0'; zero; printf 'A'; } | seed unsigned_bytes
{ zero; printf 'a'; } | seed empty_against_text
{ gbk '床前明月光'; zero; gbk '疑是地上霜'; zero; gbk '举头望明月'; } | seed three_lines
{ printf 'abc'; zero; printf 'abd'; zero; printf 'abc'; } | seed last_byte_differs

begin join_texts_fuzzer
{ zero; zero; } | seed three_empty_parts
{ gbk '床前明月光'; zero; gbk '，'; zero; gbk '疑是地上霜'; zero; gbk '。'; } | seed poem_line
gbk '你好' | seed one_part
{ printf -- '-'; zero; printf 'ni'; zero; printf -- '-'; zero; printf 'hao'; } | seed readings
# Parts around the size up to which a text needs no heap block.
{ gbk '中华人民共和国万岁中华人民共和国'; zero; gbk '中华人民共和国万岁中华人民共和国'; } \
    | seed long_parts
{ printf 'abcdefghijklmnopqrstuvw'; zero; printf 'x'; } | seed just_past_inline
