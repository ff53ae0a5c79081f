#pragma once

#include <QColor>

class QWidget;

// The colours the windows show states in: the text colour of a label, and
// the theme's button text it returns to.
namespace colours {

QColor buttonText();
inline QColor red()
{
    return QColor(255, 0, 0);
}
inline QColor blue()
{
    return QColor(0, 0, 255);
}
void setForeground(QWidget *w, const QColor &c);
QColor foreground(const QWidget *w);

} // namespace colours
