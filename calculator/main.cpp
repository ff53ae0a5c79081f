#include "core/settings.h"
#include "platform/appearance.h"
#include "platform/dialogs.h"
#include "platform/windows.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(KIBORA_VERSION));
    settings::useUserFolder();
    setUpApplication();
    installSaveFailureMessage();
    windows::form1();
    return app.exec();
}
