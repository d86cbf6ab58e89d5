// SPDX-License-Identifier: MIT
#pragma once

class QFocusEvent;
class QLineEdit;

namespace pelmora {

class LabelBox;

// The separator is edited in place: the label beside "分隔符：" (标签2) shows it, or "无" when
// there is none, and gives way to the one-line editor (编辑框3) on the same spot while it is
// being edited. Whatever the editor holds when it loses the focus becomes the separator.

// Run when the left mouse button is released over the visible label: shows the editor,
// preloaded with the current separator (empty when there is none, never the placeholder
// "无"), with the caret before its first character and nothing selected, and gives it the
// focus; then hides the label.
void OpenSeparatorEditor(QLineEdit* 编辑框3, LabelBox* 标签2);

// Whether this loss of focus ends the editing: every one does but the one to a context menu
// of the editor's own (its right-click or Menu-key menu), whose Undo, Paste and Select All
// act on the editor and after which the focus comes back to it.
bool EndsSeparatorEditing(const QLineEdit* 编辑框3, const QFocusEvent& event);

// Run on every loss of focus by the editor that ends the editing, whatever took it: the label shows
// what the editor holds and takes its place again, the editor's text replaces the separator, and
// the label shows "无" where that text is empty.
void CloseSeparatorEditor(QLineEdit* 编辑框3, LabelBox* 标签2);

} // namespace pelmora
