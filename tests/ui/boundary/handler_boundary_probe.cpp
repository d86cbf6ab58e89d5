// SPDX-License-Identifier: MIT
// Runs one handler of the window with the toolkit running out of memory inside it, as the
// program does, and reports on standard output what the error box showed before pressing
// its OK button. The failure is a std::bad_alloc thrown from a slot or event filter that the
// toolkit calls while the handler sets a text, as its own allocations would throw.
//
//   handler_boundary_probe convert|copy-output|copy-input|open-editor|close-editor|open-link

#include <cstdio>
#include <new>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include "core/fatal_error.h"
#include "core/reading_table.h"
#include "ui/boundary/fatal_error_box.h"
#include "ui/desktop/link_opener.h"
#include "ui/widgets/hyperlink_box.h"
#include "ui/widgets/label_box.h"
#include "ui/window/main_window.h"
#include "ui/window/separator.h"

namespace {

void print(const QString& line)
{
    std::fputs(line.toUtf8().append('\n').constData(), stdout);
    std::fflush(stdout);
}

void throwBadAlloc()
{
    throw std::bad_alloc();
}

// Throws on every event of one type that reaches the watched object.
class FailingFilter : public QObject
{
public:
    FailingFilter(QEvent::Type type, QObject* parent)
        : QObject(parent)
        , m_type(type)
    { }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == m_type)
            throwBadAlloc();
        return false;
    }

private:
    QEvent::Type m_type;
};

// Runs out of memory as it starts opening an address.
class FailingOpener : public pelmora::LinkOpener
{
public:
    void open(const QUrl&) override { throwBadAlloc(); }
};

// Describes the error box once it is up, then closes it.
void closeBoxWhenShown()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
        QTimer::singleShot(10, closeBoxWhenShown);
        return;
    }
    print(QStringLiteral("title: ") + box->windowTitle());
    print(QStringLiteral("text: ") + box->text().toUtf8().toPercentEncoding());
    box->button(QMessageBox::Ok)->click();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc != 2)
        return 2;
    const QString scenario = QString::fromUtf8(argv[1]);
    // The box in this process: the failures here are thrown outside any library's lock.
    pelmora::SetFatalErrorReporter(
        [](pelmora::FatalText boxText) { pelmora::ShowFatalErrorBox(boxText.gbk); });
    pelmora::MainWindow window;
    window.showAndActivate();
    if (!QTest::qWaitForWindowActive(&window))
        return 3;
    window.编辑框1->setPlainText(QStringLiteral("你好"));
    QTimer::singleShot(0, closeBoxWhenShown);

    if (scenario == QLatin1String("convert")) {
        QObject::connect(window.编辑框2->document(), &QTextDocument::contentsChanged,
                         throwBadAlloc);
        QTest::mouseClick(window.按钮1, Qt::LeftButton);
    } else if (scenario == QLatin1String("copy-output") ||
               scenario == QLatin1String("copy-input")) {
        QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged, throwBadAlloc);
        QTest::mouseClick(scenario == QLatin1String("copy-output") ? window.按钮2 : window.按钮3,
                          Qt::LeftButton);
    } else if (scenario == QLatin1String("open-editor")) {
        pelmora::Separator = pelmora::GbkText("-");
        QObject::connect(window.编辑框3, &QLineEdit::textChanged, throwBadAlloc);
        QTest::mouseClick(window.标签2, Qt::LeftButton);
    } else if (scenario == QLatin1String("close-editor")) {
        QTest::mouseClick(window.标签2, Qt::LeftButton);
        window.标签2->installEventFilter(new FailingFilter(QEvent::Show, &window));
        QTest::mouseClick(window.编辑框1, Qt::LeftButton);
    } else if (scenario == QLatin1String("open-link")) {
        window.setLinkOpener(new FailingOpener);
        QTest::mousePress(window.超级链接框1, Qt::LeftButton);
    } else {
        return 2;
    }
    print(QStringLiteral("the handler returned"));
    return 0;
}
