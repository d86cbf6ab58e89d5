// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

#include "core/text.h"

class QTextDocument;

namespace pelmora {

// How many characters of the input are converted at a time.
constexpr qsizetype kConversionPieceLength = 16 * 1024;

// Appends to `output` what ConvertText makes of the text of `input`, through the GBK boundary
// as get text and set text cross it: the text with LF between its lines, in GBK, converted
// with `separator` and `table`, and back.
//
// The input is converted piece by piece, a fixed number of UTF-16 units at a time. The
// conversion reads its input one character at a time, two bytes for a character that starts
// with a byte of 0x80 or more and one byte for any other, so the results of the pieces, one
// after another, are the result of the whole text. A piece may end between the halves of a
// surrogate pair: each half then crosses as U+FFFD, whose four-byte code matches no table key,
// as the whole character's does not either. Neither the whole input nor the whole
// result is ever held in GBK or in a second UTF-16 copy: beyond the two documents, memory
// holds one piece. `output` is changed in one edit, which it lays out once, without undo
// history.
void ConvertDocumentText(const QTextDocument& input, QTextDocument& output,
                         const GbkText& separator, const TextArray& table,
                         qsizetype pieceLength = kConversionPieceLength);

} // namespace pelmora
