#include "platform/accessible.h"

#include "core/numtext.h"
#include "platform/form.h"
#include "platform/scrollbar.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

#include <cmath>

namespace {

class ScaledScrollBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit ScaledScrollBarAccessible(ScrollBar *bar)
        : QAccessibleWidget(bar, QAccessible::ScrollBar)
    {
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return numtext::singleText(float(bar()->value()) / float(bar()->spokenScale())) + bar()->spokenUnit();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return scaled(bar()->value()); }
    void setCurrentValue(const QVariant &value) override
    {
        bar()->setValue(int(std::lround(value.toDouble() * bar()->spokenScale())));
    }
    QVariant maximumValue() const override { return scaled(bar()->maximum()); }
    QVariant minimumValue() const override { return scaled(bar()->minimum()); }
    QVariant minimumStepSize() const override { return scaled(bar()->singleStep()); }

private:
    ScrollBar *bar() const { return static_cast<ScrollBar *>(widget()); }
    QVariant scaled(int v) const { return double(v) / bar()->spokenScale(); }
};

QAccessibleInterface *factory(const QString &, QObject *object)
{
    auto *w = qobject_cast<QWidget *>(object);
    if (!w)
        return nullptr;
    // Made for every such bar, whatever its scale now: the interface is kept
    // for the bar's life, and may be asked for before the scale is set.
    if (auto *bar = dynamic_cast<ScrollBar *>(w))
        return new ScaledScrollBarAccessible(bar);
    // One of the program's windows made of a plain widget (the rate window,
    // the panel, the keypad); Qt's own popups (menus, tooltips, lists) keep
    // their own interfaces, or a screen reader hears an empty frame.
    if (w->isWindow() && w->property(kProgramWindow).toBool()
        && w->metaObject()->superClass() == &QWidget::staticMetaObject)
        return new QAccessibleWidget(w, QAccessible::Window);
    return nullptr;
}

} // namespace

void installAccessibility()
{
    QAccessible::installFactory(factory);
}
