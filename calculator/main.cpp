#include "calculator/form1.h"
#include "platform/dialogs.h"
#include "platform/windows.h"

#include <QApplication>
#include <QFont>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("キボラ"));
    QApplication::setApplicationVersion(QStringLiteral(KIBORA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("kibora"));
    // The windows close and open one another; only the main window ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    QFont font(QStringLiteral("Noto Sans CJK JP"), 9);
    QApplication::setFont(font);
    installSaveFailureMessage();
    windows::form1();
    return app.exec();
}
