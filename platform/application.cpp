#include "platform/application.h"

#include "platform/accessible.h"
#include "platform/screen.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QTranslator>

#include <optional>

namespace {

std::optional<QFont> &chosenFont()
{
    static std::optional<QFont> font;
    return font;
}

// Ctrl+Y redoes in every text box, as on Windows, where our users come from;
// Qt on X11 binds only Ctrl+Shift+Z. No menu command holds Ctrl+Y.
class RedoKey : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        auto *box = qobject_cast<QLineEdit *>(watched);
        if (!box || box->isReadOnly())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->keyCombination() != QKeyCombination(Qt::ControlModifier, Qt::Key_Y))
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept(); // the box's, before any shortcut
            return false;
        }
        box->redo();
        return true;
    }
};

} // namespace

QFont layoutFont()
{
    return chosenFont().value_or(QApplication::font());
}

void setUpApplication()
{
    installAccessibility();
    qApp->installEventFilter(new RedoKey(qApp));
    // ASCII: X puts it in WM_CLASS, a Latin-1 property ("kibora", "kibora"), which
    // the desktop entry's StartupWMClass names so docks can group the window.
    QApplication::setApplicationName(QStringLiteral("kibora"));
    QApplication::setDesktopFileName(QStringLiteral("jp.kibora.Kibora"));
    // The windows close and open one another; only the main window ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    // The desktop's text size, as its platform theme (qt6ct, KDE's, GTK's)
    // gives it before the program sets its own: larger text there makes
    // every window larger.
    const QFont desktop = QApplication::font();
    const double desktopPt = desktop.pointSizeF() > 0 ? desktop.pointSizeF() : desktop.pixelSize() * 0.75;
    screen::setTextScale(desktopPt / 9.0);
    // A gothic whose line height is its em, at the size where the longest
    // captions and the two-line ones fit the twips layout.
    QFont font;
    font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
    font.setPointSizeF(8 * screen::textScale());
    // Unhinted: the hinting programs of this font would double what it maps in.
    font.setHintingPreference(QFont::PreferNoHinting);
    QApplication::setFont(font);
    chosenFont() = font;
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
