#pragma once

#include "platform/form.h"

#include <QWidget>

class QLabel;
class QLineEdit;

// Steps the rate window's slider down or up by a number of yen.
class Form5 : public Form<QWidget>
{
    Q_OBJECT

public:
    Form5();

    void onLoad() override;
    void onCommand1Click(); // down
    void onCommand2Click(); // up

protected:
    void onUnload() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The controls, by the names tests find them by (their objectName).
    QLineEdit *Text1;
    QLabel *Label1;
    QPushButton *Command1;
    QPushButton *Command2;

    void step(int direction);
};
