// SPDX-License-Identifier: MIT
#include "ui/fatal_error_box.h"

#include <QMessageBox>

#include "core/fatal_error.h"
#include "ui/gbk_boundary.h"

namespace pelmora {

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
    // Making the box's text can itself run out of memory, which raises a fatal error again and
    // comes back here; the process then ends without a box rather than recursing.
    static bool showing = false;
    if (showing)
        return;
    showing = true;
    CreateFatalErrorBox(gbkBoxText)->exec();
}

void InstallFatalErrorBox()
{
    SetFatalErrorReporter(ShowFatalErrorBox);
}

} // namespace pelmora
