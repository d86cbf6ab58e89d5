// SPDX-License-Identifier: MIT
#pragma once

#include <QClipboard>
#include <QString>

class QKeyEvent;
class QMimeData;

namespace pelmora {

// The one rule by which the edit boxes take text from the clipboard, the selection or a drop,
// whichever way the paste comes (keys, middle click, context menu, drag): the source offers
// text when it lists a format that QMimeData::text reads, that is plain text as "text/plain"
// or as "text/plain;charset=utf-8" (some programs offer only the second), or a list of
// addresses, "text/uri-list" (copied files, pasted as their addresses). A null source, one that
// offers no format at all (nobody owns the clipboard, or its owner went away or never answered)
// and one that offers only other types (a picture, rich text alone) offer no text. Deciding
// asks the source for its list of formats only, never for the text itself, so it costs one
// request to the clipboard's owner at most.
[[nodiscard]] bool OffersText(const QMimeData* source);

// The text a paste from the source inserts: null where the source offers no text by that
// rule, or where it offered text and then handed none over.
[[nodiscard]] QString PastedText(const QMimeData* source);

// Where a paste key takes its text from: the selection for Ctrl+Shift+Insert on a system that
// has one (as the toolkit's own boxes do), the clipboard for every other paste key.
[[nodiscard]] QClipboard::Mode PasteKeySource(const QKeyEvent& key);

} // namespace pelmora
