#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace kestrova::testing {

// What dpkg knows of the installed packages.

// The package that holds each file, by dpkg -S, or no entry for a file that no package holds.
// On a merged /usr a library found under /lib is listed under /usr/lib, or the other way round,
// and a link may be listed by its target; each form is tried.
QHash<QString, QString> owningPackages(const QStringList& files);

// The given packages and every installed package they depend on or pre-depend on, through
// any alternative and any package that provides a virtual one: what installing them brings.
QSet<QString> packagesWithDependencies(const QStringList& packages);

} // namespace kestrova::testing
