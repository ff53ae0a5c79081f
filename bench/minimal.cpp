// The yardstick for the startup benchmark: a plain Qt Widgets program of キボラ's size.
// A main window with two line edits, four buttons, two radio buttons, six labels, a
// menu bar and a one-second clock label, plus a second small window shown first.
#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow main;
    auto *client = new QWidget(&main);
    auto *layout = new QVBoxLayout(client);
    for (int i = 0; i < 2; ++i)
        layout->addWidget(new QLineEdit(client));
    for (int i = 0; i < 4; ++i)
        layout->addWidget(new QPushButton(QStringLiteral("ボタン%1").arg(i + 1), client));
    for (int i = 0; i < 2; ++i)
        layout->addWidget(new QRadioButton(QStringLiteral("選択%1").arg(i + 1), client));
    for (int i = 0; i < 6; ++i)
        layout->addWidget(new QLabel(QStringLiteral("ラベル%1").arg(i + 1), client));
    auto *clock = new QLabel(client);
    layout->addWidget(clock);
    main.setCentralWidget(client);
    for (const char *title : {"操作", "設定", "ヘルプ"}) {
        QMenu *menu = main.menuBar()->addMenu(QString::fromUtf8(title));
        menu->addAction(QStringLiteral("項目"));
    }
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, clock,
                     [clock] { clock->setText(QDateTime::currentDateTime().toString()); });
    timer.start(1000);

    QWidget second;
    second.setWindowTitle(QStringLiteral("second"));
    auto *secondLayout = new QVBoxLayout(&second);
    secondLayout->addWidget(new QLineEdit(&second));
    secondLayout->addWidget(new QPushButton(QStringLiteral("OK"), &second));
    second.show();
    second.activateWindow(); // as a window manager would give the first window the keyboard
    return app.exec();
}
