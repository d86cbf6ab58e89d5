// SPDX-License-Identifier: MIT
#pragma once

#include "core/text.h"

class QLineEdit;
class QPlainTextEdit;

namespace pelmora {

class LabelBox;

// Get text and set text: the way handlers read and write the controls, in GBK texts. The
// conversion from and to the toolkit's text is that of ui/gbk_boundary.h, so a character
// outside GBK survives a read and a write back.
//
// An edit box gives its whole content, with the toolkit's LF between lines and every
// character as it is held (a no-break space stays one); a label gives the caption last set,
// not what is drawn of it. Setting replaces the whole content or caption, however long; the
// empty text empties it. After setting an edit box the caret is at the start and nothing is
// selected.
[[nodiscard]] GbkText GetText(const QPlainTextEdit* box);
[[nodiscard]] GbkText GetText(const QLineEdit* box);
[[nodiscard]] GbkText GetText(const LabelBox* label);

void SetText(QPlainTextEdit* box, const GbkText& text);
void SetText(QLineEdit* box, const GbkText& text);
void SetText(LabelBox* label, const GbkText& text);

} // namespace pelmora
