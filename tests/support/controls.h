#pragma once

// The windows' controls, found by the names they carry (their objectName), so
// that the windows keep their widgets to themselves:
//   ui::Text1(main)->setText(...);   ui::Command4(rate, 2)->click();
// A name asked of a window that has no such control stops the test at once,
// naming both: a renamed control is a test to mend, never a null to follow.
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

namespace ui {

template <class T>
struct Control {
    const char *name;

    T *operator()(const QObject *window) const { return find(window, QString::fromLatin1(name)); }
    // One of a row, by its index.
    T *operator()(const QObject *window, int index) const
    {
        return find(window, QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(index));
    }

    // The whole row, in index order.
    QList<T *> row(const QObject *window) const
    {
        QList<T *> all;
        const QString prefix = QLatin1String(name) + u'_';
        while (T *next = window->findChild<T *>(prefix + QString::number(all.size())))
            all << next;
        if (all.isEmpty())
            qFatal("%s has no row named %s", window->metaObject()->className(), name);
        return all;
    }

private:
    static T *find(const QObject *window, const QString &objectName)
    {
        if (!window)
            qFatal("no window to find %s in", qPrintable(objectName));
        T *found = window->findChild<T *>(objectName);
        if (!found)
            qFatal("%s has no %s named %s", window->metaObject()->className(), T::staticMetaObject.className(),
                   qPrintable(objectName));
        return found;
    }
};

// The same name is the same kind of control in every window.
inline constexpr Control<QLineEdit> Text1{"Text1"}, Text2{"Text2"};
inline constexpr Control<QLabel> Label1{"Label1"}, Label2{"Label2"}, Label3{"Label3"}, Label4{"Label4"},
    Label5{"Label5"}, Label6{"Label6"}, Label7{"Label7"};
inline constexpr Control<QPushButton> Command1{"Command1"}, Command2{"Command2"}, Command3{"Command3"},
    Command4{"Command4"}, Command5{"Command5"}, Command6{"Command6"}, Command7{"Command7"};
inline constexpr Control<QGroupBox> Frame1{"Frame1"};
inline constexpr Control<QRadioButton> Option1{"Option1"}, Option2{"Option2"};
inline constexpr Control<QCheckBox> Check1{"Check1"};
inline constexpr Control<QScrollBar> HScroll1{"HScroll1"};
inline constexpr Control<QTimer> Timer1{"Timer1"};
// The main window's menus and their commands.
inline constexpr Control<QMenu> sosa{"sosa"}, settei{"settei"}, helps{"helps"};
inline constexpr Control<QAction> henkan{"henkan"}, sujinyu{"sujinyu"}, shanyu{"shanyu"}, shosu{"shosu"}, end{"end"},
    sobahen{"sobahen"}, tanni{"tanni"}, jidokin{"jidokin"}, shitei{"shitei"}, help{"help"}, version{"version"};

} // namespace ui
