#pragma once

#include "platform/form.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QScrollBar;

// Chooses the decimal place (1 ... 5) at which cut and round work.
class Form4 : public Form<QDialog>
{
    Q_OBJECT

public:
    explicit Form4(QWidget *owner = nullptr);

    void onLoad() override;
    // Shown modal, the slider taking the keyboard.
    void showModal();
    void onHScroll1Change();
    void onText1Change();
    void onCommand1Click(); // OK
    void onCommand2Click(); // Cancel

private:
    // The controls, by the names tests find them by (their objectName).
    QScrollBar *HScroll1;
    QLabel *Label1;
    QLineEdit *Text1;
    QLabel *Label2;
    QPushButton *Command1;
    QPushButton *Command2;
};
