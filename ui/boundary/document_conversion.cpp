// SPDX-License-Identifier: MIT
#include "ui/boundary/document_conversion.h"

#include <algorithm>

#include <QTextCursor>
#include <QTextDocument>

#include "core/convert.h"
#include "ui/boundary/gbk_boundary.h"

namespace pelmora {

void ConvertDocumentText(const QTextDocument& input, QTextDocument& output,
                         const GbkText& separator, const TextArray& table, qsizetype pieceLength)
{
    // The document's last character is the separator after its last line, which no text
    // holds.
    const qsizetype length = input.characterCount() - 1;
    // QTextCursor needs a non-const document; this reader only moves and selects, so the input is
    // never edited.
    QTextCursor reader(const_cast<QTextDocument*>(&input));
    QTextCursor writer(&output);
    writer.movePosition(QTextCursor::End);
    // Undo is switched off so the insertions keep no history, and the caller's setting is put back
    // at the end.
    const bool undoRedo = output.isUndoRedoEnabled();
    output.setUndoRedoEnabled(false);
    writer.beginEditBlock();
    for (qsizetype from = 0; from < length;) {
        // A piece length of zero or less still moves on by one unit; with length 40000 and pieces
        // of 16384, the pieces are 0–16384, 16384–32768 and 32768–40000.
        const qsizetype to = std::min(from + std::max<qsizetype>(pieceLength, 1), length);
        reader.setPosition(int(from));
        reader.setPosition(int(to), QTextCursor::KeepAnchor);
        QString piece = reader.selectedText();
        // The cursor's text marks line breaks with U+2029, which become LF as get text gives them.
        piece.replace(QChar::ParagraphSeparator, u'\n');
        const GbkText result = ConvertText(ToGbkText(piece), separator, table);
        if (!result.empty())
            writer.insertText(FromGbkText(result));
        from = to;
    }
    writer.endEditBlock();
    output.setUndoRedoEnabled(undoRedo);
}

} // namespace pelmora
