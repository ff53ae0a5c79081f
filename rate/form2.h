#pragma once

#include "platform/form.h"

#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollBar;

// Where the rate is typed or slid, checked against the 320 ceiling and saved.
class Form2 : public Form<QWidget>
{
    Q_OBJECT

public:
    Form2();

    void onLoad() override;
    // The screen it opens centred on (its opener's); the primary one unless told.
    void setHomeScreen(QScreen *screen);

    void onHScroll1Change();
    void onText1Change();
    void onCommand1Click();          // OK
    void onCommand2Click();          // Cancel
    void onCommand3Click(int index); // save a slot
    void onCommand4Click(int index); // recall a slot
    void onCheck1Click();

    // What the panel may ask of this window.
    int sliderValue() const;
    void setSliderValue(int value);
    void panelClosed(); // unticks Check1

Q_SIGNALS:
    // OK or Cancel: the rate line the main window shows from now on.
    void rateLineChanged(const QString &line);
    // Closed in any way (after the panel): its opener shows again.
    void unloaded();

protected:
    void onUnload() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The controls, by the names tests find them by (their objectName).
    QPushButton *Command4[5];
    QLabel *Label1;
    QLineEdit *Text1;
    QLabel *Label2;
    QScrollBar *HScroll1;
    QLabel *Label3;
    QLabel *Label4;
    QLabel *Label5;
    QCheckBox *Check1;
    QPushButton *Command3[5];
    QPushButton *Command1;
    QPushButton *Command2;

    // The box's text becomes text as an edit of its own would make it.
    void rewriteBox(const QString &text, bool quiet = false);
    // A refused text is gone, and so is the way back to it.
    void refuseBox();

    // What is heard once the user pauses, and the indicator before the typing.
    enum class Pause { Indicator, Rate, RateAndIndicator };
    QString rateHeard(bool withIndicator) const;
    void onPause();
    QTimer m_pause;
    Pause m_pauseSays = Pause::Indicator;
    QString m_heardBefore;

    QPointer<QScreen> m_home;
    bool m_movedByBox = false;
    bool m_typed = false;     // the change now running was typed (or pasted) by the user
    bool m_rewriting = false; // the change now running is rewriteBox's
    bool m_quiet = false;     // ... and says nothing (the user has moved on)
};
