// SPDX-License-Identifier: MIT
#include <QTest>
#include <QTextDocument>

#include "core/convert.h"
#include "core/reading_table.h"
#include "ui/boundary/document_conversion.h"
#include "ui/boundary/gbk_boundary.h"

namespace pelmora {
namespace {

// What the whole text gives when it is read out, converted and set back in one go.
QString convertedWhole(const QString& text, const GbkText& separator)
{
    QString lines = text;
    lines.replace(QChar::ParagraphSeparator, u'\n');
    return FromGbkText(ConvertText(ToGbkText(lines), separator, ReadingTable));
}

QString held(const QTextDocument& document)
{
    return document.toRawText();
}

} // namespace

// Converting piece by piece gives what converting the whole text gives, wherever the pieces
// end: after a single byte before a hanzi, inside runs of four-byte characters, between the
// halves of a surrogate pair. That holds because the conversion reads a character at a time;
// were it to read fixed two-byte units from the first byte, a piece ending after one ASCII
// letter would shift every hanzi after it, and these rows would fail.
class DocumentConversionTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void piecesGiveTheWholeResult_data();
    void piecesGiveTheWholeResult();
    void appendsInOneEditWithoutUndoHistory();
};

void DocumentConversionTest::initTestCase()
{
    LoadReadingTable();
}

void DocumentConversionTest::piecesGiveTheWholeResult_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("separator");

    const QString mixed = QStringLiteral("你好 ni hao\n中文，好a你好啊😀你€好é齄\n\n") +
        QChar(0xD800) + QStringLiteral("你") + QChar(0) + QStringLiteral("好") + QChar(0xE78D) +
        QStringLiteral("绿女\u2028啊") + QChar(0xDC00);
    for (const QByteArray& separator : {QByteArray(), QByteArray("-"), QByteArray("\xce\xde")}) {
        const QByteArray tag =
            separator.isEmpty() ? "no separator" : "separator " + separator.toHex();
        QTest::newRow("mixed, " + tag) << mixed << separator;
    }
    // Longer than the largest piece below the default, so that pieces of 1000 end inside it.
    QString prose;
    while (prose.size() < 1200)
        prose += QStringLiteral("床前明月光，疑是地上霜。 a 举头望明月，低头思故乡。\n");
    QTest::newRow("prose") << prose << QByteArray("-");
    QTest::newRow("empty") << QString() << QByteArray("-");
    QTest::newRow("nothing to convert") << QStringLiteral("hello\nworld") << QByteArray("-");
}

void DocumentConversionTest::piecesGiveTheWholeResult()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, separator);

    const GbkText gbkSeparator(std::string_view(separator.constData(), separator.size()));
    QTextDocument input;
    input.setPlainText(text);
    const QString expected = convertedWhole(held(input), gbkSeparator);
    for (const qsizetype pieceLength : {qsizetype {1}, qsizetype {2}, qsizetype {3}, qsizetype {5},
                                        qsizetype {7}, qsizetype {1000}, kConversionPieceLength}) {
        QTextDocument output;
        ConvertDocumentText(input, output, gbkSeparator, ReadingTable, pieceLength);
        QVERIFY2(held(output) == expected,
                 qPrintable(QStringLiteral("pieces of %1").arg(pieceLength)));
    }
    QCOMPARE(held(input),
             text.isNull() ? QString() : QString(text).replace(u'\n', QChar::ParagraphSeparator));
}

void DocumentConversionTest::appendsInOneEditWithoutUndoHistory()
{
    QTextDocument input;
    input.setPlainText(QStringLiteral("你好"));
    QTextDocument output;
    output.setPlainText(QStringLiteral("x"));
    int changes = 0;
    connect(&output, &QTextDocument::contentsChanged, this, [&changes] { ++changes; });

    ConvertDocumentText(input, output, GbkText("-"), ReadingTable, 1);

    QCOMPARE(held(output), QStringLiteral("x-ni-hao"));
    QCOMPARE(changes, 1);
    QVERIFY(!output.isUndoAvailable());
    QVERIFY(output.isUndoRedoEnabled());
}

} // namespace pelmora

QTEST_MAIN(pelmora::DocumentConversionTest)
#include "document_conversion_test.moc"
