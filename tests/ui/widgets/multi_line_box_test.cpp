// SPDX-License-Identifier: MIT
#include <memory>

#include <QClipboard>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "tests/ui/support/quiet_platform.h"
#include "ui/widgets/multi_line_box.h"

namespace pelmora {
namespace {

// What the clipboard, or a drag, offers.
std::unique_ptr<QMimeData> offer(const QString& kind)
{
    auto data = std::make_unique<QMimeData>();
    if (kind == QLatin1String("text"))
        data->setText(QStringLiteral("啊"));
    else if (kind == QLatin1String("UTF-8 text only"))
        data->setData(QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("啊").toUtf8());
    else if (kind == QLatin1String("a file"))
        data->setUrls({QUrl(QStringLiteral("file:///tmp/a"))});
    else if (kind == QLatin1String("a picture"))
        data->setData(QStringLiteral("image/png"), QByteArray("\x89PNG"));
    return data;
}

void dropOn(QPlainTextEdit& box, const QMimeData& data)
{
    QWidget* target = box.viewport();
    const QPointF at(2, 2);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

// The context menu's Paste, found by its shortcut, which reads the same in every language.
QAction* pasteEntry(const QMenu& menu)
{
    const QString keys =
        u'\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu.actions()) {
        if (action->text().endsWith(keys))
            return action;
    }
    return nullptr;
}

} // namespace

// A paste with nothing to paste leaves the box as it was, whichever way it comes; one with text
// still pastes it.
class MultiLineBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pasteTakesOnlyText_data();
    void pasteTakesOnlyText();
};

void MultiLineBoxTest::initTestCase()
{
    testing::IgnoreOffscreenPlatformLimits();
}

void MultiLineBoxTest::pasteTakesOnlyText_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("expected");

    // The context menu's Paste is greyed where nothing would be pasted, and otherwise runs the
    // box's paste(); a drop lands at the start of the text. Every way takes text by one rule,
    // also text offered only as "text/plain;charset=utf-8".
    for (const char* way : {"Ctrl+V", "Shift+Insert", "paste()", "menu", "drop"}) {
        const bool atStart = QByteArray(way) == "drop";
        QTest::addRow("%s, nothing offered", way) << way << "nothing"
                                                  << "typed";
        QTest::addRow("%s, a picture", way) << way << "a picture"
                                            << "typed";
        QTest::addRow("%s, text", way) << way << "text" << (atStart ? "啊typed" : "typed啊");
        QTest::addRow("%s, UTF-8 text only", way)
            << way << "UTF-8 text only" << (atStart ? "啊typed" : "typed啊");
        QTest::addRow("%s, a file", way)
            << way << "a file" << (atStart ? "file:///tmp/atyped" : "typedfile:///tmp/a");
    }
}

void MultiLineBoxTest::pasteTakesOnlyText()
{
    QFETCH(QString, way);
    QFETCH(QString, offered);
    QFETCH(QString, expected);

    MultiLineBox box;
    box.resize(300, 100);
    box.show();
    box.setPlainText(QStringLiteral("typed"));
    box.moveCursor(QTextCursor::End);
    box.setFocus();
    std::unique_ptr<QMimeData> data = offer(offered);
    if (way == QLatin1String("drop")) {
        dropOn(box, *data);
    } else {
        // The clipboard takes the data over. With nothing offered it offers no format at all,
        // as the X11 clipboard does when nobody owns it.
        QGuiApplication::clipboard()->setMimeData(data.release());
        if (way == QLatin1String("Ctrl+V"))
            QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        else if (way == QLatin1String("Shift+Insert"))
            QTest::keyClick(&box, Qt::Key_Insert, Qt::ShiftModifier);
        else if (way == QLatin1String("paste()"))
            box.paste();
        else {
            std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
            QAction* paste = pasteEntry(*menu);
            QVERIFY(paste);
            QCOMPARE(paste->isEnabled(), expected != QLatin1String("typed"));
            if (paste->isEnabled())
                paste->trigger();
        }
    }

    QCOMPARE(box.toPlainText(), expected);
}

} // namespace pelmora

QTEST_MAIN(pelmora::MultiLineBoxTest)
#include "multi_line_box_test.moc"
