// A second (and third) running copy of the store, for the concurrency test.
//   store_tool save KEY VALUE             a refused save says "refused N" (the rule) on stderr
//   store_tool read KEY
//   store_tool hold-lock                  takes the store's lock, says "locked", then stops
//                                         itself (SIGSTOP) while holding it
//   store_tool hammer KEY COUNT WATCHED   saves 0 ... COUNT-1 under KEY, and checks after
//                                         each save that WATCHED never goes back or vanishes
//   store_tool swap A B                   the attacker: swaps A and B (renameat2 exchange)
//                                         as fast as it can, says "swapping", until killed
#include "core/settings.h"
#include "core/settingsstore.h"
#include "support/keylookup.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    settings::useUserFolder();
    settings::setKeptAsideHandler(
        [](const QString &kept) { QTextStream(stderr) << "kept aside: " << kept << Qt::endl; });
    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    // KEY is a name of the key table.
    const auto key = [&args](int i) -> const Key & {
        static const Key unknown{"Unknown", nullptr};
        const Key *k = keyNamed(args.value(i).toLatin1().constData());
        return k ? *k : unknown;
    };
    settings::setSaveFailureHandler(
        [](settings::Refusal why) { QTextStream(stderr) << "refused " << int(why) << Qt::endl; });
    if (args.size() == 3 && args[0] == QStringLiteral("save"))
        return settings::save(key(1), args[2]) ? 0 : 1;
    if (args.size() == 2 && args[0] == QStringLiteral("read")) {
        out << settings::read(key(1), QStringLiteral("<absent>")) << Qt::endl;
        return 0;
    }
    if (args.size() == 1 && args[0] == QStringLiteral("hold-lock")) {
        // As every copy takes it: the kernel's lock on the file beside the
        // store, held as long as the descriptor is open (until the end).
        const int fd = ::open((settings::store::filePath() + ".lock").constData(),
                              O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
            return 1;
        out << "locked" << Qt::endl;
        ::raise(SIGSTOP);
        return 0;
    }
    if (args.size() == 3 && args[0] == QStringLiteral("swap")) {
        const QByteArray a = QFile::encodeName(args[1]);
        const QByteArray b = QFile::encodeName(args[2]);
        out << "swapping" << Qt::endl;
        for (;;)
            if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) != 0)
                return 1;
    }
    if (args.size() == 4 && args[0] == QStringLiteral("hammer")) {
        const int count = args[2].toInt();
        int seen = -1;
        int faults = 0;
        for (int i = 0; i < count; ++i) {
            if (!settings::save(key(1), QString::number(i)))
                ++faults;
            if (settings::read(key(1), QString()) != QString::number(i))
                ++faults; // our own last save must be what we read back
            const QString watched = settings::read(key(3), QString());
            if (!watched.isEmpty()) {
                bool ok = false;
                const int v = watched.toInt(&ok);
                if (!ok || v < seen)
                    ++faults;
                seen = v;
            } else if (seen >= 0) {
                ++faults; // the other copy's key vanished
            }
        }
        out << faults << Qt::endl;
        return faults == 0 ? 0 : 1;
    }
    return 2;
}
