// What the user does most, with a store at its size bound (1 MB, the most the
// program accepts) against a small one: each must fit in one frame (16 ms).
#include "calculator/form1.h"
#include "core/settings.h"
#include "core/storefile.h"
#include "rate/form2.h"
#include "support/controls.h"
#include "support/fixture.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <functional>
#include <vector>

class BenchStore : public QObject
{
    Q_OBJECT

    Fixture f;

    // The store as a long-used one might be: the keys, and a note of the
    // user's own taking up the rest.
    static bool writeStore(bool atBound)
    {
        const QString path = settings::filePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QByteArray store = "[Setting]\nEnsoba=110.56\nTuka=ドル\nJikoku=2026/12/20 9:05:03\nM0=105\nM1=99.5\n";
        if (atBound)
            store += "Note=" + QByteArray(storefile::kMaxStoreBytes - store.size() - 200, 'x') + "\n";
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(store) == store.size();
    }

    // The median of a few runs of what, in milliseconds.
    static double medianMs(const std::function<void()> &what, int runs = 9)
    {
        std::vector<double> ms;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            what();
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        return ms[ms.size() / 2];
    }

private Q_SLOTS:
    void init() { f.init(); }
    void cleanup() { f.cleanup(); }

    void actions_data()
    {
        QTest::addColumn<bool>("atBound");
        QTest::addColumn<QString>("action");
        for (const bool atBound : {false, true})
            for (const char *action : {"rate keystroke", "slot recall", "opening the rate window", "amount memory"})
                QTest::addRow("%s, %s store", action, atBound ? "1 MB" : "small") << atBound << action;
    }
    void actions()
    {
        QFETCH(bool, atBound);
        QFETCH(QString, action);
        QVERIFY(writeStore(atBound));
        Form1 *w = Fixture::startPastTheRateWindow();
        QVERIFY(w);
        std::function<void()> run;
        if (action == "rate keystroke" || action == "slot recall") {
            ui::sobahen(w)->trigger();
            Form2 *r = Fixture::withKeyboard(windows::get<Form2>());
            QVERIFY(r);
            ui::Text1(r)->setFocus();
            ui::Text1(r)->end(false);
            if (action == "rate keystroke") {
                run = [digit = 0]() mutable {
                    QVERIFY(Fixture::key(Qt::Key_Backspace));
                    QVERIFY(Fixture::type(QString::number(digit++ % 10)));
                };
            } else {
                run = [r, slot = 0]() mutable { ui::Command4(r, slot++ % 2)->click(); };
            }
        } else if (action == "opening the rate window") {
            run = [w] {
                ui::sobahen(w)->trigger();
                windows::get<Form2>()->close();
            };
        } else {
            run = [w] { ui::jidokin(w)->trigger(); };
        }
        const double ms = medianMs(run);
        qInfo("%s: %.2f ms", qPrintable(action), ms);
        // The sanitizers make every step several times slower: there the
        // figure is shown, not held to the frame.
        if (!qEnvironmentVariableIsSet("ASAN_OPTIONS"))
            QVERIFY2(ms < 16, qPrintable(QStringLiteral("%1 ms").arg(ms)));
    }
};

KIBORA_TEST_MAIN(BenchStore)
#include "bench_store.moc"
