#include "support/fixture.h"

#include "calculator/form1.h"
#include "core/settings.h"
#include "platform/windows.h"
#include "rate/form2.h"

#include <QLineEdit>
#include <QSettings>
#include <QTest>

void Fixture::init()
{
    windows::reset();
    dir = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir->path());
    dialogs = ScriptedDialogs();
    setDialogs(&dialogs);
    settings::setSaveFailureHandler({});
}

void Fixture::cleanup()
{
    windows::reset();
    setDialogs(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void Fixture::start()
{
    windows::form1();
}

Form1 *Fixture::startPastTheRateWindow()
{
    start();
    windows::form2()->close();
    return windows::form1();
}

void Fixture::startWithRate(const QString &rate)
{
    start();
    Form2 *f2 = windows::form2();
    f2->Text1->setText(rate);
    f2->Command1->click();
}
