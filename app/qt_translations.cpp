// SPDX-License-Identifier: MIT
#include "app/qt_translations.h"

#include <memory>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace pelmora {

bool LoadQtTranslations()
{
    return LoadQtTranslations(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

bool LoadQtTranslations(const QString& directory)
{
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), directory))
        return false;
    // The application object owns it from here on and removes it when it goes.
    QCoreApplication::installTranslator(translator.release());
    return true;
}

} // namespace pelmora
