#include "platform/desktop.h"

#include "core/settings.h"
#include "core/texts.h"
#include "platform/accessible.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <memory>

namespace {

Desktop *g_replacement = nullptr;

// How long after it started an opener's failure still counts as one.
constexpr qint64 kOpenerMoment = 1000;

// The window the user was in when a box opens. Just after another box closed
// (a unit box, then its 注意!), no window is active yet without a window
// manager: the opener of that chain is still the one.
QWidget *dialogParent()
{
    static QPointer<QWidget> chainOpener;
    QWidget *w = QApplication::activeWindow();
    if (w && w->isVisible() && !qobject_cast<QDialog *>(w))
        chainOpener = w;
    else if (w && w->isVisible())
        return w; // a box opened from a box (the decimal-place dialog's 注意)
    return chainOpener && chainOpener->isVisible() ? chainOpener.data() : nullptr;
}

// Without a window manager nobody gives the keyboard back when a box closes:
// the window that opened it takes it again.
void giveBackKeyboard(const QPointer<QWidget> &opener)
{
    if (opener && opener->isVisible())
        opener->activateWindow();
}

} // namespace

int QtDesktop::messageBox(const QString &text, const QString &title, MessageStyle style)
{
    const QPointer<QWidget> opener = dialogParent();
    QMessageBox box(opener);
    box.setWindowTitle(title);
    setDescribingText(box, text);
    switch (style) {
    case MessageStyle::Exclamation:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageStyle::OkCancelInfo:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MessageStyle::Plain:
        box.setIcon(QMessageBox::NoIcon);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(box.button(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    if (QAbstractButton *cancel = box.button(QMessageBox::Cancel))
        cancel->setText(QStringLiteral("キャンセル"));
    const int answer = box.exec() == QMessageBox::Ok ? Ok : Cancel;
    giveBackKeyboard(opener);
    return answer;
}

QString QtDesktop::inputBox(const QString &prompt, const QString &title, const QString &def)
{
    const QPointer<QWidget> opener = dialogParent();
    QInputDialog box(opener);
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextValue(def);
    box.setOkButtonText(QStringLiteral("OK"));
    box.setCancelButtonText(QStringLiteral("キャンセル"));
    const QString answer = box.exec() == QDialog::Accepted ? box.textValue() : QString();
    giveBackKeyboard(opener);
    return answer;
}

void QtDesktop::beep()
{
    QApplication::beep();
}

QString QtDesktop::clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

void QtDesktop::openFile(const QString &path, std::function<void()> failed)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // A burst of presses opens the file once: while the last opener is in its
    // first moment (its viewer not up yet), another would only open it again.
    static QPointer<QProcess> last;
    static QElapsedTimer lastStarted;
    if (last && last->state() != QProcess::NotRunning && lastStarted.isValid() && lastStarted.elapsed() < kOpenerMoment)
        return;
    // The desktop's own opener, with its chatter kept off the console. The
    // path is a file we located, passed as one argument. Nothing here waits:
    // the opener reports back through its signals.
    auto *opener = new QProcess(QCoreApplication::instance());
    last = opener;
    lastStarted.start();
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({path});
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, failed](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            failed();
            opener->deleteLater();
        }
    });
    // An opener that started and went on is a success, whatever it says when
    // its viewer ends later (xdg-open's generic path waits for the browser);
    // only a failure within its first moment means it could not open the file.
    auto started = std::make_shared<QElapsedTimer>();
    QObject::connect(opener, &QProcess::started, opener, [started] { started->start(); });
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, failed, started](int code, QProcess::ExitStatus status) {
                         if ((status != QProcess::NormalExit || code != 0) && started->isValid()
                             && started->elapsed() < kOpenerMoment)
                             failed();
                         opener->deleteLater();
                     });
    // An opener still busy with its viewer when the program ends is left to
    // run: a QProcess kills its process when destroyed, so this one is kept.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, opener, [opener] {
        static auto *stillRunning = new QList<QProcess *>;
        opener->disconnect();
        opener->setParent(nullptr);
        stillRunning->append(opener);
    });
    opener->start();
#else
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        failed();
#endif
}

bool QtDesktop::desktopOpens(const QString &mimeType)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    QProcess query;
    query.setStandardErrorFile(QProcess::nullDevice());
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForFinished(2000)) {
        query.kill();
        query.waitForFinished(500);
        return false;
    }
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0
           && !query.readAllStandardOutput().trimmed().isEmpty();
#else
    Q_UNUSED(mimeType);
    return true;
#endif
}

QDateTime QtDesktop::now()
{
    return QDateTime::currentDateTime();
}

Desktop &desktop()
{
    static QtDesktop qt;
    return g_replacement ? *g_replacement : qt;
}

void setDesktop(Desktop *replacement)
{
    g_replacement = replacement;
}

namespace {

QString keptAsideText(const QString &kept)
{
    return QStringLiteral("設定ファイルを読めなかったので、元の内容を ") + kept
           + QStringLiteral(" に残しました。設定は初めからになります。");
}

QString refusalText(settings::Refusal why)
{
    const QString store = settings::filePath();
    switch (why) {
    case settings::Refusal::WhoseStore:
        return QStringLiteral("設定ファイル ") + store
               + QStringLiteral(" は sudo を実行したユーザーのものでも root のものでもないので、使いません。");
    case settings::Refusal::NoHome:
        return QStringLiteral("ホームフォルダーがないので、設定を置く場所がありません。");
    case settings::Refusal::OwnFolders:
        return QStringLiteral("設定ファイル ") + store
               + QStringLiteral(" のフォルダーか、そこまでのリンクが別のユーザーのものなので、使いません。");
    case settings::Refusal::OwnFile:
        return QStringLiteral("設定ファイル ") + store
               + QStringLiteral(" が別のユーザーのものか、普通のファイルではないので、使いません。");
    case settings::Refusal::Lock:
        return QStringLiteral("別に動いているキボラが設定ファイルを使い続けています。");
    case settings::Refusal::ReadOnly:
        return QStringLiteral("設定ファイル ") + store + QStringLiteral(" は読み取り専用です。");
    case settings::Refusal::Cap:
        return QStringLiteral("設定ファイルが大きくなりすぎるので、書き込みませんでした。");
    case settings::Refusal::KeptAside:
        return QStringLiteral("読めない設定ファイルを別の名前で残せなかったので、書き込みませんでした。");
    case settings::Refusal::None:
    case settings::Refusal::WholeReplace:
        break;
    }
    return QString(); // a write the disk refused: the plain message says it
}

QString saveFailureText(settings::Refusal why)
{
    const QString failed = QStringLiteral("設定を保存できませんでした。");
    const QString reason = refusalText(why);
    return reason.isEmpty() ? failed : failed + QLatin1Char('\n') + reason;
}

} // namespace

void tellOfTheStoreAtStart()
{
    QStringList told;
    const QString kept = settings::keepUnreadableAside();
    if (!kept.isEmpty())
        told << keptAsideText(kept);
    // A store that is there but not the user's would otherwise look like a first run.
    const settings::Refusal why = settings::storeRefusal();
    if (why == settings::Refusal::WhoseStore || why == settings::Refusal::OwnFolders
        || why == settings::Refusal::OwnFile)
        told << refusalText(why) + QStringLiteral("設定は初めからになります。");
    if (settings::takeUnsavedNote())
        told << QStringLiteral("前回ログアウトしたときに、設定を保存できませんでした。");
    if (!told.isEmpty())
        desktop().messageBox(told.join(QLatin1Char('\n')), texts::errorTitle, MessageStyle::Exclamation);
}

namespace {

bool g_leaving = false;

void whenUnwound(std::function<void()> then, int triesLeft)
{
    if (QThread::currentThread()->loopLevel() > 1 && triesLeft > 0) {
        QTimer::singleShot(10, qApp, [then = std::move(then), triesLeft] { whenUnwound(then, triesLeft - 1); });
        return;
    }
    then();
}

} // namespace

bool leavingForLogout()
{
    return g_leaving;
}

void leaveForLogout(std::function<void()> then)
{
    g_leaving = true;
    // Innermost first; a box that will not close leaves the loop as it stands.
    for (int i = 0; i < 8; ++i) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }
    whenUnwound(std::move(then), 100);
}

void installSaveFailureMessage()
{
    settings::setKeptAsideHandler(
        [](const QString &kept) { std::fprintf(stderr, "キボラ: %s\n", keptAsideText(kept).toUtf8().constData()); });
    static bool toldThisCommand = false;
    static bool notedForNextStart = false;
    settings::setSaveFailureHandler([](settings::Refusal why) {
        if (g_leaving) {
            std::fprintf(stderr, "キボラ: %s\n",
                         saveFailureText(why).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8().constData());
            if (!notedForNextStart)
                settings::noteUnsavedAtLogout();
            notedForNextStart = true;
            return;
        }
        if (toldThisCommand)
            return;
        toldThisCommand = true;
        desktop().messageBox(saveFailureText(why), texts::errorTitle, MessageStyle::Exclamation);
        // The rest of this handler runs before the event loop is back.
        QTimer::singleShot(0, qApp, [] { toldThisCommand = false; });
    });
}
