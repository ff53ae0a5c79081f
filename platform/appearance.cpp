#include "platform/appearance.h"

#include "platform/accessible.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void setUpApplication()
{
    installAccessibility();
    // ASCII: X puts it in WM_CLASS, a Latin-1 property ("kibora", "kibora"), which
    // the desktop entry's StartupWMClass names so docks can group the window.
    QApplication::setApplicationName(QStringLiteral("kibora"));
    QApplication::setDesktopFileName(QStringLiteral("jp.kibora.Kibora"));
    // The windows close and open one another; only the main window ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    // A gothic whose line height is its em, at the size where the longest
    // captions and the two-line ones fit the twips layout.
    QFont font;
    font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
    font.setPointSize(8);
    // Unhinted: the hinting programs of this font would double what it maps in.
    font.setHintingPreference(QFont::PreferNoHinting);
    QApplication::setFont(font);
    // The toolkit's own texts (a box's context menu) in Japanese too, where installed.
    auto *qtTexts = new QTranslator(qApp);
    if (qtTexts->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
    // Title bars and task bars take these sizes; menus and launchers use the installed theme icon.
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addFile(QStringLiteral(":/icons/kibora-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
}
