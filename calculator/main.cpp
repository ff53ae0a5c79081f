#include "calculator/form1.h"
#include "core/settings.h"
#include "platform/appearance.h"
#include "platform/desktop.h"
#include "platform/session.h"
#include "platform/signals.h"
#include "platform/windows.h"

#include <QApplication>

#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    if (!haveDisplay(argc, argv)) {
        std::fputs("キボラ: 画面がありません。デスクトップのセッションから起動してください"
                   "（DISPLAY も WAYLAND_DISPLAY もありません）。\n",
                   stderr);
        return 1;
    }
    // Asked for on the command line Qt reads, not through the environment, so
    // that what the program starts (the desktop's browser) keeps its own choice.
    QByteArray platformOption = "-platform";
    QByteArray platform = preferredPlatform();
    std::vector<char *> args(argv, argv + argc);
    if (!platform.isEmpty())
        args.insert(args.begin() + 1, {platformOption.data(), platform.data()});
    args.push_back(nullptr);
    int count = int(args.size()) - 1;

    DisplayStartGuard guard;
    // GTK's own accessibility bridge (started by the GTK platform theme) would
    // show screen readers a second, empty application; what the program
    // starts later (the desktop's browser) keeps its own.
    const QByteArray noBridge = qgetenv("NO_AT_BRIDGE");
    const bool hadNoBridge = qEnvironmentVariableIsSet("NO_AT_BRIDGE");
    qputenv("NO_AT_BRIDGE", "1");
    QApplication app(count, args.data());
    if (hadNoBridge)
        qputenv("NO_AT_BRIDGE", noBridge);
    else
        qunsetenv("NO_AT_BRIDGE");
    guard.release();
    useUtf8Characters();
    QApplication::setApplicationVersion(QStringLiteral(KIBORA_VERSION));
    settings::useUserFolder();
    setUpApplication();
    installSaveFailureMessage();
    tellOfAStoreKeptAside();
    windows::get<Form1>();
    endOnSignals([] {
        leaveForLogout([] {
            if (Form1 *w = windows::existing<Form1>())
                w->close();
        });
    });
    return app.exec();
}
