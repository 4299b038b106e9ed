/*
 * Turns the text output of dpkg-query into lookups. For owners, each file is written in several
 * spellings, all are asked for in one run, and the first spelling with an owner wins. For
 * dependencies, the table of installed packages is read once and then walked from the given names.
 * If dpkg-query cannot run, its output is empty: no file has an owner, and only the given packages
 * come back.
 */
#include "debian_packages.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace kestrova::testing {
namespace {

// Standard output of a dpkg-query run; it exits non-zero when some of several paths are unknown.
QString dpkgQuery(const QStringList& arguments) {
    QProcess query;
    // Keeps complaints about unknown paths out of the text that the callers parse.
    query.setProcessChannelMode(QProcess::SeparateChannels);
    query.start(QStringLiteral("dpkg-query"), arguments);
    query.waitForFinished(60000);
    return QString::fromUtf8(query.readAllStandardOutput());
}

// The given path comes first and so has priority. If /lib/a.so.1 links to /usr/lib/a.so.1.2, the
// result is these two, then /usr/lib/a.so.1 and /lib/a.so.1.2.
QStringList spellings(const QString& file) {
    QStringList forms{file};
    const QString target = QFileInfo(file).canonicalFilePath();
    // canonicalFilePath() is empty for a file that does not exist.
    if (!target.isEmpty() && target != file)
        forms << target;
    // Walks a copy, because the body appends to forms.
    for (const QString& form : QStringList(forms)) {
        if (form.startsWith(QStringLiteral("/usr/")))
            forms << form.mid(4);
        else
            forms << QStringLiteral("/usr") + form;
    }
    return forms;
}

// "libqt6core6:amd64, libqt6core6:i386" gives libqt6core6.
QString firstPackage(const QString& owners) {
    const QString first = owners.section(QStringLiteral(", "), 0, 0);
    return first.section(u':', 0, 0);
}

// A dependency field: "libc6 (>= 2.34), libx | liby:any" gives libc6, libx, liby.
QStringList namesIn(const QString& field) {
    static const QRegularExpression separators(QStringLiteral("[,|]"));
    QStringList names;
    for (const QString& part : field.split(separators, Qt::SkipEmptyParts)) {
        // Trimmed first: the part after a comma starts with a space, and cutting at that space
        // would give an empty name.
        const QString name = part.trimmed().section(u' ', 0, 0).section(u':', 0, 0);
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

} // namespace

QHash<QString, QString> owningPackages(const QStringList& files) {
    QStringList queried;
    for (const QString& file : files)
        queried << spellings(file);
    queried.removeDuplicates();
    QHash<QString, QString> ownerOfPath;
    // Each line: "owners: path".
    for (const QString& line : dpkgQuery(QStringList{QStringLiteral("-S")} + queried).split(u'\n')) {
        // The slash is part of the search because an owner may hold a colon itself, as in
        // libqt6core6:amd64. Adding 2 keeps the slash in the path.
        const qsizetype colon = line.indexOf(QStringLiteral(": /"));
        if (colon > 0)
            ownerOfPath.insert(line.mid(colon + 2), firstPackage(line.left(colon)));
    }
    QHash<QString, QString> owners;
    for (const QString& file : files)
        for (const QString& form : spellings(file))
            if (ownerOfPath.contains(form)) {
                owners.insert(file, ownerOfPath.value(form));
                break;
            }
    return owners;
}

QSet<QString> packagesWithDependencies(const QStringList& packages) {
    QHash<QString, QStringList> dependencies;
    QHash<QString, QStringList> providers;
    const QString installed =
        dpkgQuery({QStringLiteral("-W"),
                   QStringLiteral("-f=${db:Status-Abbrev}\t${Package}\t${Provides}\t${Pre-Depends}, "
                                  "${Depends}\n")});
    for (const QString& line : installed.split(u'\n', Qt::SkipEmptyParts)) {
        // Empty fields are kept here, so a package that provides nothing still has four.
        const QStringList fields = line.split(u'\t');
        if (fields.size() != 4 || !fields[0].startsWith(QStringLiteral("ii")))
            continue;
        // Appended, not assigned, since a package installed for two architectures has two lines.
        dependencies[fields[1]] << namesIn(fields[3]);
        for (const QString& provided : namesIn(fields[2]))
            providers[provided] << fields[1];
    }
    QSet<QString> reached;
    QStringList waiting = packages;
    while (!waiting.isEmpty()) {
        const QString name = waiting.takeLast();
        // Dependencies can form a circle; skipping names already reached ends the walk.
        if (reached.contains(name))
            continue;
        reached.insert(name);
        // value() gives an empty list for an unknown name. The name itself is already in the
        // result, so virtual names and alternatives that are not installed appear there too.
        waiting << dependencies.value(name) << providers.value(name);
    }
    return reached;
}

} // namespace kestrova::testing
