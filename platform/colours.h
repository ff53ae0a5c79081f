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
// The contrast of two colours as WCAG counts it (1 to 21).
double contrast(const QColor &a, const QColor &b);
// wanted, or the nearest shade of its hue (darker on a light background,
// lighter on a dark one) that small bold text needs to be read on background:
// 4.5:1. The pure colours stay where they reach it.
QColor readable(const QColor &wanted, const QColor &background);
void setForeground(QWidget *w, const QColor &c);

} // namespace colours
