// SPDX-License-Identifier: MIT
#include "ui/desktop/about_page.h"

#include <QCoreApplication>
#include <QDir>

namespace pelmora {

QUrl AboutPageUrl()
{
    // PELMORA_ABOUT_PAGE: the page's path relative to the program's folder, from the build's
    // install layout.
    const QString path =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(PELMORA_ABOUT_PAGE));
    return QUrl::fromLocalFile(QDir::cleanPath(path));
}

} // namespace pelmora
