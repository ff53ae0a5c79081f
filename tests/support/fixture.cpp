/*
 * Sets a program up for one test, drives it through its widgets and tears it down. init puts a
 * temporary settings folder and the scripted desktop in place before a start helper opens any
 * window, and cleanup detaches them in the reverse order, windows first. key and type send to
 * whichever widget has the focus, so pass the window through takesKeyboard beforehand.
 */
#include "support/fixture.h"

#include "calculator/form1.h"
#include "core/settings.h"
#include "platform/windows.h"
#include "rate/form2.h"
#include "support/controls.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

#include <clocale>
#include <cstdio>

void Fixture::init()
{
    windows::reset();
    // Assigning deletes the previous test's folder, so the windows are reset first.
    dir = std::make_unique<QTemporaryDir>();
    settings::useFolder(dir->path());
    // Nothing installed on this machine (a help file, the guide) is found by a test.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir->filePath(QStringLiteral("data-home"))));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(dir->filePath(QStringLiteral("data-dirs"))));
    // Assigned in place, so answers and records start afresh while the address stays the same.
    desktop = ScriptedDesktop();
    setDesktop(&desktop);
    settings::setSaveFailureHandler({});
}

void Fixture::cleanup()
{
    windows::reset();
    setDesktop(nullptr);
    // processEvents alone does not deliver deferred deletes here, so they are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void Fixture::start()
{
    windows::get<Form1>();
}

bool Fixture::takesKeyboard(QWidget *w)
{
    if (!w) {
        qWarning("no window to type into");
        return false;
    }
    w->show();
    w->activateWindow();
    // activateWindow only makes a request; this runs the event loop until it is granted or times
    // out.
    if (QTest::qWaitForWindowActive(w))
        return true;
    qWarning("%s did not get the keyboard", qPrintable(w->windowTitle()));
    return false;
}

Form1 *Fixture::startPastTheRateWindow()
{
    start();
    windows::get<Form2>()->close();
    return windows::get<Form1>();
}

void Fixture::startWithRate(const QString &rate)
{
    start();
    Form2 *f2 = windows::get<Form2>();
    ui::Text1(f2)->setText(rate);
    ui::Command1(f2)->click();
}

bool Fixture::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *focused = QApplication::focusWidget();
    if (!focused)
        return false;
    QTest::keyClick(focused, key, modifiers);
    return true;
}

bool Fixture::type(const QString &text)
{
    QWidget *focused = QApplication::focusWidget();
    if (!focused)
        return false;
    QTest::keyClicks(focused, text);
    return true;
}

bool localeAsExpected()
{
    const QByteArray expected = qgetenv("KIBORA_EXPECT_DECIMAL");
    const char *actual = std::localeconv()->decimal_point;
    // Unset and empty both skip the check; expecting "," while "." is in force fails.
    if (expected.isEmpty() || expected == actual)
        return true;
    std::fprintf(stderr, "the process locale writes \"%s\" as its decimal point, not \"%s\" (LC_ALL=%s)\n", actual,
                 expected.constData(), qgetenv("LC_ALL").constData());
    return false;
}
