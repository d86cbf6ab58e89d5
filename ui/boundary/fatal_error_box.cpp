// SPDX-License-Identifier: MIT
#include "ui/boundary/fatal_error_box.h"

#include <cstdio>

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QThread>
#include <QWidget>

#include "core/fatal_error.h"
#include "ui/boundary/gbk_boundary.h"

namespace pelmora {
namespace {

// Keeps every window but the box from painting or laying itself out while the box is up. The
// box's event loop would otherwise repaint the main window, and laying out a text that made
// memory run out makes it run out again, inside a paint event.
class OnlyTheBoxPaints : public QObject
{
public:
    explicit OnlyTheBoxPaints(const QWidget* box)
        : m_box(box)
    { }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
        case QEvent::UpdateRequest:
        case QEvent::UpdateLater:
        case QEvent::LayoutRequest:
            break;
        default:
            return false;
        }
        const auto* widget = qobject_cast<const QWidget*>(watched);
        return widget && widget->window() != m_box;
    }

private:
    const QWidget* m_box;
};

} // namespace

std::unique_ptr<QMessageBox> CreateFatalErrorBox(std::string_view gbkBoxText)
{
    QString text = FromGbkText(GbkText(gbkBoxText));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, QStringLiteral("错误"), text,
                                             QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    return box;
}

void ShowFatalErrorBox(std::string_view gbkBoxText)
{
    // A box can only be shown from the thread that runs the windows; elsewhere the text goes
    // to standard error, and the process ends all the same.
    if (!qApp || QThread::currentThread() != qApp->thread()) {
        const QByteArray text = FromGbkText(GbkText(gbkBoxText)).toLocal8Bit();
        std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stderr);
        return;
    }
    const std::unique_ptr<QMessageBox> box = CreateFatalErrorBox(gbkBoxText);
    OnlyTheBoxPaints filter(box.get());
    qApp->installEventFilter(&filter);
    box->exec();
}

void InstallFatalErrorBox()
{
    SetFatalErrorReporter(ShowFatalErrorBox);
}

} // namespace pelmora
