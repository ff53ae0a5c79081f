/*
 * Keeps at most one current window per form class, built on first request and then shared through
 * its slot. A slot empties when its window is released, discarded or destroyed elsewhere, and the
 * next request builds a new one. Shutdown and reset raise a flag before deleting windows.
 */
#include "platform/windows.h"

#include "auxiliary/form4.h"
#include "auxiliary/form7.h"
#include "calculator/form1.h"
#include "rate/form2.h"
#include "rate/form5.h"

#include <QCoreApplication>
#include <QPointer>

namespace windows {
namespace {

bool g_ending = false;

template <class W>
struct Slot {
    QPointer<W> window;

    W *get()
    {
        if (!window) {
            window = new W;
            // The slot is filled before this runs, so a get() made from onLoad() finds this window
            // instead of building a second.
            window->onLoad();
        }
        return window;
    }

    // Forgets the window without deleting it.
    void releaseIf(QWidget *w)
    {
        if (window == w)
            window = nullptr;
    }

    void discard()
    {
        delete window.data();
        window = nullptr;
    }
};

Slot<Form1> g_form1;
Slot<Form2> g_form2;
Slot<Form4> g_form4;
Slot<Form5> g_form5;
Slot<Form7> g_form7;

} // namespace

Form1 *form1() { return g_form1.get(); }
Form2 *form2() { return g_form2.get(); }
Form4 *form4() { return g_form4.get(); }
Form5 *form5() { return g_form5.get(); }
Form7 *form7() { return g_form7.get(); }

// Null when there is no such window; these never build one.
Form2 *existingForm2() { return g_form2.window; }
Form4 *existingForm4() { return g_form4.window; }
Form5 *existingForm5() { return g_form5.window; }
Form7 *existingForm7() { return g_form7.window; }

void release(QWidget *w)
{
    g_form1.releaseIf(w);
    g_form2.releaseIf(w);
    g_form4.releaseIf(w);
    g_form5.releaseIf(w);
    g_form7.releaseIf(w);
}

bool ending()
{
    return g_ending;
}

namespace {

// Children first: the panel and the dialogs hang off the rate and main windows.
void discardWindows(bool mainToo)
{
    g_form5.discard();
    g_form4.discard();
    g_form7.discard();
    g_form2.discard();
    if (mainToo)
        g_form1.discard();
}

} // namespace

void endProgram()
{
    // Set first, so ending() is already true while the destructors run.
    g_ending = true;
    discardWindows(false); // the main window is closing itself
    QCoreApplication::exit(0);
}

void reset()
{
    g_ending = true;
    discardWindows(true);
    // Lowered again: windows can be built afresh after a reset.
    g_ending = false;
}

} // namespace windows
