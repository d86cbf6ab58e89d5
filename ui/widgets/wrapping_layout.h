// SPDX-License-Identifier: MIT
#pragma once

#include <QPlainTextDocumentLayout>

class QPlainTextEdit;

namespace pelmora {

// The layout of the big edit boxes: long lines wrap at the view's width, at a word boundary
// wherever the words fit, and a run without any break opportunity that is longer than a line
// is broken between characters. That is the toolkit's own "word boundary or anywhere" rule,
// line for line, but laid out in time linear in the text: the toolkit's implementation of the
// rule looks for the end of such a run again for every line of it, which costs the square of
// the run's length (minutes for a megabyte of pinyin without separator).
//
// Each line is first tried on its own: where the next break opportunity lies far ahead, the
// line is filled to the width without looking for one, and only when a break opportunity
// turns out to lie inside what fits is the line laid out again by words. So no line searches
// beyond the run it ends in, and every run is searched through at most once more.
//
// Break opportunities are those of the Unicode line breaking rules as the toolkit applies
// them. Where the two disagree inside a block (the toolkit breaks Korean at spaces only, say),
// the disagreement is noticed at the first line it affects, and the rest of that block wraps
// between characters instead.
//
// The text itself is never changed: no line break is inserted anywhere.
class WrappingLayout : public QPlainTextDocumentLayout
{
    Q_OBJECT

public:
    explicit WrappingLayout(QTextDocument* document);

    QRectF blockBoundingRect(const QTextBlock& block) const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    bool isLaidOut(const QTextBlock& block) const;
    void layOutBlock(const QTextBlock& block) const;
    qreal viewWidth() const;
    void reportSizeChange() const;

    // The block count at the last change handed to the base class, which keeps its own.
    int m_blockCount = 1;
    mutable bool m_reportingSize = false;
};

// Gives the box a document laid out by WrappingLayout. The box's own word wrap mode becomes
// "anywhere", so that whatever the toolkit lays out on its own, outside this layout, is still
// laid out in linear time.
void UseWrappingLayout(QPlainTextEdit* box);

} // namespace pelmora
