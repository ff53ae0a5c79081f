#pragma once

#include <QScrollBar>

// A horizontal scroll bar whose keys move the way its thumb is drawn: Right and
// Down add the small change, Left and Up take it away, Page Down and Page Up the
// large change, Home and End go to the ends. (QScrollBar inverts its keys so
// that its wheel scrolls like a page; the wheel is left as it is.)
class ScrollBar : public QScrollBar
{
public:
    // What every slider shares: its range and its small and large changes,
    // reached with Tab, named for screen readers.
    ScrollBar(QWidget *parent, int minimum, int maximum, int smallChange, int largeChange, const QString &name)
        : QScrollBar(Qt::Horizontal, parent)
    {
        setRange(minimum, maximum);
        setSingleStep(smallChange);
        setPageStep(largeChange);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(name);
    }

    // What a screen reader hears: the value divided by scale, then the unit
    // (a rate slider counting hundredths says 110.56円, not 11056).
    void setSpokenScale(int scale, const QString &unit)
    {
        m_scale = scale;
        m_unit = unit;
    }
    int spokenScale() const { return m_scale; }
    QString spokenUnit() const { return m_unit; }

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    int m_scale = 1;
    QString m_unit;
};
