#include "app/display_check.h"

#include <cstdio>
#include <cstdlib>

namespace pelmora {

DisplayCheck::DisplayCheck()
    : m_previous(qInstallMessageHandler(handleMessage))
{ }

DisplayCheck::~DisplayCheck()
{
    qInstallMessageHandler(m_previous);
    for (const HeldMessage& message : s_held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
    s_held.clear();
}

void DisplayCheck::handleMessage(QtMsgType type, const QMessageLogContext& context,
                                 const QString& text)
{
    if (type != QtFatalMsg) {
        s_held.push_back({type, QByteArray(context.category), text});
        return;
    }
    // The platform plugin says why it could not start ("could not connect to display :5")
    // before the toolkit's general complaint.
    QString cause = text.section(u'\n', 0, 0);
    for (const HeldMessage& message : s_held) {
        if (message.category.startsWith("qt.qpa")) {
            cause = message.text;
            break;
        }
    }
    const QByteArray line = "pelmora: no usable display (" + cause.simplified().toLocal8Bit() +
        "); run it on a desktop, or set DISPLAY to a running X server\n";
    std::fputs(line.constData(), stderr);
    std::_Exit(-1);
}

} // namespace pelmora
