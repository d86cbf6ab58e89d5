// SPDX-License-Identifier: MIT
// Raises a fatal run-time error with the message box installed, as the program does, and
// reports on standard output what the box showed before pressing its OK button. Whether the
// exit routine would run shows as a line written by a function registered with atexit.
//
//   fatal_error_probe CODE GBK-MESSAGE-IN-HEX

#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "core/fatal_error.h"
#include "ui/boundary/fatal_error_box.h"
#include "ui/boundary/gbk_boundary.h"

namespace {

void print(const QString& line)
{
    std::fputs(line.toUtf8().append('\n').constData(), stdout);
    std::fflush(stdout);
}

void describeBox()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
        print(QStringLiteral("no box"));
        return;
    }
    print(QStringLiteral("title: ") + box->windowTitle());
    print(QStringLiteral("text: ") + box->text().toUtf8().toPercentEncoding());
    print(QStringLiteral("icon: %1").arg(box->icon()));
    print(QStringLiteral("buttons: %1").arg(int(box->standardButtons())));
    print(QStringLiteral("owner: %1").arg(box->parentWidget() ? "yes" : "none"));
    box->button(QMessageBox::Ok)->click();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc != 3)
        return 2;
    std::atexit([] { print(QStringLiteral("exit routine ran")); });
    // The box in this process: the error is raised here, outside any library's lock.
    pelmora::SetFatalErrorReporter(
        [](pelmora::FatalText boxText) { pelmora::ShowFatalErrorBox(boxText.gbk); });
    QTimer::singleShot(0, describeBox);
    const QByteArray message = QByteArray::fromHex(argv[2]);
    const QByteArray utf8 = pelmora::FromGbkText(pelmora::GbkText(message.toStdString())).toUtf8();
    pelmora::RaiseFatalError(std::atoi(argv[1]),
                             {std::string_view(message.constData(), message.size()),
                              std::string_view(utf8.constData(), utf8.size())});
}
