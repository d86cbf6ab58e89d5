// SPDX-License-Identifier: MIT
#include "ui/boundary/fatal_error_box.h"

#include <QMessageBox>

#include "ui/boundary/gbk_boundary.h"

namespace pelmora {

std::unique_ptr<QMessageBox> CreateFatalErrorBox(std::string_view gbkBoxText)
{
    QString text = FromGbkText(GbkText(gbkBoxText));
    // Only CR LF pairs are replaced, so "a\r\nb" shows as two lines, and a lone CR or LF stays as
    // it is.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, QStringLiteral("错误"), text,
                                             QMessageBox::Ok);
    // Plain text, so a box text that looks like markup is shown as written.
    box->setTextFormat(Qt::PlainText);
    return box;
}

void ShowFatalErrorBox(std::string_view gbkBoxText)
{
    CreateFatalErrorBox(gbkBoxText)->exec();
}

} // namespace pelmora
