// SPDX-License-Identifier: MIT
#include "ui/accessibility.h"

#include <QAccessibleWidget>

#include "ui/hyperlink_box.h"
#include "ui/label_box.h"

namespace pelmora {
namespace {

// What every self-painted control shares: a name from its caption unless the window gave it
// one, and at most the one action that the mouse can do on it.
class CaptionedControl : public QAccessibleWidget
{
public:
    CaptionedControl(QWidget* control, QAccessible::Role role)
        : QAccessibleWidget(control, role)
    { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return caption();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        return canBePressed() ? QStringList {pressAction()} : QStringList();
    }

    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction() && canBePressed())
            press();
        else
            QAccessibleWidget::doAction(actionName);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

protected:
    virtual QString caption() const = 0;
    virtual bool canBePressed() const = 0;
    virtual void press() = 0;
};

class LabelBoxInterface : public CaptionedControl
{
public:
    explicit LabelBoxInterface(LabelBox* label)
        : CaptionedControl(label, QAccessible::StaticText)
    { }

protected:
    LabelBox* label() const { return static_cast<LabelBox*>(widget()); }
    QString caption() const override { return label()->caption(); }
    bool canBePressed() const override { return label()->isClickable(); }
    void press() override { label()->click(); }
};

class HyperlinkBoxInterface : public CaptionedControl
{
public:
    explicit HyperlinkBoxInterface(HyperlinkBox* link)
        : CaptionedControl(link, QAccessible::Link)
    { }

    QString text(QAccessible::Text t) const override
    {
        // A screen reader reads the description after the name: where the link leads.
        if (t == QAccessible::Description || t == QAccessible::Value)
            return link()->target().toDisplayString();
        return CaptionedControl::text(t);
    }

protected:
    HyperlinkBox* link() const { return static_cast<HyperlinkBox*>(widget()); }
    QString caption() const override { return link()->caption(); }
    bool canBePressed() const override { return true; }
    void press() override { link()->press(); }
};

bool isClass(const QString& key, const QMetaObject& metaObject)
{
    return key == QLatin1String(metaObject.className());
}

bool isOwnTopLevelWidget(const QString& key, QObject* object)
{
    const QMetaObject* metaObject = object->metaObject();
    return object->isWidgetType() && static_cast<QWidget*>(object)->isWindow() &&
        isClass(key, *metaObject) && metaObject->superClass() == &QWidget::staticMetaObject;
}

// Qt asks with the name of the object's class, then of each base class in turn, so an
// object being destroyed, which is no longer of its own class, never reaches these casts.
QAccessibleInterface* createInterface(const QString& key, QObject* object)
{
    // Qt's accessibility cache takes ownership of what a factory returns.
    if (isClass(key, LabelBox::staticMetaObject))
        return new LabelBoxInterface(static_cast<LabelBox*>(object));
    if (isClass(key, HyperlinkBox::staticMetaObject))
        return new HyperlinkBoxInterface(static_cast<HyperlinkBox*>(object));
    // A plain QWidget is described as a client area, which screen readers present as an
    // anonymous filler; the window's title is its name already. The program's window is a
    // top-level widget of its own class made straight from QWidget, which Qt has no description
    // for.
    if (isOwnTopLevelWidget(key, object))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

void InstallAccessibleInterfaces()
{
    static const bool installed = [] {
        QAccessible::installFactory(createInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace pelmora
