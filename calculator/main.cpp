#include "calculator/form1.h"
#include "core/settings.h"
#include "platform/application.h"
#include "platform/desktop.h"
#include "platform/signals.h"
#include "platform/startup.h"
#include "platform/windows.h"

#include <QApplication>

#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// Qt's own options (QGuiApplication's and xcb's), which Qt takes with one
// dash or two: passed on as they are.
bool isQtOption(std::string_view name)
{
    static constexpr std::string_view qt[] = {"platform",
                                              "platformpluginpath",
                                              "platformtheme",
                                              "plugin",
                                              "qwindowgeometry",
                                              "qwindowicon",
                                              "qwindowtitle",
                                              "reverse",
                                              "session",
                                              "display",
                                              "geometry",
                                              "style",
                                              "stylesheet",
                                              "widgetcount",
                                              "name",
                                              "title",
                                              "visual",
                                              "nograb",
                                              "dograb",
                                              "sync",
                                              "fn",
                                              "font",
                                              "bg",
                                              "background",
                                              "fg",
                                              "foreground",
                                              "btn",
                                              "button",
                                              "im",
                                              "inputstyle",
                                              "qmljsdebugger",
                                              "ncols",
                                              "cmap"};
    for (std::string_view q : qt)
        if (name == q || (name.size() > q.size() && name.substr(0, q.size()) == q && name[q.size()] == '='))
            return true;
    return false;
}

// What a terminal user tries first: --version and --help answer and end the
// program, with or without a display; an option neither ours nor Qt's is
// said to be unknown (status 2). Nothing: start the program.
std::optional<int> answerCommandLine(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--version") {
            std::printf("キボラ %s\n", KIBORA_VERSION);
            return 0;
        }
        if (arg == "--help" || arg == "-h") {
            std::fputs("使い方: kibora [--version] [--help]\n"
                       "円と外貨を、自分で決めた相場で換算する電卓です。設定はすべて画面で行います。\n"
                       "  --version  バージョンを表示して終わります\n"
                       "  --help     この説明を表示して終わります\n"
                       "Qt のオプション（-platform、-display など）もそのまま使えます。\n",
                       stdout);
            return 0;
        }
        if (arg.size() > 2 && arg.substr(0, 2) == "--" && !isQtOption(arg.substr(2))) {
            std::fprintf(stderr, "キボラ: 知らないオプションです: %s（kibora --help で使い方を表示します）\n", argv[i]);
            return 2;
        }
        // A single-dash option is Qt's; its value, if any, goes with it.
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const auto answered = answerCommandLine(argc, argv))
        return *answered;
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
    // Before the start's box: a logout while it is up ends the program too.
    endOnSignals([] {
        leaveForLogout([] {
            if (Form1 *w = windows::existing<Form1>())
                w->close();
        });
    });
    tellOfTheStoreAtStart();
    if (leavingForLogout())
        return 0;
    windows::get<Form1>();
    return app.exec();
}
