// Judges a whole store file against the forms the program writes; exit 1 on any fault.
#include "support/storecheck.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (app.arguments().size() != 2) {
        err << "usage: store_judge FILE" << Qt::endl;
        return 2;
    }
    QMap<QString, QString> values;
    QString why;
    if (!storecheck::readGroup(app.arguments()[1], &values, &why)) {
        err << why << Qt::endl;
        return 1;
    }
    const QStringList faults = storecheck::judgeChanges({}, values);
    for (const QString &fault : faults)
        err << fault << Qt::endl;
    return faults.isEmpty() ? 0 : 1;
}
