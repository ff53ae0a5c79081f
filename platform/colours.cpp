#include "platform/colours.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace colours {

QColor buttonText()
{
    return QApplication::palette().color(QPalette::ButtonText);
}

void setForeground(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

QColor foreground(const QWidget *w)
{
    return w->palette().color(QPalette::WindowText);
}

} // namespace colours
