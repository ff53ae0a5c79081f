#pragma once

#include "core/rules.h"
#include "platform/form.h"

#include <QMainWindow>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QScreen;
class QTimer;

// The calculator: amount, result, direction, rate line and clock.
class Form1 : public Form<QMainWindow>
{
    Q_OBJECT

public:
    Form1();

    void onLoad() override;

    // The commands of the menus and buttons, tests driving them as the user does.
    void onCommand1Click(); // conversion
    void onShosuClick();    // cut
    void onShanyuClick();   // round
    // Cut or round both amounts; the keypad's own buttons leave the arrow as it is.
    void applyRounding(rules::Rounding how, bool colourArrow);
    // The one place where the six rounding commands are switched together.
    void setRoundingEnabled(bool on);

    // The rate line, as the rate window hands it over.
    void setRateLine(const QString &text);

    void onOption1Click();
    void onOption2Click();
    void onTanniClick();
    void onJidokinClick();
    void onShiteiClick();
    void onSujinyuClick();
    void onSobahenClick();
    void onEndClick();
    void onHelpClick();
    void onVersionClick();
    void onTimer1Timer();
    void onFormMouseDown(Qt::MouseButton button);

protected:
    void onUnload() override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    // The controls, by the names tests find them by (their objectName).
    QLineEdit *Text1;
    QLineEdit *Text2;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QLabel *Label5;
    QLabel *Label6;
    QLabel *Label7;
    QPushButton *Command1;
    QPushButton *Command2;
    QPushButton *Command3;
    QGroupBox *Frame1;
    QRadioButton *Option1;
    QRadioButton *Option2;
    QTimer *Timer1;

    QMenu *sosa;
    QAction *henkan;
    QAction *sujinyu;
    QAction *shanyu;
    QAction *shosu;
    QAction *end;
    QMenu *settei;
    QAction *sobahen;
    QAction *tanni;
    QAction *jidokin;
    QAction *shitei;
    QMenu *helps;
    QAction *help;
    QAction *version;

    // The constructor's steps.
    void createControls();
    void createMenus();
    void connectCommands();
    void onJidokinMenu();
    void openRateWindow();
    // The screen this window is on, or (before start-up has placed it) the
    // one its stored position is on: where the windows it opens centre.
    QScreen *homeScreen() const;
    bool m_placed = false;
    // The windows this one opens: made here, their signals connected here.
    void makeOwnedWindows();
    void onKeypadTyped(const QString &text);
    void onKeypadErased();
    void onKeypadCleared();
    void announceAmount();

    void onText1Change();
    void onText1Click();
    void onText1DblClick();
    void onText2Click();
    // Unit labels for the selected direction, then (showUnit) the direction captions.
    void showUnit(const QString &unit);
    void showUnitLabels(const QString &unit);
    enum class Arrow { Converted, Cut, Rounded };
    void showArrow(Arrow state);
    Arrow m_arrow = Arrow::Converted;
    bool m_built = false; // every control made
    void describeBoxes();
    QString m_resultState; // "切り捨て済み", "四捨五入済み" or nothing
    void setKeypadPrompt(const QString &prompt);
    void aimClock();
    QList<QAction *> m_commands;
    QAction *commandFor(const QKeyEvent *e) const; // the menu command of that key, if any
    bool runCommandKey(const QKeyEvent *e);
};
