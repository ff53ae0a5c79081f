/*
 * Shows message and input boxes, rings the bell, reads the clipboard and clock, and opens files,
 * all through one replaceable object. Callers fetch that object anew through the accessor, so a
 * replacement takes effect at the next call. The save-failure handler goes the same way, and so
 * reaches a replacement too. Boxes run their own event loop and return only once answered.
 */
#include "platform/dialogs.h"

#include "core/settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QUrl>

namespace {

// Not owned: whoever sets it must keep it alive until it is set back to null.
Dialogs *g_replacement = nullptr;

QWidget *dialogParent()
{
    // With no visible active window the box simply opens without a parent.
    QWidget *w = QApplication::activeWindow();
    return w && w->isVisible() ? w : nullptr;
}

} // namespace

int QtDialogs::messageBox(const QString &text, const QString &title, int style)
{
    QMessageBox box(dialogParent());
    box.setWindowTitle(title);
    box.setText(text);
    switch (style) {
    case Exclamation:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case OkCancelInfo:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    box.setDefaultButton(QMessageBox::Ok);
    // Esc or the close button counts as Cancel where there is one; a box with OK alone returns Ok
    // however it is closed.
    box.setEscapeButton(box.button(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    if (QAbstractButton *cancel = box.button(QMessageBox::Cancel))
        cancel->setText(QStringLiteral("キャンセル"));
    return box.exec() == QMessageBox::Ok ? Ok : Cancel;
}

QString QtDialogs::inputBox(const QString &prompt, const QString &title, const QString &def)
{
    QInputDialog box(dialogParent());
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextValue(def);
    box.setOkButtonText(QStringLiteral("OK"));
    box.setCancelButtonText(QStringLiteral("キャンセル"));
    // Cancelling gives a null string, so a caller testing for emptiness cannot tell it from OK on
    // an empty field.
    return box.exec() == QDialog::Accepted ? box.textValue() : QString();
}

void QtDialogs::beep()
{
    QApplication::beep();
}

QString QtDialogs::clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

// Blocks the caller for up to about six seconds, three for the start and three for the finish. An
// exit within that time is judged by its code; an opener still running after it counts as success.
bool QtDialogs::openFile(const QString &path)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The desktop's own opener, with its chatter kept off the console. The
    // path is a fixed file name we located, passed as one argument.
    auto *opener = new QProcess;
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({path});
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    opener->start();
    // Fails when the opener cannot be started, for example because it is not installed.
    if (!opener->waitForStarted(3000)) {
        delete opener;
        return false;
    }
    if (opener->waitForFinished(3000)) {
        const bool ok = opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
        delete opener;
        return ok;
    }
    // Still busy with the viewer: leave it running on its own.
    QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
    return true;
#else
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
#endif
}

QDateTime QtDialogs::now()
{
    return QDateTime::currentDateTime();
}

Dialogs &dialogs()
{
    static QtDialogs qt;
    return g_replacement ? *g_replacement : qt;
}

void setDialogs(Dialogs *replacement)
{
    g_replacement = replacement;
}

void installSaveFailureMessage()
{
    static bool toldThisCommand = false;
    settings::setSaveFailureHandler([] {
        if (toldThisCommand)
            return;
        // Set before the box opens, because the box's event loop could let another save fail
        // meanwhile. Two failed saves in one handler therefore show one message; the zero timer,
        // queued after the box closes, clears the flag for the next command.
        toldThisCommand = true;
        dialogs().messageBox(QStringLiteral("設定を保存できませんでした。"), QStringLiteral("エラー"),
                             Dialogs::Exclamation);
        // The rest of this handler runs before the event loop is back.
        QTimer::singleShot(0, qApp, [] { toldThisCommand = false; });
    });
}
