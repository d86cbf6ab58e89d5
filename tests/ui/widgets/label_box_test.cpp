// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include "tests/ui/support/quiet_platform.h"
#include "tests/ui/support/rendering.h"
#include "ui/boundary/control_text.h"
#include "ui/widgets/label_box.h"

namespace pelmora {
namespace {

// Paints itself red, under whatever its children paint.
class RedWidget : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
};

} // namespace

class LabelBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void captionIsDrawnAsItIs_data();
    void captionIsDrawnAsItIs();
    void captionIsLeftAlignedAndVerticallyCentred();
    void longCaptionIsCutAtTheRightEdge();
    void labelIsOpaque();
    void captionIsDrawnInTheTextColour();
    void labelTakesNoFocus();
    void focusMarkKeepsClearOfTheCaption_data();
    void focusMarkKeepsClearOfTheCaption();
    void getAndSetTextGoThroughGbk();

private:
    static QColor face() { return QApplication::palette().color(QPalette::Window); }
};

void LabelBoxTest::initTestCase()
{
    testing::IgnoreOffscreenPlatformLimits();
}

void LabelBoxTest::captionIsDrawnAsItIs_data()
{
    QTest::addColumn<QString>("caption");
    QTest::newRow("an ampersand") << "a&b";
    QTest::newRow("two ampersands") << "a&&b";
    QTest::newRow("a trailing ampersand") << "ab&";
    QTest::newRow("markup") << "<b>x</b>";
    QTest::newRow("an entity") << "&amp;";
}

void LabelBoxTest::captionIsDrawnAsItIs()
{
    QFETCH(QString, caption);

    LabelBox label;
    label.setCaption(caption);
    label.resize(300, 24);
    const QRect ink = testing::InkBounds(label.grab().toImage(), face());

    // What is drawn is as wide as the caption itself; a mnemonic or markup reading would drop
    // characters.
    const int width = label.fontMetrics().horizontalAdvance(caption);
    QVERIFY2(qAbs(ink.right() + 1 - width) <= 3,
             qPrintable(QStringLiteral("ink ends at %1, the caption is %2 wide")
                            .arg(ink.right() + 1)
                            .arg(width)));
    QCOMPARE(label.caption(), caption);
}

void LabelBoxTest::captionIsLeftAlignedAndVerticallyCentred()
{
    LabelBox label;
    label.setCaption(QStringLiteral("分隔符："));
    label.resize(120, 40);
    const QRect ink = testing::InkBounds(label.grab().toImage(), face());
    QVERIFY(!ink.isNull());
    QVERIFY(ink.left() <= 2);
    QVERIFY(qAbs(ink.center().y() - label.height() / 2) <= 3);
}

void LabelBoxTest::longCaptionIsCutAtTheRightEdge()
{
    LabelBox label;
    label.setCaption(QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    label.resize(64, 24);
    const QRect ink = testing::InkBounds(label.grab().toImage(), face());
    QVERIFY(ink.left() <= 2);
    QVERIFY(ink.right() >= label.width() - 3); // not shortened to fit, not wrapped
    QVERIFY(ink.height() < label.fontMetrics().height() + 2);
}

void LabelBoxTest::labelIsOpaque()
{
    RedWidget parent;
    parent.resize(100, 40);
    auto* label = new LabelBox(&parent);
    label->setGeometry(10, 10, 64, 24);
    QVERIFY(testing::HasPixel(parent.grab().toImage(), Qt::red));

    const QImage image = parent.grab(label->geometry()).toImage();
    QCOMPARE(testing::InkBounds(image, face()), QRect());
}

void LabelBoxTest::captionIsDrawnInTheTextColour()
{
    LabelBox label;
    label.setCaption(QStringLiteral("作者"));
    label.resize(64, 24);
    QVERIFY(testing::IsNear(testing::StrongestInk(label.grab().toImage(), face()), Qt::black));
    label.setTextColor(Qt::blue);
    QVERIFY(testing::IsNear(testing::StrongestInk(label.grab().toImage(), face()), Qt::blue));
}

void LabelBoxTest::labelTakesNoFocus()
{
    QWidget window;
    auto* box = new QLineEdit(&window);
    auto* label = new LabelBox(&window);
    label->setGeometry(0, 30, 64, 24);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus();

    QTest::mouseClick(label, Qt::LeftButton);

    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(label->focusPolicy(), Qt::NoFocus);
}

void LabelBoxTest::focusMarkKeepsClearOfTheCaption_data()
{
    QTest::addColumn<QString>("caption");
    QTest::newRow("a hanzi") << QStringLiteral("无");
    QTest::newRow("a wide letter") << QStringLiteral("W");
    QTest::newRow("a letter reaching back under its neighbour") << QStringLiteral("j");
    QTest::newRow("a caption cut at the right edge")
        << QStringLiteral("abcdefghijklmnopqrstuvwxyz");
}

void LabelBoxTest::focusMarkKeepsClearOfTheCaption()
{
    QFETCH(QString, caption);

    // The separator label's place and size, in a window that gives it the focus.
    QWidget window;
    auto* label = new LabelBox(&window);
    label->setCaption(caption);
    label->setFocusPolicy(Qt::TabFocus);
    label->setGeometry(0, 0, 64, 24);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    label->setFocus();
    QVERIFY(label->hasFocus());

    const QImage image = label->grab().toImage();
    const QRect area = image.rect();
    // The focus mark runs along the edges; the caption is what lies inside it.
    QVERIFY(testing::HasPixel(image.copy(0, 0, 1, area.height()), Qt::black));
    const QRect inside = area.adjusted(1, 1, -1, -1);
    const QRect ink = testing::InkBounds(image.copy(inside), face()).translated(inside.topLeft());
    QVERIFY(!ink.isNull());
    // At least two clear columns between the mark and the caption, on either side.
    constexpr int kClear = 2;
    QVERIFY2(ink.left() >= 1 + kClear && ink.right() <= area.right() - 1 - kClear,
             qPrintable(QStringLiteral("caption ink from column %1 to %2 in a mark %3 wide")
                            .arg(ink.left())
                            .arg(ink.right())
                            .arg(area.width())));
}

void LabelBoxTest::getAndSetTextGoThroughGbk()
{
    LabelBox label;
    SetText(&label, GbkText("a&b \xce\xde")); // a&b 无
    QCOMPARE(label.caption(), QStringLiteral("a&b 无"));
    QCOMPARE(GetText(&label).bytes(), "a&b \xce\xde");
    SetText(&label, GbkText());
    QVERIFY(label.caption().isEmpty());
    QVERIFY(GetText(&label).empty());
}

} // namespace pelmora

QTEST_MAIN(pelmora::LabelBoxTest)
#include "label_box_test.moc"
