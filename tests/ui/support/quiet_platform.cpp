// SPDX-License-Identifier: MIT
#include "tests/ui/support/quiet_platform.h"

#include <QString>
#include <QtGlobal>

namespace pelmora::testing {
namespace {

QtMessageHandler g_previous = nullptr;

void filter(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("This plugin does not support")))
        return;
    g_previous(type, context, text);
}

} // namespace

void IgnoreOffscreenPlatformLimits()
{
    if (!g_previous)
        g_previous = qInstallMessageHandler(filter);
}

} // namespace pelmora::testing
