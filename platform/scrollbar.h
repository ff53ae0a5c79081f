#pragma once

#include <QScrollBar>

// A horizontal scroll bar whose keys move the way its thumb is drawn: Right and
// Down add the small change, Left and Up take it away, Page Down and Page Up the
// large change, Home and End go to the ends. (QScrollBar inverts its keys so
// that its wheel scrolls like a page; the wheel is left as it is.)
class ScrollBar : public QScrollBar
{
public:
    explicit ScrollBar(QWidget *parent) : QScrollBar(Qt::Horizontal, parent) {}

protected:
    void keyPressEvent(QKeyEvent *e) override;
};
