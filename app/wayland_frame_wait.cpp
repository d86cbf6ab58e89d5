// SPDX-License-Identifier: MIT
#include "app/wayland_frame_wait.h"

#include <QByteArray>
#include <QtGlobal>

namespace pelmora {
namespace {

constexpr char kVariable[] = "QT_WAYLAND_FRAME_CALLBACK_TIMEOUT";

} // namespace

LongerWaylandFrameWait::LongerWaylandFrameWait()
{
    if (qEnvironmentVariableIsSet(kVariable))
        return;
    qputenv(kVariable, QByteArrayLiteral("1000"));
    m_set = true;
}

LongerWaylandFrameWait::~LongerWaylandFrameWait()
{
    if (m_set)
        qunsetenv(kVariable);
}

} // namespace pelmora
