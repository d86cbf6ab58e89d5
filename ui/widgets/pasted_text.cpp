// SPDX-License-Identifier: MIT
#include "ui/widgets/pasted_text.h"

#include <algorithm>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QStringList>

namespace pelmora {

bool OffersText(const QMimeData* source)
{
    if (!source)
        return false;
    // QMimeData::hasText misses "text/plain;charset=utf-8", which text() reads first. The list
    // of formats is asked for once; an owner that does not answer gives an empty one.
    const QStringList formats = source->formats();
    return std::any_of(formats.begin(), formats.end(), [](const QString& format) {
        for (const char* read : {"text/plain", "text/plain;charset=utf-8", "text/uri-list"}) {
            if (format == QLatin1String(read))
                return true;
        }
        return false;
    });
}

QString PastedText(const QMimeData* source)
{
    return OffersText(source) ? source->text() : QString();
}

QClipboard::Mode PasteKeySource(const QKeyEvent& key)
{
    const bool selectionKey =
        key.key() == Qt::Key_Insert && key.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
    return selectionKey && QGuiApplication::clipboard()->supportsSelection()
        ? QClipboard::Selection
        : QClipboard::Clipboard;
}

} // namespace pelmora
