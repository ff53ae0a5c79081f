#include "platform/windows.h"

#include <QApplication>
#include <QTest>

#include <memory>

namespace {
struct Probe : QWidget {
    void onLoad() {}
};
} // namespace

// The window registry: a window type is made the way its owner said, and
// never the way of an owner that is gone.
class TestWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { windows::reset(); }

    void ownersMakerGoesWithIt_data()
    {
        QTest::addColumn<bool>("secondOwner");
        QTest::newRow("one owner") << false;
        QTest::newRow("an owner that took over") << true;
    }
    void ownersMakerGoesWithIt()
    {
        QFETCH(bool, secondOwner);
        int byFirst = 0;
        int bySecond = 0;
        auto first = std::make_unique<QObject>();
        windows::makeWith<Probe>(first.get(), [&byFirst] {
            ++byFirst;
            return new Probe;
        });
        auto second = std::make_unique<QObject>();
        if (secondOwner)
            windows::makeWith<Probe>(second.get(), [&bySecond] {
                ++bySecond;
                return new Probe;
            });
        delete windows::get<Probe>();
        QCOMPARE(secondOwner ? bySecond : byFirst, 1);

        // The first owner goes: its way of making them goes too, another's stays.
        first.reset();
        delete windows::get<Probe>();
        QCOMPARE(byFirst, secondOwner ? 0 : 1);
        QCOMPARE(bySecond, secondOwner ? 2 : 0);
        second.reset();
        delete windows::get<Probe>();
        QCOMPARE(bySecond, secondOwner ? 2 : 0);
    }
};

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
