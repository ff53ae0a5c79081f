#pragma once

#include "platform/application.h"
#include "support/scripteddesktop.h"

#include <QColor>
#include <QPalette>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

class Form1;

// A fresh store in a temporary folder, a scripted desktop, and no windows, for each test.
class Fixture
{
public:
    void init();
    void cleanup();

    ScriptedDesktop desktop;
    std::unique_ptr<QTemporaryDir> dir;

    // Starts the program as main() does: the main window's load step runs.
    static void start();
    // Start-up, then the rate window closed by its close box: the main window shows.
    static Form1 *startPastTheRateWindow();
    // Start-up, then OK in the rate window with this rate typed.
    static void startWithRate(const QString &rate);

    // w, shown and given the keyboard, once it has it; nullptr (with a warning
    // naming it) when it did not get it, or there is no w: a test cannot
    // stand on a window typing does not reach.
    template <class W>
    static W *withKeyboard(W *w)
    {
        return takesKeyboard(w) ? w : nullptr;
    }
    static bool takesKeyboard(QWidget *w);

    // A key press (and release) delivered where the keyboard focus is, as the
    // keyboard sends it; false when no widget has the focus.
    [[nodiscard]] static bool key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    [[nodiscard]] static bool type(const QString &text);
};

// A window's title and outer frame, for a failing placement check to show.
inline QString describeFrame(const QWidget *w)
{
    const QRect r = w->frameGeometry();
    return QStringLiteral("%1: frame %2,%3 %4x%5")
        .arg(w->windowTitle())
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

// A label centred across its window's client area, whatever the frame holds.
inline bool centredOnTheClient(const QWidget *label, const QWidget *window)
{
    return qAbs(2 * label->x() + label->width() - window->width()) <= 1;
}

// The colour a label's text is drawn in.
inline QColor foreground(const QWidget *w)
{
    return w->palette().color(QPalette::WindowText);
}

// False (and says why) when the run asked for a locale that is not in force,
// so a comma-decimal run cannot pass by silently falling back to C.
bool localeAsExpected();

#define KIBORA_TEST_MAIN(TestClass)                                                                                    \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        QApplication app(argc, argv);                                                                                  \
        if (!localeAsExpected())                                                                                       \
            return 1;                                                                                                  \
        setUpApplication();                                                                                            \
        TestClass tc;                                                                                                  \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
