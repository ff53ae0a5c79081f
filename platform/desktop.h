#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// The message box styles the program uses, by their traditional numbers.
enum class MessageStyle {
    Plain = 0,        // OK
    Exclamation = 48, // OK, warning icon
    OkCancelInfo = 65 // OK and Cancel, information icon
};

// Everything a handler asks of the desktop besides its own windows: message
// and input boxes, the bell, the clipboard, the file opener and what it
// opens, the clock. The program uses the Qt implementation; tests put a
// scripted one in its place.
class Desktop
{
public:
    // The button a message box was closed with.
    static constexpr int Ok = 1;
    static constexpr int Cancel = 2;

    virtual ~Desktop() = default;
    virtual int messageBox(const QString &text, const QString &title, MessageStyle style) = 0;
    // Empty text when cancelled.
    virtual QString inputBox(const QString &prompt, const QString &title, const QString &def) = 0;
    virtual void beep() = 0;
    virtual QString clipboardText() = 0;
    // Hands a local file to the desktop's own opener and returns at once;
    // failed runs later if the opener could not start or reported failure.
    virtual void openFile(const QString &path, std::function<void()> failed) = 0;
    // Whether the desktop has an application for files of this MIME type;
    // false where it cannot say.
    virtual bool desktopOpens(const QString &mimeType) = 0;
    virtual QDateTime now() = 0;
};

class QtDesktop : public Desktop
{
public:
    int messageBox(const QString &text, const QString &title, MessageStyle style) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &def) override;
    void beep() override;
    QString clipboardText() override;
    void openFile(const QString &path, std::function<void()> failed) override;
    bool desktopOpens(const QString &mimeType) override;
    QDateTime now() override;
};

Desktop &desktop();
// Not owned; nullptr restores the Qt implementation.
void setDesktop(Desktop *replacement);

// Saves that fail tell the user once per command: the message shows for the
// first failure and the next command may show it again.
void installSaveFailureMessage();

// At start, in one box (a silent first run would look like a lost rate): a
// store that cannot be read is kept aside at once and the user told where; a
// store that is not the user's is told why it is not used; a logout whose
// saves failed is told once.
void tellOfTheStoreAtStart();

// From a logout on, nothing waits on the user: every box now open is closed
// as its cancel would, and a save that fails is told on the console only.
// then() runs once the boxes' own loops have ended (a box's owner must not
// go while its box is still being shown), within a second.
void leaveForLogout(std::function<void()> then);
// Whether a logout has begun.
bool leavingForLogout();
