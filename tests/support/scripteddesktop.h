#pragma once

#include "platform/desktop.h"

#include <QList>
#include <QStringList>

// Stands in for the desktop: answers from a script, records what was asked.
class ScriptedDesktop : public Desktop
{
public:
    struct Message {
        QString text;
        QString title;
        int style; // the style's number, as 48
    };
    struct Input {
        QString prompt;
        QString title;
        QString def;
    };

    QList<Message> messages;
    QList<int> messageAnswers; // next answers; OK when none is left
    QList<Input> inputs;
    QStringList inputAnswers; // next answers; cancelled (empty) when none is left
    bool hlpOpens = true;     // the desktop has an application for kibora.hlp
    QStringList askedTypes;
    int beeps = 0;
    QString clipboard;
    QStringList opened;
    bool openSucceeds = true;
    QDateTime clock = QDateTime(QDate(2026, 12, 20), QTime(9, 5, 3));
    bool realClock = false; // the system's clock instead of the one above

    int messageBox(const QString &text, const QString &title, MessageStyle style) override
    {
        messages.append({text, title, int(style)});
        return messageAnswers.isEmpty() ? Ok : messageAnswers.takeFirst();
    }
    QString inputBox(const QString &prompt, const QString &title, const QString &def) override
    {
        inputs.append({prompt, title, def});
        return inputAnswers.isEmpty() ? QString() : inputAnswers.takeFirst();
    }
    void beep() override { ++beeps; }
    QString clipboardText() override { return clipboard; }
    void openFile(const QString &path, std::function<void()> failed) override
    {
        opened << path;
        if (!openSucceeds)
            failed();
    }
    bool desktopOpens(const QString &mimeType) override
    {
        askedTypes << mimeType;
        return hlpOpens;
    }
    QDateTime now() override { return realClock ? QDateTime::currentDateTime() : clock; }

    QStringList messageTexts() const
    {
        QStringList out;
        for (const Message &m : messages)
            out << m.text;
        return out;
    }
};
