// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>

namespace pelmora {

// The program's application object. The toolkit reports memory running out as std::bad_alloc
// from wherever it allocates, in any event it delivers (a paint, a layout, a paste); that is
// the fatal run-time error, never an exception left to unwind through the toolkit.
class Application : public QApplication
{
    Q_OBJECT

public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace pelmora
