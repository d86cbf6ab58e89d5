// SPDX-License-Identifier: MIT
#pragma once

namespace pelmora {

// Makes the window and its self-painted controls known to assistive technology (screen
// readers, switch access, test drivers) through Qt's accessibility framework. Qt's own
// widgets describe themselves; these do not, and would show up as nameless fillers:
// - the main window, and any top-level widget of a class made straight from QWidget: a window,
//   named by its title;
// - LabelBox: static text, named by its caption exactly as stored ("&" included, since the
//   label draws it literally), or by its accessible name where one is set. A label whose
//   click something listens to offers a Press action that does what releasing the left
//   button over it does; pressed while the label is hidden, it does nothing, as no pointer
//   can reach a hidden label. A change of caption is announced as a change of name.
//   A label that is also a tab stop and can be clicked is a button instead, whose Press action
//   names the keys that press it (Space, Return, F2).
// - HyperlinkBox: a link, named by its caption, with its address as description and value,
//   and a Press action that does exactly what pressing the left button on it does; visited
//   (traversed) once an opening has succeeded.
// - QPlainTextEdit: as Qt describes it (text, selection, caret), except that a read-only box
//   offers no editable-text interface and refuses every change of its text, also through its
//   value: no insert, delete, cut, paste or replace.
//
// Call before the window is created: Qt keeps the interface it made for an object until the
// object is destroyed, so a control described before the call keeps Qt's generic
// description. Calling it again does nothing.
void InstallAccessibleInterfaces();

} // namespace pelmora
