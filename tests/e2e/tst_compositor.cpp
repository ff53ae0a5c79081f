// Under a real compositor's XWayland (tests/e2e/compositor.sh: weston, mutter,
// KWin): every window opens on the screen, where the program places it or, where
// the compositor places it itself, clear of its owner; labels are centred on the
// client area whatever frame the compositor draws round it; and the menu keys,
// typed as real keys through the compositor, work after every window that took
// the keyboard.
#include "calculator/form1.h"
#include "core/settings.h"
#include "decimalplace/form4.h"
#include "keypad/form7.h"
#include "rate/form2.h"
#include "rate/form5.h"
#include "support/controls.h"
#include "support/fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QWindow>

class TestCompositor : public QObject
{
    Q_OBJECT

    Fixture f;

    // This process's environment with name set to the value of another variable of it.
    static QProcessEnvironment environmentWith(const QString &name, const char *from)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(name, qEnvironmentVariable(from));
        return env;
    }

    // Real keys (xdotool's names), where the compositor takes them.
    static bool press(const QString &keys)
    {
        QProcess xdotool;
        xdotool.setProcessEnvironment(environmentWith(QStringLiteral("DISPLAY"), "KIBORA_KEYS_DISPLAY"));
        const QStringList args =
            QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")} + keys.split(u' ');
        xdotool.start(QStringLiteral("xdotool"), args);
        return xdotool.waitForFinished(5000) && xdotool.exitCode() == 0;
    }

    // Shown, mapped and drawn, with the frame the compositor gave it.
    static bool settled(QWidget *w)
    {
        if (!w || !QTest::qWaitForWindowExposed(w))
            return false;
        // Weston's window manager tells Qt of no frame round a top-level
        // window: waited for, not required.
        [[maybe_unused]] const bool framed =
            QTest::qWaitFor([w] { return !w->windowHandle()->frameMargins().isNull(); }, 2000);
        // Weston draws a window a while after X has mapped it. A window it
        // owns shown before then is placed against an owner weston has no view
        // of yet: never drawn, or weston 14 crashes (no hand is that quick).
        if (underWeston()) {
            QString where;
            return !seen(w, &where).isNull();
        }
        return true;
    }

    static QString xFocus()
    {
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
        xdotool.waitForFinished(5000);
        return QString::fromLatin1(xdotool.readAllStandardOutput()).trimmed();
    }

    // Active in Qt's eyes and holding the X focus, which a compositor may give
    // back only after a closing window's animation: before that, keys are lost
    // whatever the program does.
    static bool hasKeyboard(QWidget *w)
    {
        const QString id = QString::number(w->winId());
        return QTest::qWaitFor([w, id] { return w->isActiveWindow() && xFocus() == id; }, 5000);
    }

    static QRect screenArea() { return QGuiApplication::primaryScreen()->geometry(); }

    static bool underWeston() { return qEnvironmentVariable("KIBORA_COMPOSITOR") == QLatin1String("weston"); }

    // Weston's own scene graph (compositor.sh starts it with its debug protocol).
    static QString westonSceneGraph()
    {
        QProcess debug;
        debug.setProcessEnvironment(environmentWith(QStringLiteral("WAYLAND_DISPLAY"), "KIBORA_WESTON_SOCKET"));
        debug.start(QStringLiteral("weston-debug"), {QStringLiteral("scene-graph")});
        if (!debug.waitForFinished(5000))
            debug.kill();
        return QString::fromUtf8(debug.readAllStandardOutput());
    }

    // Where the user sees the window. Weston places a window with an owner
    // itself and tells neither X nor Qt where (Qt keeps the position asked
    // before the show, and a frame of its guessing round it): there its scene
    // graph is asked for the view whose opaque part, the client area with the
    // line weston draws round it, fits the window. Elsewhere the frame as the
    // window system reports it.
    static QRect seen(const QWidget *w, QString *where)
    {
        if (!underWeston()) {
            *where += describeFrame(w) + QStringLiteral("; ");
            return w->frameGeometry();
        }
        // A window just shown may not be drawn yet on a loaded machine: asked
        // again until it is, for up to 5 s.
        QString graph;
        for (int tries = 0; tries < 50; ++tries) {
            if (tries)
                QTest::qWait(100);
            graph = westonSceneGraph();
            if (const QRect shown = viewFitting(graph, w->size()); !shown.isNull()) {
                *where += QStringLiteral("%1: %2,%3 %4x%5 in weston; ")
                              .arg(w->windowTitle())
                              .arg(shown.x())
                              .arg(shown.y())
                              .arg(shown.width())
                              .arg(shown.height());
                return shown;
            }
        }
        qInfo().noquote() << graph;
        *where += QStringLiteral("%1 (%2x%3) not in weston's scene graph; ")
                      .arg(w->windowTitle())
                      .arg(w->width())
                      .arg(w->height());
        return {};
    }

    // The view in weston's scene graph whose opaque part is a client area of
    // that size with weston's line round it (a pixel or none).
    static QRect viewFitting(const QString &graph, QSize size)
    {
        static const QRegularExpression opaque(
            QStringLiteral("\\[opaque: \\((-?\\d+), (-?\\d+)\\) -> \\((-?\\d+), (-?\\d+)\\)\\]"));
        for (auto m = opaque.globalMatch(graph); m.hasNext();) {
            const QRegularExpressionMatch o = m.next();
            const QRect shown(QPoint(o.captured(1).toInt(), o.captured(2).toInt()),
                              QPoint(o.captured(3).toInt() - 1, o.captured(4).toInt() - 1));
            const int line = (shown.width() - size.width()) / 2;
            if (line >= 0 && line <= 1 && shown.size() == size + QSize(2 * line, 2 * line))
                return shown;
        }
        return {};
    }

    // On the screen, and beside its owner or clear of it.
    static bool besideOrClear(const QWidget *tool, const QWidget *owner, QString *where)
    {
        const QRect t = seen(tool, where);
        const QRect o = seen(owner, where);
        return !t.isNull() && !o.isNull() && screenArea().contains(t)
               && ((t.left() == o.right() + 1 && t.top() == o.top()) || !t.intersects(o));
    }

private Q_SLOTS:
    void init() { f.init(); }
    void cleanup() { f.cleanup(); }

    void rateWindowOnTheScreenWithItsPromptCentred()
    {
        Fixture::start();
        Form2 *rate = windows::get<Form2>();
        QVERIFY(settled(rate));
        QVERIFY2(screenArea().contains(rate->frameGeometry()), qPrintable(describeFrame(rate)));
        QVERIFY2(centredOnTheClient(ui::Label5(rate), rate), qPrintable(QStringLiteral("prompt at %1, %2 wide, in %3")
                                                                            .arg(ui::Label5(rate)->x())
                                                                            .arg(ui::Label5(rate)->width())
                                                                            .arg(rate->width())));
    }

    // Beside the main window where the compositor lets it be placed; else still
    // on the screen and not over the window it serves.
    void keypadBesideOrClearOfTheMainWindow()
    {
        settings::save(keys::Ensoba, QStringLiteral("110"));
        Form1 *main = Fixture::startPastTheRateWindow();
        QVERIFY(settled(main));
        ui::sujinyu(main)->trigger();
        Form7 *keypad = windows::existing<Form7>();
        QVERIFY(settled(keypad));
        QTest::qWait(300); // a compositor's own placement, if it makes one, comes now
        QString where;
        QVERIFY2(besideOrClear(keypad, main, &where), qPrintable(where));
        QVERIFY2(centredOnTheClient(ui::Label1(keypad), keypad),
                 qPrintable(QStringLiteral("prompt at %1, %2 wide, in %3")
                                .arg(ui::Label1(keypad)->x())
                                .arg(ui::Label1(keypad)->width())
                                .arg(keypad->width())));
    }

    // The same for the panel beside the rate window (weston 14 crashed when
    // either was moved once shown).
    void panelBesideOrClearOfTheRateWindow()
    {
        settings::save(keys::Ensoba, QStringLiteral("110"));
        Fixture::start();
        Form2 *rate = windows::get<Form2>();
        QVERIFY(settled(rate));
        ui::Check1(rate)->setChecked(true);
        Form5 *panel = windows::existing<Form5>();
        QVERIFY(settled(panel));
        QTest::qWait(300);
        QString where;
        QVERIFY2(besideOrClear(panel, rate, &where), qPrintable(where));
    }

    void decimalPlaceDialogOnTheScreen()
    {
        settings::save(keys::Ensoba, QStringLiteral("110"));
        Form1 *main = Fixture::startPastTheRateWindow();
        QVERIFY(settled(main));
        ui::shitei(main)->trigger();
        Form4 *dialog = windows::existing<Form4>();
        QVERIFY(settled(dialog));
        QString where;
        QVERIFY2(screenArea().contains(seen(dialog, &where)), qPrintable(where));
    }

    // The keys a user types: the rate window closed by Esc, then the decimal-place
    // dialog and the rate window opened and closed by their keys, and a conversion.
    void menuKeysAfterEveryWindow()
    {
        settings::save(keys::Ensoba, QStringLiteral("110"));
        Fixture::start();
        Form2 *rate = windows::get<Form2>();
        QVERIFY(settled(rate) && hasKeyboard(rate));
        QVERIFY(press(QStringLiteral("Escape")));
        Form1 *main = windows::get<Form1>();
        QTRY_VERIFY_WITH_TIMEOUT(main->isVisible() && !windows::existing<Form2>(), 5000);
        QVERIFY(settled(main) && hasKeyboard(main));

        QVERIFY(press(QStringLiteral("ctrl+c")));
        QTRY_VERIFY_WITH_TIMEOUT(windows::existing<Form4>() && windows::existing<Form4>()->isVisible(), 5000);
        Form4 *dialog = windows::existing<Form4>();
        QVERIFY2(settled(dialog) && hasKeyboard(dialog), "the decimal-place dialog never got the keyboard");
        QVERIFY(press(QStringLiteral("Escape")));
        QTRY_VERIFY_WITH_TIMEOUT(!windows::existing<Form4>(), 5000);
        QVERIFY2(hasKeyboard(main), "the keyboard never came back to the main window");

        QVERIFY(press(QStringLiteral("ctrl+b")));
        QTRY_VERIFY2_WITH_TIMEOUT(windows::existing<Form2>() && windows::existing<Form2>()->isVisible(),
                                  "Ctrl+B after the decimal-place dialog", 5000);
        rate = windows::existing<Form2>();
        QVERIFY(settled(rate) && hasKeyboard(rate));
        QVERIFY(press(QStringLiteral("Escape")));
        QTRY_VERIFY_WITH_TIMEOUT(main->isVisible() && !windows::existing<Form2>(), 5000);
        QVERIFY2(hasKeyboard(main), "the keyboard never came back to the main window");

        QVERIFY(press(QStringLiteral("2 2 0 ctrl+k")));
        QTRY_COMPARE_WITH_TIMEOUT(ui::Text2(main)->text(), QStringLiteral("2"), 5000);
    }
};

KIBORA_TEST_MAIN(TestCompositor)
#include "tst_compositor.moc"
