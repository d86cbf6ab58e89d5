// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>

namespace pelmora {

// The program's application object. The toolkit reports memory running out as std::bad_alloc
// from wherever it allocates, in any event it delivers (a paint, a layout, a paste); that is
// the fatal run-time error, never an exception left to unwind through the toolkit. A failing
// malloc is fatal before it returns (MakeAllocationFailuresFatal), so what arrives here is a
// size the toolkit refuses before it allocates (a string past its largest length), and, in
// builds with AddressSanitizer, every failure.
class Application : public QApplication
{
    Q_OBJECT

public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace pelmora
