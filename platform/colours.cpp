/*
 * Shifts a text colour toward black or white until it can be read on its background. readable()
 * judges each shade by contrast(), which compares luminances; setForeground() applies a colour to
 * a widget.
 */
#include "platform/colours.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace colours {

QColor buttonText()
{
    return QApplication::palette().color(QPalette::ButtonText);
}

namespace {

double luminance(const QColor &c)
{
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

constexpr double kReadable = 4.5;

} // namespace

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter goes on top, so the order of a and b does not matter.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readable(const QColor &wanted, const QColor &background)
{
    // Red on white gives 1.05 / 0.2626, about 4.0, and is darkened; blue gives about 8.6 and
    // stays.
    if (contrast(wanted, background) >= kReadable)
        return wanted;
    // Toward black on a light background, toward white on a dark one, by the
    // smallest step that reads.
    const bool light = contrast(background, Qt::black) >= contrast(background, Qt::white);
    const QColor end = light ? QColor(Qt::black) : QColor(Qt::white);
    QColor shade = wanted;
    // Step 64 is black or white itself. Their contrasts with a background multiply to 21, so the
    // larger is at least 4.58; a kReadable above that could end unmet.
    for (int step = 1; step <= 64; ++step) {
        const double t = step / 64.0;
        shade = QColor::fromRgbF(float(wanted.redF() + (end.redF() - wanted.redF()) * t),
                                 float(wanted.greenF() + (end.greenF() - wanted.greenF()) * t),
                                 float(wanted.blueF() + (end.blueF() - wanted.blueF()) * t));
        shade = shade.toRgb();
        if (contrast(shade, background) >= kReadable)
            break;
    }
    return shade;
}

void setForeground(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

} // namespace colours
