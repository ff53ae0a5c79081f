#include "core/settings.h"

#include "core/numtext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QVariant>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace settings {
namespace {

const QString kApp = QStringLiteral("Kibora");
const QString kGroup = QStringLiteral("Setting");

std::function<void()> &failureHandler()
{
    static std::function<void()> handler;
    return handler;
}

// The store holds the user's amounts: keep its folder and file to the user.
void makePrivate(const QString &path)
{
#ifdef Q_OS_UNIX
    if (path.isEmpty())
        return;
    const QString dir = QFileInfo(path).absolutePath();
    QDir().mkpath(dir);
    const QByteArray d = QFile::encodeName(dir);
    struct stat st {};
    if (::stat(d.constData(), &st) == 0 && (st.st_mode & 077))
        ::chmod(d.constData(), st.st_mode & 0700);
    const QByteArray f = QFile::encodeName(path);
    const int fd = ::open(f.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        if (::fstat(fd, &st) == 0 && (st.st_mode & 077))
            ::fchmod(fd, st.st_mode & 0700);
        ::close(fd);
    }
#else
    Q_UNUSED(path);
#endif
}

QString asText(const QVariant &v)
{
    // A hand-edited "a,b" comes back from the INI reader as a list.
    if (v.metaType().id() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    if (v.canConvert<QString>())
        return v.toString();
    return QString();
}

} // namespace

QString filePath()
{
#ifdef Q_OS_WIN
    return QString();
#else
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, kApp, kApp);
    return s.fileName();
#endif
}

QString read(const QString &key, const QString &def)
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, kApp, kApp);
    s.sync(); // picks up what another running copy wrote
    s.beginGroup(kGroup);
    const QVariant v = s.value(key);
    if (!v.isValid())
        return def;
    return asText(v);
}

bool contains(const QString &key)
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, kApp, kApp);
    s.sync();
    s.beginGroup(kGroup);
    return s.contains(key);
}

QString read(const QString &key)
{
    return read(key, QString());
}

QString read(const QString &key, int def)
{
    return read(key, QString::number(def));
}

QString readSingle(const QString &key, float def)
{
    return read(key, numtext::singleText(def));
}

bool save(const QString &key, const QString &value)
{
    bool ok = false;
    {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, kApp, kApp);
        makePrivate(s.fileName());
        s.sync();
        // Every value is text: a hand-edited list or @-typed value would
        // otherwise be written back in a form of Qt's own.
        const QStringList keys = s.allKeys();
        for (const QString &k : keys) {
            const QVariant v = s.value(k);
            if (v.metaType().id() != QMetaType::QString)
                s.setValue(k, asText(v));
        }
        s.beginGroup(kGroup);
        s.setValue(key, value);
        s.endGroup();
        s.sync();
        ok = s.status() == QSettings::NoError;
        makePrivate(s.fileName());
    }
    if (!ok && failureHandler())
        failureHandler()();
    return ok;
}

void setSaveFailureHandler(std::function<void()> handler)
{
    failureHandler() = std::move(handler);
}

} // namespace settings
