#include "platform/accessible.h"

#include "core/numtext.h"
#include "platform/form.h"
#include "platform/scrollbar.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtGlobal>

#include <cmath>

namespace {

class ScaledScrollBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit ScaledScrollBarAccessible(ScrollBar *bar) : QAccessibleWidget(bar, QAccessible::ScrollBar) {}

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

// A single-line box. Qt's own answers an attribute run of no length (from the
// offset to itself), so a screen reader that merges runs drops the last
// character (10000 read as "1000"); and asked for the word or sentence at the
// end of the text, Qt 6.4 never answers. One line of plain text has one run
// of attributes and simple boundaries: they are answered here.
class LineEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface
{
public:
    explicit LineEditAccessible(QLineEdit *box) : QAccessibleWidget(box, QAccessible::EditableText)
    {
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (t == QAccessible::EditableTextInterface && !box()->isReadOnly())
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return shown();
        return QAccessibleWidget::text(t);
    }
    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t == QAccessible::Value && !box()->isReadOnly())
            box()->setText(text);
        else
            QAccessibleWidget::setText(t, text);
    }
    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleWidget::state();
        st.editable = !box()->isReadOnly();
        st.readOnly = box()->isReadOnly();
        st.selectableText = true;
        st.passwordEdit = box()->echoMode() != QLineEdit::Normal;
        return st;
    }

    // Text
    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        if (index != 0 || !box()->hasSelectedText())
            return;
        *start = box()->selectionStart();
        *end = *start + int(box()->selectedText().size());
    }
    int selectionCount() const override { return box()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { box()->deselect(); }
    void setSelection(int, int start, int end) override { box()->setSelection(start, end - start); }
    int cursorPosition() const override { return box()->cursorPosition(); }
    void setCursorPosition(int position) override { box()->setCursorPosition(position); }
    QString text(int start, int end) const override { return shown().mid(start, qMax(0, end - start)); }
    int characterCount() const override { return int(shown().size()); }
    QRect characterRect(int offset) const override
    {
        // Near enough for a magnifier: the box's own text margins are not public.
        const QFontMetrics fm = box()->fontMetrics();
        const QRect c = box()->contentsRect();
        const int x = fm.horizontalAdvance(shown().left(offset));
        const int width = offset < characterCount() ? fm.horizontalAdvance(shown().at(offset)) : 1;
        const QPoint topLeft = box()->mapToGlobal(QPoint(c.left() + x, c.top() + (c.height() - fm.height()) / 2));
        return QRect(topLeft, QSize(width, fm.height()));
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return box()->cursorPositionAt(box()->mapFromGlobal(point));
    }
    void scrollToSubstring(int start, int) override { box()->setCursorPosition(start); }
    QString attributes(int offset, int *start, int *end) const override
    {
        Q_UNUSED(offset);
        // One run over the whole text: the box has one font and one colour.
        *start = 0;
        *end = characterCount();
        return QString();
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        int s = 0;
        int e = 0;
        around(offset, type, &s, &e);
        if (s <= 0)
            return empty(start, end);
        return around(s - 1, type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        int s = 0;
        int e = 0;
        around(offset, type, &s, &e);
        if (e >= characterCount() || e <= offset)
            return emptyAtEnd(start, end);
        return around(e, type, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        return around(offset, type, start, end);
    }

    // Editable text
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString &text) override
    {
        QString t = box()->text();
        t.replace(start, qMax(0, end - start), text);
        box()->setText(t);
    }

private:
    QLineEdit *box() const { return static_cast<QLineEdit *>(widget()); }
    QString shown() const { return box()->echoMode() == QLineEdit::Normal ? box()->text() : box()->displayText(); }

    static QString empty(int *start, int *end)
    {
        *start = *end = 0;
        return QString();
    }
    QString emptyAtEnd(int *start, int *end) const
    {
        *start = *end = characterCount();
        return QString();
    }

    // The piece of the given kind that holds offset: a character, a word (a
    // run of non-blanks with the blanks after it), or the whole line for
    // sentences, paragraphs and lines (one line, one sentence).
    QString around(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const
    {
        const QString t = shown();
        const int n = int(t.size());
        offset = qBound(0, offset, n);
        switch (type) {
        case QAccessible::CharBoundary:
            if (offset >= n)
                return emptyAtEnd(start, end);
            *start = offset;
            *end = offset + 1;
            return t.mid(offset, 1);
        case QAccessible::WordBoundary: {
            if (n == 0)
                return empty(start, end);
            int at = offset >= n ? n - 1 : offset;
            const auto blank = [&t](int i) { return t.at(i).isSpace(); };
            // Blanks belong to the word before them.
            while (at > 0 && blank(at))
                --at;
            int s = at;
            while (s > 0 && !blank(s - 1))
                --s;
            int e = at;
            while (e < n && !blank(e))
                ++e;
            while (e < n && blank(e))
                ++e;
            *start = s;
            *end = e;
            return t.mid(s, e - s);
        }
        case QAccessible::SentenceBoundary:
        case QAccessible::ParagraphBoundary:
        case QAccessible::LineBoundary:
        case QAccessible::NoBoundary:
            *start = 0;
            *end = n;
            return t;
        }
        return empty(start, end);
    }
};

// Marks the text of a box read by its description.
constexpr char kDescribesItsBox[] = "kiboraDescribesItsBox";

class DescribingTextAccessible : public QAccessibleWidget
{
public:
    explicit DescribingTextAccessible(QLabel *label) : QAccessibleWidget(label, QAccessible::Paragraph) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<QLabel *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

// Where there are no announcements (Qt before 6.8): a notification of the
// window's, drawn as nothing, shown for a moment with the text. Screen
// readers speak a notification as it shows. One per window, shown again for
// each text: a screen reader behind (Enter held) drops the showings a newer
// one overtakes, and so reads only the newest (one it finds gone it would
// read as an empty notification).
class Announcer : public QWidget
{
    Q_OBJECT

public:
    explicit Announcer(QWidget *window) : QWidget(window)
    {
        setFixedSize(0, 0);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
        m_expiry.setSingleShot(true);
        connect(&m_expiry, &QTimer::timeout, this, &QObject::deleteLater);
    }
    QString text;

    void say(const QString &what, int forMs)
    {
        text = what;
        hide();
        show();
        m_expiry.start(forMs);
    }
    // Going with its window: the next text needs one of its own.
    bool gone() const { return m_gone; }

protected:
    void paintEvent(QPaintEvent *) override {}
    // Gone with its window (not hidden by itself): shown again with it, it
    // would be read again, long after what it told (the main window comes
    // back when the rate window closes).
    void hideEvent(QHideEvent *) override
    {
        if (!isHidden()) {
            m_gone = true;
            deleteLater();
        }
    }

private:
    QTimer m_expiry;
    bool m_gone = false;
};

class AnnouncerAccessible : public QAccessibleWidget
{
public:
    explicit AnnouncerAccessible(Announcer *a) : QAccessibleWidget(a, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<Announcer *>(widget())->text;
        return QAccessibleWidget::text(t);
    }
};

// How long an announcement stays: long enough to be asked for its text by a
// screen reader still busy with what came before (a window made anew floods it).
constexpr int kAnnouncementMs = 15000;

QAccessibleInterface *factory(const QString &, QObject *object)
{
    auto *w = qobject_cast<QWidget *>(object);
    if (!w)
        return nullptr;
    // Made for every such bar, whatever its scale now: the interface is kept
    // for the bar's life, and may be asked for before the scale is set.
    if (auto *bar = dynamic_cast<ScrollBar *>(w))
        return new ScaledScrollBarAccessible(bar);
    if (auto *box = qobject_cast<QLineEdit *>(w))
        return new LineEditAccessible(box);
    if (auto *announcer = qobject_cast<Announcer *>(w))
        return new AnnouncerAccessible(announcer);
    if (auto *label = qobject_cast<QLabel *>(w); label && label->property(kDescribesItsBox).toBool())
        return new DescribingTextAccessible(label);
    // One of the program's windows made of a plain widget (the rate window,
    // the panel, the keypad); Qt's own popups (menus, tooltips, lists) keep
    // their own interfaces, or a screen reader hears an empty frame.
    if (w->isWindow() && w->property(kProgramWindow).toBool()
        && w->metaObject()->superClass() == &QWidget::staticMetaObject)
        return new QAccessibleWidget(w, QAccessible::Window);
    return nullptr;
}

// A box's text filled in by a window's load step, before the window first
// shows, is where the window starts, not a change: told of it late (Orca 48
// takes such events only once the window has opened), a screen reader reads
// it out as if typed, before the box itself. Names, descriptions and the
// comings and goings of objects still pass.
bool fillingBeforeFirstShow(const QAccessibleEvent *event)
{
    switch (event->type()) {
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
    case QAccessible::ValueChanged:
        break;
    default:
        return false;
    }
    const auto *w = qobject_cast<const QWidget *>(event->object());
    // A top-level window gets its native window at its first show.
    return w && !w->window()->testAttribute(Qt::WA_WState_Created);
}

void tellScreenReaders(QAccessibleEvent *event)
{
    if (fillingBeforeFirstShow(event))
        return;
    // Qt hands an event on to the screen readers itself only where no handler is set.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(tellScreenReaders);
}

} // namespace

void installAccessibility()
{
    QAccessible::installFactory(factory);
    QAccessible::installUpdateHandler(tellScreenReaders);
}

void describe(QWidget *w, const QString &description)
{
    if (w->accessibleDescription() != description)
        w->setAccessibleDescription(description);
}

void setDescribingText(QMessageBox &box, const QString &text)
{
    // Marked before its interface is made, which setting its text does.
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
        label->setProperty(kDescribesItsBox, true);
    box.setText(text);
    box.setAccessibleDescription(text);
}

void announce(QWidget *source, const QString &text)
{
    // Nothing is announced for a window not shown yet (a load step filling
    // it in): what it shows is read when it opens.
    if (text.isEmpty() || !source || !source->isVisible() || !QAccessible::isActive())
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(source, text);
    QAccessible::updateAccessibility(&event);
#else
    QWidget *window = source->window();
    Announcer *announcer = nullptr;
    for (auto *own : window->findChildren<Announcer *>(Qt::FindDirectChildrenOnly))
        if (!own->gone())
            announcer = own;
    if (!announcer)
        announcer = new Announcer(window);
    announcer->say(text, kAnnouncementMs);
#endif
}

void sayWhenUnticked(QAction *item, QWidget *window)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    QObject::connect(item, &QAction::hovered, window, [item, window] {
        if (item->isCheckable() && !item->isChecked())
            announce(window, QStringLiteral("オフ"));
    });
#else
    Q_UNUSED(item);
    Q_UNUSED(window);
#endif
}

#include "accessible.moc"
