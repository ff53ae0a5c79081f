#include "platform/scrollbar.h"

#include <QKeyEvent>

void ScrollBar::keyPressEvent(QKeyEvent *e)
{
    // Shift and Ctrl change nothing here: with them the keys go the same way
    // (left to QScrollBar they go the other way). Alt and Meta ones are not
    // the bar's.
    if (e->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) {
        e->ignore();
        return;
    }
    switch (e->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        triggerAction(SliderSingleStepAdd);
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        triggerAction(SliderSingleStepSub);
        break;
    case Qt::Key_PageDown:
        triggerAction(SliderPageStepAdd);
        break;
    case Qt::Key_PageUp:
        triggerAction(SliderPageStepSub);
        break;
    case Qt::Key_Home:
        triggerAction(SliderToMinimum);
        break;
    case Qt::Key_End:
        triggerAction(SliderToMaximum);
        break;
    default:
        QScrollBar::keyPressEvent(e);
        return;
    }
    e->accept();
}
