// SPDX-License-Identifier: MIT
#include <memory>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "app/qt_translations.h"

namespace pelmora {
namespace {

// The texts of a box's context menu, as the user reads them.
QStringList menuTexts(QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text().section(u'\t', 0, 0);
    }
    return texts;
}

QtMessageHandler g_previous = nullptr;
QStringList g_messages;

void record(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    g_messages << text;
    g_previous(type, context, text);
}

} // namespace

// Qt's own texts in the window, whatever the locale. Each test installs what it tests: the
// translation stays installed for the rest of the process.
class QtTranslationsTest : public QObject
{
    Q_OBJECT

private slots:
    void missingFileLeavesEnglishSilently();
    void qtsTextsReadInChinese();
};

void QtTranslationsTest::missingFileLeavesEnglishSilently()
{
    const QTemporaryDir empty;
    QVERIFY(empty.isValid());
    g_previous = qInstallMessageHandler(record);
    const bool loaded = LoadQtTranslations(empty.path());
    qInstallMessageHandler(g_previous);

    QVERIFY(!loaded);
    QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(u'\n')));
    QMessageBox box(QMessageBox::Critical, QStringLiteral("错误"), QString(), QMessageBox::Ok);
    QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
}

void QtTranslationsTest::qtsTextsReadInChinese()
{
    // CTest runs this in the C locale, so that nothing but the loader makes the texts
    // Chinese.
    QVERIFY(QLocale().language() == QLocale::C || QLocale().language() == QLocale::English);
    QVERIFY(LoadQtTranslations());

    QMessageBox box(QMessageBox::Critical, QStringLiteral("错误"), QString(), QMessageBox::Ok);
    QCOMPARE(box.button(QMessageBox::Ok)->text().remove(u'&'), QStringLiteral("确定"));

    QLineEdit line;
    const std::unique_ptr<QMenu> lineMenu(line.createStandardContextMenu());
    QPlainTextEdit text;
    const std::unique_ptr<QMenu> textMenu(text.createStandardContextMenu());
    for (QMenu* menu : {lineMenu.get(), textMenu.get()}) {
        const QStringList texts = menuTexts(menu);
        QCOMPARE(texts.size(), 7);
        for (const QString& entry : texts) {
            // Undo, Redo, Cut, Copy, Paste, Delete, Select All: hanzi, and no English word.
            QVERIFY2(entry.contains(QRegularExpression(QStringLiteral("\\p{Han}"))),
                     qPrintable(entry));
            QVERIFY2(!entry.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2}"))),
                     qPrintable(entry));
        }
    }
}

} // namespace pelmora

QTEST_MAIN(pelmora::QtTranslationsTest)
#include "qt_translations_test.moc"
