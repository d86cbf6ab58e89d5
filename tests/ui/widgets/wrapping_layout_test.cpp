// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "core/text.h"
#include "tests/ui/support/quiet_platform.h"
#include "ui/boundary/control_text.h"
#include "ui/boundary/gbk_boundary.h"
#include "ui/widgets/wrapping_layout.h"
#include "ui/window/main_window.h"

namespace pelmora {
namespace {

// Builds a string of exactly `length` UTF-16 units by appending whole copies of `unit` until it is
// long enough, then cutting the excess. For example, unit "abc" and length 7 give "abcabca".
QString repeated(const QString& unit, qsizetype length)
{
    QString text;
    // The last append can go past `length` by up to unit.size() - 1 units, so reserving that much
    // extra keeps the loop from reallocating.
    text.reserve(length + unit.size());
    while (text.size() < length)
        text += unit;
    // The cut may fall inside the last copy of the unit, so the text can end partway through it.
    text.truncate(length);
    return text;
}

// The start of every line of every block, after laying the whole document out.
QList<QList<int>> lineStarts(const QPlainTextEdit& box)
{
    QList<QList<int>> starts;
    // Blocks are read through the plain-text layout so that each one can be laid out on demand
    // before its lines are counted.
    const auto* layout = qobject_cast<QPlainTextDocumentLayout*>(box.document()->documentLayout());
    for (QTextBlock block = box.document()->firstBlock(); block.isValid(); block = block.next()) {
        // The returned rectangle is not used. Asking for it makes the layout lay this block out,
        // so block.layout() holds its lines when they are read next.
        layout->blockBoundingRect(block);
        QList<int> blockStarts;
        // textStart is an offset within the block, so starts from two documents compare only when
        // both split the text into the same blocks.
        for (int i = 0; i < block.layout()->lineCount(); ++i)
            blockStarts << block.layout()->lineAt(i).textStart();
        // One list per block: a difference between two boxes shows which block wrapped
        // differently.
        starts << blockStarts;
    }
    return starts;
}

// What a box shows of its text: every line within the viewport, the lines of each block
// covering the block without gap or overlap, and the document's line count their sum.
void verifyWrapped(const QPlainTextEdit& box)
{
    const QTextDocument* document = box.document();
    const auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document->documentLayout());
    // Lines are measured against the viewport, the area the text is drawn in, not the whole widget
    // with its frame and scroll bar.
    const qreal width = box.viewport()->width();
    int lines = 0;
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next()) {
        layout->blockBoundingRect(block);
        const QTextLayout* blockLayout = block.layout();
        // Where the next line must begin. For a 100-character block split into lines of 70 and 30,
        // the starts must be 0 and 70, and `next` ends at 100.
        int next = 0;
        for (int i = 0; i < blockLayout->lineCount(); ++i) {
            const QTextLine line = blockLayout->lineAt(i);
            QCOMPARE(line.textStart(), next);
            // A line's right end is its offset plus the width of its drawn text; past the
            // viewport's width, part of it would be cut off.
            QVERIFY2(line.x() + line.naturalTextWidth() <= width,
                     qPrintable(QStringLiteral("line %1 of block %2 is %3 wide in %4")
                                    .arg(i)
                                    .arg(block.blockNumber())
                                    .arg(line.naturalTextWidth())
                                    .arg(width)));
            next += line.textLength();
        }
        // block.length() counts the block's closing separator as well, so a block holding "abc"
        // has length 4 and its lines must cover 3 characters.
        QCOMPARE(next, block.length() - 1);
        // The block's own line count must agree with its layout, and the document's count below is
        // checked against their sum.
        QCOMPARE(block.lineCount(), blockLayout->lineCount());
        lines += blockLayout->lineCount();
    }
    QCOMPARE(document->lineCount(), lines);
}

} // namespace

// Compares the wrapping layout with the toolkit's own line breaking, checks that it keeps very
// long texts intact, and checks that it wraps again after a resize.
class WrappingLayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void breaksLinesAsWordWrappingDoes_data();
    void breaksLinesAsWordWrappingDoes();
    void longRunIsHeldAndCopiedWhole_data();
    void longRunIsHeldAndCopiedWhole();
    void rewrapsWhenTheBoxChangesWidth();
};

void WrappingLayoutTest::initTestCase()
{
    testing::IgnoreOffscreenPlatformLimits();
    // Test windows close and are destroyed between functions, and none of this may end the
    // application.
    QApplication::setQuitOnLastWindowClosed(false);
}

void WrappingLayoutTest::breaksLinesAsWordWrappingDoes_data()
{
    QTest::addColumn<QString>("text");

    const QString prose = QStringLiteral("The quick brown fox jumps over the lazy dog. ");
    // 3000 characters of ordinary words, which may break only at spaces.
    QTest::newRow("prose") << repeated(prose, 3000);
    // With no break opportunity anywhere, the run can only be broken between characters.
    QTest::newRow("one unbroken run") << QString(4000, u'a');
    QTest::newRow("a run between words")
        << prose + prose + QString(3000, u'x') + QStringLiteral(" ") + prose + prose;
    QTest::newRow("a run that just fits after a word")
        << QStringLiteral("ab ") + QString(70, u'y') + QStringLiteral(" cd ") + QString(65, u'z');
    QTest::newRow("runs a little longer than the near break") << repeated(
        QString(66, u'w') + QStringLiteral(" ") + QString(90, u'v') + QStringLiteral(" "), 3000);
    // Hanzi with full-width punctuation, with no spaces between them.
    QTest::newRow("hanzi") << repeated(QStringLiteral("中文，你好。啊阿埃挨哎唉"), 3000);
    QTest::newRow("pinyin with separator") << repeated(QStringLiteral("-ni-hao-zhong-wen"), 3000);
    QTest::newRow("digits") << repeated(QStringLiteral("0123456789"), 3000);
    QTest::newRow("base64") << repeated(QStringLiteral("QmFzZTY0+/w=="), 3000);
    QTest::newRow("addresses without spaces")
        << repeated(QStringLiteral("https://example.org/a/b?c=d&e=f;"), 3000);
    QTest::newRow("lines and tabs")
        << repeated(QStringLiteral("a\tb\n") + QString(200, u'k') + QStringLiteral("\n"), 3000);
    QTest::newRow("no-break spaces and line separators")
        << repeated(QStringLiteral("word\u00a0word\u2028") + QString(150, u'n'), 3000);
    // Words glued into one run longer than a line, then ordinary words: the glue is no break,
    // so the run alone breaks between characters and the words after it wrap whole.
    for (const char16_t glue : {u'\u00a0', u'\u202f', u'\u2007', u'\u2060', u'\ufeff'}) {
        const QString run = repeated(QStringLiteral("word") + QChar(glue), 300);
        // The row name shows the glue as four hexadecimal digits, for example U+00a0.
        QTest::newRow(qPrintable(QStringLiteral("words glued by U+%1, then prose")
                                     .arg(int(glue), 4, 16, QLatin1Char('0'))))
            << run + QStringLiteral(" ") + repeated(prose, 600);
        QTest::newRow(qPrintable(QStringLiteral("prose, words glued by U+%1, prose")
                                     .arg(int(glue), 4, 16, QLatin1Char('0'))))
            << repeated(prose, 300) + run + QStringLiteral(" ") + repeated(prose, 300);
    }
    QTest::newRow("Korean with and without spaces")
        << repeated(QStringLiteral("한국어 문장입니다 ") + QString(200, QChar(0xAC00)) +
                        QStringLiteral("가a가a가a "),
                    3000);
    QTest::newRow("emoji and combining marks")
        << repeated(QStringLiteral("😀😀e\u0301e\u0301 "), 300) + repeated(QStringLiteral("😀"), 600);
}

void WrappingLayoutTest::breaksLinesAsWordWrappingDoes()
{
    QFETCH(QString, text);

    // The toolkit's own layout, with the rule these boxes had before: fast enough on texts
    // of a few thousand characters.
    QPlainTextEdit reference;
    // The reference box wraps at word boundaries and, where a run has none, anywhere. These are
    // the breaks the wrapping layout must reproduce.
    reference.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QPlainTextEdit box;
    UseWrappingLayout(&box);
    // Both boxes get the same size and a scroll bar that is always shown. A bar that appeared only
    // once the text overflowed would narrow the viewport and move the breaks.
    for (QPlainTextEdit* edit : {&reference, &box}) {
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        edit->resize(560, 168);
        edit->show();
        QVERIFY(QTest::qWaitForWindowExposed(edit));
        edit->setPlainText(text);
    }

    // Every character as held, with the toolkit's paragraph separators between the lines.
    QCOMPARE(box.document()->toRawText().replace(QChar::ParagraphSeparator, u'\n'), text);
    // The lines must start at the same offsets as in the reference box, block by block.
    QCOMPARE(lineStarts(box), lineStarts(reference));
    verifyWrapped(box);
}

void WrappingLayoutTest::longRunIsHeldAndCopiedWhole_data()
{
    QTest::addColumn<bool>("output");
    QTest::addColumn<QString>("text");

    // 2 * 1024 * 1024 = 2097152 UTF-16 units of a single unbroken run.
    const qsizetype twoMegabytes = 2 * 1024 * 1024;
    const QString letters = repeated(QStringLiteral("abcdefghijklmnopqrstuvwxyz"), twoMegabytes);
    const QString digits = repeated(QStringLiteral("0123456789"), twoMegabytes);
    QTest::newRow("letters in the input box") << false << letters;
    QTest::newRow("letters in the output box") << true << letters;
    QTest::newRow("digits in the input box") << false << digits;
    QTest::newRow("digits in the output box") << true << digits;
}

void WrappingLayoutTest::longRunIsHeldAndCopiedWhole()
{
    QFETCH(bool, output);
    QFETCH(QString, text);

    MainWindow window;
    window.showAndActivate();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The output box is copied by 按钮2 and the input box by 按钮3, the same pairs that the clipboard
    // test uses.
    QPlainTextEdit* box = output ? window.编辑框2 : window.编辑框1;
    QPushButton* copyButton = output ? window.按钮2 : window.按钮3;
    // The text goes in through the GBK boundary, as the window's own code sets it, and is read
    // back the same way below.
    const GbkText gbk = ToGbkText(text);
    SetText(box, gbk);
    QCoreApplication::processEvents();

    // The text has no line break, so all of it sits in one block.
    QCOMPARE(box->document()->blockCount(), 1);
    verifyWrapped(*box);
    // At least one line per 200 characters, e.g. 2097152 / 200 = 10485 lines: the run was wrapped,
    // not kept as a single line.
    QVERIFY(box->document()->lineCount() >= text.size() / 200);
    QVERIFY(GetText(box) == gbk);

    // Emptying the clipboard first means that an earlier copy cannot make the comparison pass.
    QApplication::clipboard()->clear();
    QTest::mouseClick(copyButton, Qt::LeftButton);
    QVERIFY(QApplication::clipboard()->text() == text);

    QApplication::clipboard()->clear();
    // Select All and Copy from the keyboard must give the same whole text as the button, and
    // copying must leave the box's content unchanged.
    box->setFocus();
    QTest::keySequence(box, QKeySequence::SelectAll);
    QTest::keySequence(box, QKeySequence::Copy);
    QVERIFY(QApplication::clipboard()->text() == text);
    QVERIFY(GetText(box) == gbk);
}

void WrappingLayoutTest::rewrapsWhenTheBoxChangesWidth()
{
    QPlainTextEdit box;
    UseWrappingLayout(&box);
    box.resize(560, 168);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // A single run of 20000 characters, which can only break between characters.
    box.setPlainText(QString(20000, u'q'));
    verifyWrapped(box);
    const int wide = box.document()->lineCount();

    // Halving the width must give more lines, and every line must still fit the new viewport.
    box.resize(280, 168);
    QCoreApplication::processEvents();
    verifyWrapped(box);
    QVERIFY(box.document()->lineCount() > wide);
}

} // namespace pelmora

QTEST_MAIN(pelmora::WrappingLayoutTest)
#include "wrapping_layout_test.moc"
