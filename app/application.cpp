// SPDX-License-Identifier: MIT
#include "app/application.h"

#include <new>

#include "ui/boundary/handler_boundary.h"

namespace pelmora {

bool Application::notify(QObject* receiver, QEvent* event)
{
    // Any event's std::bad_alloc ends here as the fatal out-of-memory error instead of unwinding
    // through the toolkit's event delivery.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        RaiseOutOfMemoryInHandler();
    }
}

} // namespace pelmora
