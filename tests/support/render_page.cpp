// Renders the first screen of an HTML page with Qt's own text browser, as the
// guide's screenshot: render_page PAGE.html OUT.png [WIDTH HEIGHT]
#include <QApplication>
#include <QFont>
#include <QTextBrowser>
#include <QUrl>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    QFont font;
    font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
    font.setPointSize(10);
    QApplication::setFont(font);
    QTextBrowser page;
    page.setFrameShape(QFrame::NoFrame);
    page.setSource(QUrl::fromLocalFile(args[1]));
    page.resize(args.size() > 4 ? args[3].toInt() : 820, args.size() > 4 ? args[4].toInt() : 1000);
    page.show();
    QApplication::processEvents();
    return page.grab().save(args[2]) ? 0 : 1;
}
