// SPDX-License-Identifier: MIT
#include "ui/boundary/control_text.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>

#include "ui/boundary/gbk_boundary.h"
#include "ui/widgets/label_box.h"

namespace pelmora {

GbkText GetText(const QPlainTextEdit* box)
{
    // toPlainText() would turn no-break spaces into plain ones; the raw text keeps every
    // character and marks the line breaks as paragraph separators.
    QString text = box->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return ToGbkText(text);
}

GbkText GetText(const QLineEdit* box)
{
    return ToGbkText(box->text());
}

GbkText GetText(const LabelBox* label)
{
    return ToGbkText(label->caption());
}

void SetText(QPlainTextEdit* box, const GbkText& text)
{
    box->setPlainText(FromGbkText(text));
}

void SetText(QLineEdit* box, const GbkText& text)
{
    box->setText(FromGbkText(text));
    box->setCursorPosition(0);
}

void SetText(LabelBox* label, const GbkText& text)
{
    label->setCaption(FromGbkText(text));
}

} // namespace pelmora
