// SPDX-License-Identifier: MIT
#include "ui/window/separator_editor.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>

#include "ui/boundary/control_text.h"
#include "ui/widgets/label_box.h"
#include "ui/window/separator.h"

namespace pelmora {
namespace {

// 无, "none", in GBK.
const GbkText kNoSeparatorCaption("\xce\xde");

} // namespace

void OpenSeparatorEditor(QLineEdit* 编辑框3, LabelBox* 标签2)
{
    编辑框3->show();
    // The current separator, not the label's caption: the caption "无" stands for no
    // separator and must not become one just because the editor was opened and left.
    SetText(编辑框3, Separator);
    编辑框3->setFocus(Qt::MouseFocusReason);
    标签2->hide();
}

bool EndsSeparatorEditing(const QLineEdit* 编辑框3, const QFocusEvent& event)
{
    if (event.reason() != Qt::PopupFocusReason)
        return true;
    // The popup is open by the time its focus-out arrives. A menu is a window of its own, so
    // its parent chain, not QWidget::isAncestorOf, tells whose it is.
    for (const QWidget* owner = QApplication::activePopupWidget(); owner;
         owner = owner->parentWidget()) {
        if (owner == 编辑框3)
            return false;
    }
    return true;
}

void CloseSeparatorEditor(QLineEdit* 编辑框3, LabelBox* 标签2)
{
    SetText(标签2, GetText(编辑框3));
    编辑框3->hide();
    标签2->show();
    Separator = GetText(编辑框3);
    const bool empty = CompareText(GetText(编辑框3), GbkText()) == 0;
    if (empty)
        SetText(标签2, kNoSeparatorCaption);
}

} // namespace pelmora
