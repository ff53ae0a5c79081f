#pragma once

#include "platform/form.h"

#include <QWidget>

class QLabel;

// On-screen number keypad typing into the calculator's amount box.
class Form7 : public Form<QWidget>
{
    Q_OBJECT

public:
    explicit Form7(QWidget *owner = nullptr);

    void onLoad() override;
    // The prompt, centred across the keypad.
    void setPrompt(const QString &text);
    // Cut and round follow the owner's rounding commands.
    void setRoundingEnabled(bool on);

    void onCommand1Click(int index); // digit keys
    void onCommand5Click();          // "."
    void onCommand4Click();          // "←"
    void onCommand3Click();          // "AC"
    void onCommand2Click();          // convert
    void onCommand6Click();          // cut
    void onCommand7Click();          // round

Q_SIGNALS:
    // What the keys ask of the amount they type into.
    void typed(const QString &text); // a digit, or "."
    void erased();                   // "←"
    void cleared();                  // "AC"
    void convertRequested();
    void cutRequested();
    void roundRequested();

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    // The controls, by the names tests find them by (their objectName).
    QLabel *Label1;
    QPushButton *Command1[10];
    QPushButton *Command5;
    QPushButton *Command3;
    QPushButton *Command4;
    QPushButton *Command2;
    QPushButton *Command6;
    QPushButton *Command7;

    // 変換(&H)'s Alt+H, which this window takes before the main window's menus.
    bool isOwnAccessKey(const QKeyEvent *e) const;
};
