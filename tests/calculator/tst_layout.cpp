/*
 * Opens the calculator's windows in realistic states and checks what a user meets there: captions
 * that fit, names a screen reader can speak, keyboard reach, position and icon. The tests share a
 * fixture that is set up and cleaned around each run; most save settings first, then start the
 * program and reach its windows through windows::get and the ui accessors. The sweeping tests walk
 * a window's child widgets and gather complaints in a string list, asserting once at the end so
 * that one run reports all of them. Others query Qt's accessibility interfaces directly and
 * compare exact text, numbers or offsets.
 */
#include "calculator/form1.h"
#include "core/settings.h"
#include "decimalplace/form4.h"
#include "keypad/form7.h"
#include "platform/framing.h"
#include "platform/screen.h"
#include "rate/form2.h"
#include "rate/form5.h"
#include "support/controls.h"
#include "support/fixture.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOption>
#include <QTest>

// Every caption, label and menu of every window fits its control with the UI font.
class TestLayout : public QObject
{
    Q_OBJECT

    Fixture f;

    // Drops the mnemonic marker, which is not drawn as a character, so that widths are measured on
    // what is seen: "&OK" is measured as "OK". It works on a copy because remove() changes the
    // string in place.
    static QString plain(const QString &caption)
    {
        QString t = caption;
        return t.remove(QLatin1Char('&'));
    }

    // Measures the children of one window and returns a message for each that does not fit, so
    // callers can add up several windows and states before asserting. An empty list means nothing
    // was found. The sizes are those at the moment of the call, so a text must be set before
    // calling to be covered.
    static QStringList clipped(QWidget *window)
    {
        QStringList faults;
        const QRect client = window->rect();
        for (QWidget *w : window->findChildren<QWidget *>()) {
            // findChildren() also descends into child windows such as menus, whose coordinates
            // belong to another window. isVisibleTo() asks whether the widget would show if the
            // window did, so a window that is not on screen can be measured too. The menu bar has
            // its own check after the loop.
            if (w->window() != window || !w->isVisibleTo(window) || qobject_cast<QMenuBar *>(w))
                continue;
            const QFontMetrics fm(w->font());
            const QString name =
                w->accessibleName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->accessibleName();
            // Records a fault only when ok is false. The message carries the window's class, the
            // widget's name, the text and the actual size, enough to find the control from the
            // log.
            auto need = [&](bool ok, const QString &text) {
                if (!ok)
                    faults << QStringLiteral("%1: %2 \"%3\" (%4x%5)")
                                  .arg(QString::fromLatin1(window->metaObject()->className()), name, text)
                                  .arg(w->width())
                                  .arg(w->height());
            };
            // The widget's rectangle in the window's own coordinates, since a control inside a
            // group box has a position relative to that box.
            const QRect inWindow(w->mapTo(window, QPoint(0, 0)), w->size());
            // A wrapping label is judged by the height its text takes at the present width; a
            // single line must fit its width hint and its inked height.
            if (auto *l = qobject_cast<QLabel *>(w)) {
                if (l->text().isEmpty())
                    continue;
                // What the label itself says it needs.
                if (l->wordWrap())
                    need(l->heightForWidth(l->width()) <= l->height(), l->text());
                else // the ink, not the line's empty leading, must fit the height
                    need(l->sizeHint().width() <= l->width() && fm.tightBoundingRect(l->text()).height() <= l->height(),
                         l->text());
                need(client.contains(inWindow), l->text() + QStringLiteral(" (outside the window)"));
            } else if (auto *c = qobject_cast<QCheckBox *>(w)) {
                // The caption shares the width with the tick box and the gap beside it. The style
                // is asked for both, so the sum follows whichever style is running: with 13 and 6
                // pixels, an 80 pixel caption would need 99.
                const int indicator = c->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, c)
                                      + c->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, c);
                need(indicator + fm.horizontalAdvance(plain(c->text())) <= c->width() && fm.height() <= c->height(),
                     c->text());
            } else if (auto *r = qobject_cast<QRadioButton *>(w)) {
                const int indicator = r->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, r)
                                      + r->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, r);
                // The line height may exceed the button's height by up to two pixels here, unlike
                // the check box above, where it must fit whole.
                need(indicator + fm.horizontalAdvance(plain(r->text())) <= r->width() && fm.height() <= r->height() + 2,
                     r->text());
            } else if (auto *b = qobject_cast<QPushButton *>(w)) {
                // The frame takes its width on both the left and the right, hence twice.
                const int frame = 2 * b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
                need(fm.horizontalAdvance(plain(b->text())) + frame <= b->width() && fm.height() <= b->height(),
                     b->text());
            } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
                need(fm.horizontalAdvance(g->title()) + 16 <= g->width(), g->title());
            }
            // Labels have had this test in their own branch; buttons and text boxes get it here,
            // whatever their caption, so an empty text box is covered too.
            if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w))
                need(client.contains(inWindow), QStringLiteral("(outside the window)"));
        }
        // Only main windows have a menu bar to measure, and its titles are actions rather than
        // widgets, so their geometry comes from the bar itself.
        if (auto *main = qobject_cast<QMainWindow *>(window)) {
            const QList<QAction *> menus = main->menuBar()->actions();
            for (QAction *a : menus)
                if (main->menuBar()->actionGeometry(a).right() > main->menuBar()->width())
                    faults << QStringLiteral("menu %1 is cut off").arg(a->text());
        }
        return faults;
    }

    // Every window the program can make (the panel with its rate window ticked).
    static QList<QWidget *> everyWindow()
    {
        QList<QWidget *> all;
        // Goes through the program's own registry of window types, so a type added there is tested
        // without a change here.
        for (const windows::Kind &kind : windows::kinds())
            all << kind.get();
        // With an empty list the loops over it would pass without looking at anything; the warning
        // puts that in the test log.
        if (all.isEmpty())
            qWarning("no window type is known");
        return all;
    }

private Q_SLOTS:
    // Qt Test calls this pair around each test function and around each data row, so both rows of
    // a data-driven test get their own set-up.
    void init() { f.init(); }
    void cleanup() { f.cleanup(); }

    // The unit goes into the settings as text, and the two differ in length, three characters
    // against two, so captions built from it are measured at both widths.
    void everyWindowFits_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::newRow("ドル") << "ドル";
        QTest::newRow("ユーロ") << "ユーロ";
    }
    void everyWindowFits()
    {
        QFETCH(QString, unit);
        // Settings are written before the start so that the program comes up with them already in
        // place.
        settings::save(keys::Ensoba, QStringLiteral("110.56"));
        settings::save(keys::Tuka, unit);
        settings::save(keys::Jikoku, QStringLiteral("2026/12/20 18:05:03"));
        Fixture::start();
        Form2 *r = windows::get<Form2>();
        ui::Text1(r)->setText(QStringLiteral("319.99"));
        ui::Check1(r)->setChecked(true);
        QStringList faults = clipped(r);
        // The same window is measured with a six-character rate and then a four-character one near
        // zero, because text that depends on the rate changes between the two.
        ui::Text1(r)->setText(QStringLiteral("0.01"));
        faults << clipped(r) << clipped(windows::get<Form5>());
        ui::Command1(r)->click();
        Form1 *w = windows::get<Form1>();
        ui::Text1(w)->setText(QStringLiteral("10000"));
        ui::Command1(w)->click();
        // Calling the timer's handler directly applies its effect before the measurement, with no
        // waiting for a tick.
        w->onTimer1Timer();
        faults << clipped(w);
        // The other direction is chosen before the two remaining windows are opened, so they are
        // measured in that state.
        ui::Option2(w)->setChecked(true);
        ui::sujinyu(w)->trigger();
        faults << clipped(windows::get<Form7>());
        ui::shitei(w)->trigger();
        faults << clipped(windows::get<Form4>());
        // And every window there is, as it first opens (a new one included).
        for (QWidget *window : everyWindow())
            faults << clipped(window);
        for (QMenu *menu : {ui::sosa(w), ui::settei(w), ui::helps(w)}) {
            // A menu that has not been popped up has no settled size; adjustSize() gives it one,
            // without which the comparison with its items' widths would mean little.
            menu->adjustSize();
            for (QAction *a : menu->actions())
                if (!a->isSeparator() && menu->actionGeometry(a).width() > menu->width())
                    faults << QStringLiteral("menu item %1").arg(a->text());
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // The desktop's text size (its platform theme's font) makes every window
    // larger by the same ratio, never clipped; a theme that sets the
    // application's font after start (qt6ct does) changes no window's font.
    void growsWithTheDesktopsText()
    {
        // "theme": whatever the theme's own default is, at least the design's.
        const QString asked = qEnvironmentVariable("KIBORA_EXPECT_TEXT_SCALE", QStringLiteral("1"));
        // With "theme" the expected value is the measured scale itself, so the comparison below
        // holds by construction, and the test rests on the scale being at least 1 and on the sizes
        // that follow. A number such as 1.25 is compared for real; text that is no number becomes
        // 0 and fails.
        const double expected = asked == QLatin1String("theme") ? screen::textScale() : asked.toDouble();
        QVERIFY(screen::textScale() >= 1);
        // Rounded to thousandths, so 1.25 is compared as 1250 and tiny floating-point differences
        // do not matter.
        QCOMPARE(qRound(screen::textScale() * 1000), qRound(expected * 1000));
        settings::save(keys::Ensoba, QStringLiteral("110.56"));
        Form1 *w = Fixture::startPastTheRateWindow();
        const double dpi = w->screen()->logicalDotsPerInch();
        // The design width is in twips, 1440 to the inch. At scale 1 and 96 dots per inch, 4740 ×
        // 96 / 1440 gives 316 pixels; at scale 1.25 it gives 395. One pixel is allowed for
        // rounding.
        QVERIFY(qAbs(w->centralWidget()->width() - 4740 * expected * dpi / 1440) <= 1);
        // The design's 8 points grow by the same ratio, compared in tenths: at 1.25 both sides are
        // 100.
        QCOMPARE(qRound(ui::Text1(w)->font().pointSizeF() * 10), qRound(8 * expected * 10));
        const QFont before = w->font();
        const QFont themeFont = QApplication::font();
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 20));
        // Lets the posted events of the font change be delivered; otherwise the fonts might be
        // read before the change had taken effect.
        QCoreApplication::processEvents();
        const QFont after = ui::Text1(w)->font();
        const QStringList faults = clipped(w) + clipped(windows::get<Form7>());
        // The old font goes back before the assertions, because a failing QCOMPARE or QVERIFY2
        // returns at once and would leave 20 points set for the tests that follow. The faults were
        // gathered while the large font was in force.
        QApplication::setFont(themeFont);
        QCOMPARE(after, before);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    void everyControlHasAJapaneseNameAndTakesTheKeyboard()
    {
        Fixture::start();
        ui::Check1(windows::get<Form2>())->setChecked(true);
        const QList<QWidget *> all = everyWindow();
        QStringList faults;
        for (QWidget *window : all) {
            // Hidden controls are included, unlike in clipped(), since they need a name once they
            // appear. Widgets inside the menu bar and those of other windows are passed over, and
            // only buttons, text boxes and sliders are judged.
            for (QWidget *w : window->findChildren<QWidget *>()) {
                if (w->window() != window || qobject_cast<QMenuBar *>(w->parentWidget())
                    || !(qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)
                         || qobject_cast<QAbstractSlider *>(w)))
                    continue;
                QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
                const QString name = a ? a->text(QAccessible::Name) : QString();
                const QString spoken = name + a->text(QAccessible::Description);
                // One character from U+3000 upwards is enough; kana and the common kanji lie
                // there, while a purely Latin name such as "OK" has none.
                const bool japanese =
                    std::any_of(spoken.cbegin(), spoken.cend(), [](QChar c) { return c.unicode() >= 0x3000; });
                if (!japanese)
                    faults << QStringLiteral("%1 \"%2\" has no Japanese name or description")
                                  .arg(window->windowTitle(), name);
                // What users see is what they can say: the name begins with the caption.
                if (const auto *b = qobject_cast<QAbstractButton *>(w)) {
                    const QString caption = QString(b->text()).remove(QLatin1Char('&'));
                    if (caption.isEmpty() || !name.startsWith(caption))
                        faults << QStringLiteral("%1 \"%2\" does not begin with its caption \"%3\"")
                                      .arg(window->windowTitle(), name, caption);
                }
                // A pair of radio buttons is one Tab stop, at the selected one; arrows move within it.
                bool reachable = w->focusPolicy() & Qt::TabFocus;
                if (qobject_cast<QRadioButton *>(w) && !reachable) {
                    // Qt groups auto-exclusive radio buttons by their common parent, so only
                    // direct children of that parent count. An unselected button passes when its
                    // checked neighbour accepts Tab.
                    const auto pair = w->parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly);
                    reachable = std::any_of(pair.cbegin(), pair.cend(), [](const QRadioButton *b) {
                        return b->isChecked() && (b->focusPolicy() & Qt::TabFocus);
                    });
                }
                if (!reachable)
                    faults
                        << QStringLiteral("%1 \"%2\" is out of the keyboard's reach").arg(window->windowTitle(), name);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // What a screen reader is told of what a sighted user sees.
    void screenReaderHearsWhatIsShown()
    {
        settings::save(keys::Ensoba, QStringLiteral("110.56"));
        Fixture::start();
        Form2 *rate = windows::get<Form2>();
        ui::Check1(rate)->setChecked(true);
        Form1 *w = windows::get<Form1>();
        // The two actions open the windows asked for below, so that their roles are read in the
        // state a user would meet.
        ui::sujinyu(w)->trigger();
        ui::shitei(w)->trigger();
        // Every window is a window (a plain widget would be a filler).
        for (QWidget *window : std::initializer_list<QWidget *>{w, rate, windows::get<Form5>(), windows::get<Form7>()})
            QCOMPARE(QAccessible::queryAccessibleInterface(window)->role(), QAccessible::Window);
        QCOMPARE(QAccessible::queryAccessibleInterface(windows::get<Form4>())->role(), QAccessible::Dialog);
        // Menus are menus with their items (a window rule once made each an empty frame).
        for (QMenu *menu : w->menuBar()->findChildren<QMenu *>()) {
            QAccessibleInterface *m = QAccessible::queryAccessibleInterface(menu);
            QCOMPARE(m->role(), QAccessible::PopupMenu);
            // Separators count as children too, which keeps the child index and the action index
            // in step for the name comparison below.
            QCOMPARE(m->childCount(), int(menu->actions().size()));
            for (int i = 0; i < m->childCount(); ++i)
                if (!menu->actions().at(i)->isSeparator())
                    QCOMPARE(m->child(i)->text(QAccessible::Name), QString(menu->actions().at(i)->text()).remove(u'&'));
        }
        // The rate slider says the rate, not its hundredths.
        QAccessibleInterface *slider = QAccessible::queryAccessibleInterface(ui::HScroll1(rate));
        QVERIFY(slider->valueInterface());
        // The slider itself counts in hundredths, so 110.56 is position 11056. Both directions are
        // tested: the value is read as a rate, and setting 112.5 must land on position 11250.
        QCOMPARE(slider->valueInterface()->currentValue().toDouble(), 110.56);
        QCOMPARE(slider->valueInterface()->maximumValue().toDouble(), 320.0);
        QCOMPARE(slider->text(QAccessible::Value), QStringLiteral("110.56円"));
        slider->valueInterface()->setCurrentValue(112.5);
        QCOMPARE(ui::HScroll1(rate)->value(), 11250);
        // The amount box below still speaks of 110.56 although the slider was just moved to 112.5,
        // so leaving through this button must not adopt the moved value.
        ui::Command2(rate)->click();
        // Each box says its unit; the arrow says what was done.
        QAccessibleInterface *amount = QAccessible::queryAccessibleInterface(ui::Text1(w));
        QAccessibleInterface *result = QAccessible::queryAccessibleInterface(ui::Text2(w));
        // (the amount box, which has the keyboard when the window opens, with the rate line)
        QCOMPARE(amount->text(QAccessible::Description), QStringLiteral("単位: 円。現在の相場は1ドル=110.56円です。"));
        QCOMPARE(result->text(QAccessible::Description), QStringLiteral("単位: ドル"));
        // Switching direction swaps the units, so the amount box must now begin with the dollar
        // where it began with the yen.
        ui::Option2(w)->setChecked(true);
        QVERIFY(amount->text(QAccessible::Description).startsWith(QStringLiteral("単位: ドル。")));
        QAccessibleInterface *arrow = QAccessible::queryAccessibleInterface(ui::Label5(w));
        // At 110.56 the amount 2 comes to 221.12, which has a fraction for the cutting and
        // rounding buttons to work on. Straight after calculating, the arrow has nothing to
        // report.
        ui::Text1(w)->setText(QStringLiteral("2"));
        ui::Command1(w)->click();
        QCOMPARE(arrow->text(QAccessible::Description), QString());
        ui::Command2(w)->click();
        QCOMPARE(arrow->text(QAccessible::Description), QStringLiteral("切り捨て済み"));
        // Calculates afresh so that Command3 works on a full result and not on one already cut by
        // Command2.
        ui::Command1(w)->click();
        ui::Command3(w)->click();
        QCOMPARE(arrow->text(QAccessible::Description), QStringLiteral("四捨五入済み"));
        // The result box, which takes the focus, says it too.
        QVERIFY(result->text(QAccessible::Description).endsWith(QStringLiteral("四捨五入済み")));
        // The rate box says what the rate is per, after the unit it shows.
        settings::save(keys::Tuka, QStringLiteral("ユーロ"));
        ui::sobahen(w)->trigger();
        QCOMPARE(QAccessible::queryAccessibleInterface(ui::Text1(windows::get<Form2>()))->text(QAccessible::Name),
                 QStringLiteral("相場（1ユーロあたり円）"));
    }

    // Every text box reads whole and answers every boundary question at once:
    // an attribute run holds its offset (Qt's own ends at it, and a screen
    // reader then drops the last digit), and the word or sentence at the very
    // end of the text comes back (Qt 6.4 loops for ever on it).
    void textBoxesAnswerTheirQuestions_data()
    {
        // The blank at the end makes the last word stop before the text does, and the empty row
        // makes offset 0 both the start and the end.
        QTest::addColumn<QString>("text");
        QTest::newRow("10000") << "10000";
        QTest::newRow("110.56") << "110.56";
        QTest::newRow("a word and a blank") << "12 ";
        QTest::newRow("empty") << "";
    }
    void textBoxesAnswerTheirQuestions()
    {
        QFETCH(QString, text);
        Fixture::startWithRate(QStringLiteral("110"));
        Form1 *w = windows::get<Form1>();
        ui::sobahen(w)->trigger();
        Form2 *rate = windows::get<Form2>();
        // Covers an input box, the result box and the box of a second window, so the answers do
        // not hang on one box's set-up.
        QList<QLineEdit *> boxes{ui::Text1(w), ui::Text2(w), ui::Text1(rate)};
        for (QLineEdit *box : boxes) {
            box->blockSignals(true); // the text as it stands, no rule rewriting it
            box->setText(text);
            box->blockSignals(false);
            QAccessibleTextInterface *t = QAccessible::queryAccessibleInterface(box)->textInterface();
            QVERIFY(t);
            const int n = t->characterCount();
            QCOMPARE(n, int(text.size()));
            QCOMPARE(t->text(0, n), text);
            for (int i = 0; i < n; ++i) {
                int start = -1;
                int end = -1;
                // The run is half open: for "10000" the last digit is at offset 4, so its end must
                // be 5. Starting from -1 means that offsets left unset fail the check. Empty text
                // skips this loop.
                t->attributes(i, &start, &end);
                QVERIFY2(start <= i && i < end,
                         qPrintable(QStringLiteral("%1 at %2: (%3, %4)").arg(text).arg(i).arg(start).arg(end)));
            }
            for (const auto type :
                 {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
                  QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary}) {
                QElapsedTimer took;
                took.start();
                int start = -1;
                int end = -1;
                // The offset asked is n, one past the last character, the place of the cursor
                // after typing; for "12 " that is 3.
                const QString at = t->textAtOffset(n, type, &start, &end);
                t->textBeforeOffset(n, type, &start, &end);
                t->textAfterOffset(n, type, &start, &end);
                // The limit covers the three calls together and is measured anew for each boundary
                // type. The answers before and after are only timed, not compared.
                QVERIFY2(took.elapsed() < 100, qPrintable(QString::number(took.elapsed())));
                // The box holds a single line with no sentence break inside, so these two must
                // give back the whole text, trailing blank included.
                if (type == QAccessible::SentenceBoundary || type == QAccessible::LineBoundary)
                    QCOMPARE(at, text);
            }
        }
    }

    // Centred where it fits; otherwise its top-left corner stays on the screen.
    void centringKeepsTheCornerOnTheScreen_data()
    {
        // The extras are added to the screen's size, so the cases hold on whatever screen runs the
        // test: -200 leaves 100 pixels free on each side when centred.
        QTest::addColumn<int>("extraWidth");
        QTest::addColumn<int>("extraHeight");
        QTest::newRow("fits") << -200 << -200;
        QTest::newRow("too wide") << 300 << -200;
        QTest::newRow("too tall") << -200 << 150;
        QTest::newRow("too large both ways") << 300 << 150;
    }
    void centringKeepsTheCornerOnTheScreen()
    {
        QFETCH(int, extraWidth);
        QFETCH(int, extraHeight);
        const QRect s = QGuiApplication::primaryScreen()->geometry();
        QWidget w;
        w.setFixedSize(s.width() + extraWidth, s.height() + extraHeight);
        framing::centreFrame(&w);
        const QRect r = w.frameGeometry();
        // On a screen 800 wide, a width of 600 centres at 100, but 1100 would centre at -150 and
        // lose the corner, so the screen's own edge is expected instead. Each axis is decided
        // separately, and the screen's origin is added because it need not be zero.
        const int left = extraWidth > 0 ? s.left() : s.left() + (s.width() - r.width()) / 2;
        const int top = extraHeight > 0 ? s.top() : s.top() + (s.height() - r.height()) / 2;
        // One pixel of slack allows for an odd remainder when the spare space is halved.
        QVERIFY2(qAbs(r.left() - left) <= 1 && qAbs(r.top() - top) <= 1,
                 qPrintable(QStringLiteral("at %1,%2").arg(r.left()).arg(r.top())));
    }

    void everyWindowHasTheIcon()
    {
        Fixture::start();
        ui::Check1(windows::get<Form2>())->setChecked(true);
        const QList<QWidget *> all = everyWindow();
        for (QWidget *w : all)
            QVERIFY(!w->windowIcon().isNull());
        // A QIcon made from a file name is not null even when the file is absent, so a pixmap is
        // drawn from it to show that there is an image behind it.
        QVERIFY2(!QApplication::windowIcon().pixmap(48, 48).isNull(), "the icon resource is missing");
    }
};

// The moc code is included after this line because the Q_OBJECT class is defined in a source file
// and not in a header.
KIBORA_TEST_MAIN(TestLayout)
#include "tst_layout.moc"
