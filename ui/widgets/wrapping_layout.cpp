// SPDX-License-Identifier: MIT
#include "ui/widgets/wrapping_layout.h"

#include <algorithm>
#include <climits>
#include <optional>

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>

namespace pelmora {
namespace {

// A line whose next break opportunity is at most this far away is laid out by words at once:
// searching that far costs no more than filling the line.
constexpr int kNearBreak = 64;

// Blocks longer than this keep their shaped glyphs between paints: shaping a block anew for
// every paint costs time in proportion to the whole block, not to what is shown of it.
constexpr int kCachedBlockLength = 16 * 1024;

bool isHangul(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x1100 && u <= 0x11FF) || (u >= 0x3130 && u <= 0x318F) ||
        (u >= 0xA960 && u <= 0xA97F) || (u >= 0xAC00 && u <= 0xD7FF);
}

// Where a block's text may break, as far as the layout needs to know: the positions where the
// toolkit ends a word while filling a line. Asked for positions in increasing order, as the
// lines of a block come, it walks the text once.
class BreakOpportunities
{
public:
    explicit BreakOpportunities(const QString& text)
        : m_text(text)
        , m_finder(QTextBoundaryFinder::Line, text)
    { }

    // Whether the toolkit's word wrapping can be trusted to find its breaks where these are.
    bool trusted() const { return m_trusted; }
    void distrust() { m_trusted = false; }

    // The first break opportunity after `from`, or the text's length when there is none.
    qsizetype nextAfter(qsizetype from)
    {
        if (m_next <= from) {
            m_next = from + 1;
            while (m_next < m_text.size() && !isBreak(m_next))
                ++m_next;
        }
        return std::min(m_next, m_text.size());
    }

    // Whether a line may end at `end` by words: at a break opportunity, after a space, or at
    // the end of the text.
    bool canEndLine(qsizetype end)
    {
        if (end >= m_text.size())
            return true;
        return end > 0 && (isBreak(end) || isBreakingSpace(m_text.at(end - 1)));
    }

private:
    bool isBreak(qsizetype at)
    {
        // The toolkit stops a word at white space, and breaks before a word where the line
        // breaking rules allow it.
        if (isBreakingSpace(m_text.at(at)))
            return true;
        m_finder.setPosition(at);
        if (!m_finder.isAtBoundary())
            return false;
        // The toolkit breaks Korean text at spaces only; next to Hangul the rules' break
        // opportunities are not its own.
        return !isHangul(m_text.at(at)) && !isHangul(m_text.at(at - 1));
    }

    // White space after which a line may end. The no-break spaces (U+00A0, U+2007, U+202F:
    // line breaking class GL, the white space that Unicode marks with a <noBreak>
    // decomposition) glue the words on either side, for the toolkit as for the rules; joiners
    // such as U+2060 are no white space at all.
    static bool isBreakingSpace(QChar c)
    {
        return c.isSpace() && c.decompositionTag() != QChar::NoBreak;
    }

    const QString m_text;
    QTextBoundaryFinder m_finder;
    qsizetype m_next = 0;
    bool m_trusted = true;
};

// Lays out one line at `width`: by words where the line's first word fits, else between
// characters, exactly as the toolkit's "word boundary or anywhere" wrapping does.
void layOutLine(QTextLayout* layout, QTextLine& line, qreal width, BreakOpportunities& breaks,
                const QTextOption& byWords, const QTextOption& anywhere)
{
    const qsizetype from = line.textStart();
    const qsizetype next = breaks.nextAfter(from);
    if (!breaks.trusted() || next - from > kNearBreak) {
        layout->setTextOption(anywhere);
        line.setLineWidth(width);
        // The first word does not fit on the line: word wrapping would break it anywhere too,
        // after looking for its end.
        if (!breaks.trusted() || next > from + line.textLength())
            return;
    }
    layout->setTextOption(byWords);
    line.setLineWidth(width);
    // A line broken inside a word that would have fitted shows that the toolkit saw no break
    // where these opportunities have one; every further line of the run would make it search
    // the run to its end again.
    const qsizetype end = from + line.textLength();
    if (next <= end && !breaks.canEndLine(end))
        breaks.distrust();
}

} // namespace

WrappingLayout::WrappingLayout(QTextDocument* document)
    : QPlainTextDocumentLayout(document)
{ }

QRectF WrappingLayout::blockBoundingRect(const QTextBlock& block) const
{
    if (block.isValid() && !isLaidOut(block))
        layOutBlock(block);
    return QPlainTextDocumentLayout::blockBoundingRect(block);
}

void WrappingLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    QTextDocument* doc = document();
    const QTextBlock first = doc->findBlock(from);
    const QTextBlock last = doc->findBlock(qMax(0, from + charsRemoved + charsAdded - 1));
    // A change inside one block: the base class would lay that block out at once by its own
    // means. Do what it does, with this layout.
    if (first == last && doc->blockCount() == m_blockCount && first.isValid() &&
        first.length() > 0) {
        const bool hadLines = isLaidOut(first);
        const qreal oldHeight =
            hadLines ? QPlainTextDocumentLayout::blockBoundingRect(first).height() : -1;
        layOutBlock(first);
        if (hadLines && QPlainTextDocumentLayout::blockBoundingRect(first).height() == oldHeight) {
            emit updateBlock(first);
            return;
        }
        emit update(QRectF(0., -doc->documentMargin(), 1000000000., 1000000000.));
        return;
    }
    // Otherwise it only forgets the layouts of the blocks changed, which are then laid out
    // here when they are needed.
    m_blockCount = doc->blockCount();
    QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
}

bool WrappingLayout::isLaidOut(const QTextBlock& block) const
{
    // The base class lays a block out with the document's wrap mode, this layout leaves its
    // own on the block's layout: one laid out by the base class is laid out again here.
    const QTextLayout* layout = block.layout();
    if (layout->lineCount() == 0)
        return false;
    const QTextOption::WrapMode documentMode = document()->defaultTextOption().wrapMode();
    const bool wraps =
        documentMode != QTextOption::NoWrap && documentMode != QTextOption::ManualWrap;
    return !wraps || layout->textOption().wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;
}

void WrappingLayout::layOutBlock(const QTextBlock& block) const
{
    QTextDocument* doc = document();
    QTextLayout* layout = block.layout();
    const qreal margin = doc->documentMargin();
    const QTextOption option = doc->defaultTextOption();
    const bool wraps =
        option.wrapMode() != QTextOption::NoWrap && option.wrapMode() != QTextOption::ManualWrap;
    QTextOption byWords = option;
    byWords.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QTextOption anywhere = option;
    anywhere.setWrapMode(QTextOption::WrapAnywhere);

    int extraMargin = 0;
    if (option.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
        extraMargin = QFontMetrics(block.charFormat().font()).horizontalAdvance(QChar(0x21B5));
    qreal width = viewWidth();
    if (width <= 0)
        width = qreal(INT_MAX);
    width -= 2 * margin + extraMargin;

    layout->setCacheEnabled(block.length() > kCachedBlockLength);
    layout->setTextOption(wraps ? byWords : option);
    layout->beginLayout();
    std::optional<BreakOpportunities> breaks;
    if (wraps)
        breaks.emplace(block.text());
    qreal height = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        if (breaks)
            layOutLine(layout, line, width, *breaks, byWords, anywhere);
        else
            line.setLineWidth(width);
        line.setPosition(QPointF(margin, height));
        height += line.height();
        if (line.leading() < 0)
            height += qCeil(line.leading());
    }
    layout->endLayout();
    layout->setTextOption(wraps ? byWords : option);

    const int lineCountBefore = doc->lineCount();
    const_cast<QTextBlock&>(block).setLineCount(block.isVisible() ? layout->lineCount() : 0);
    if (doc->lineCount() != lineCountBefore)
        reportSizeChange();
}

qreal WrappingLayout::viewWidth() const
{
    // The view lays its document out at the width of its viewport, the paint device.
    if (const QPaintDevice* device = paintDevice())
        return device->width();
    return frameBoundingRect(nullptr).width();
}

void WrappingLayout::reportSizeChange() const
{
    // The view answers by asking for block sizes, which may lay out further blocks: one report
    // at a time.
    if (m_reportingSize)
        return;
    m_reportingSize = true;
    emit const_cast<WrappingLayout*>(this)->documentSizeChanged(documentSize());
    m_reportingSize = false;
}

void UseWrappingLayout(QPlainTextEdit* box)
{
    auto* document = new QTextDocument(box);
    auto* layout = new WrappingLayout(document);
    layout->setPaintDevice(box->viewport());
    document->setDocumentLayout(layout);
    document->setDefaultFont(box->font());
    box->setDocument(document);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setWordWrapMode(QTextOption::WrapAnywhere);
}

} // namespace pelmora
