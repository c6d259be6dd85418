// What the data checks' test programs share: their inputs named by the environment, read
// whole or not at all, and a list of problems printed one a line.
#pragma once

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace checkfiles {

/// The environment variable's value, or the fallback when it is unset or empty.
inline QString env(const char *name, const char *fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

/// The whole file; a file the test cannot read ends it, since every check would be void.
inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s: %s", qPrintable(path), qPrintable(f.errorString()));
    return f.readAll();
}

/// The problems, one a line, for a failure message.
template <typename Problem>
QString dump(const QList<Problem> &problems)
{
    QStringList out;
    for (const Problem &p : problems)
        out.append(p.toString());
    return out.join(QLatin1Char('\n'));
}

} // namespace checkfiles
