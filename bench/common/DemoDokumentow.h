#pragma once
// Shared by the document-run benchmarks: the demo at a number of members with the
// posting templates (and, where a run needs them, the contributions), upgraded and
// built once; each measured run writes on a fresh copy of it.
#include "platform/data/Firebird.h"
#include "registers/rules/Okresy.h"
#include "tools/Demo.h"
#include "tools/DemoDokumenty.h"
#include "schema/SchemaUpgrade.h"
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

namespace orven::pomiary {

// The demo of `czlonkowie` members made in `folder` and upgraded, as the program would.
inline schemat::DemoFiles zbudujDemo(const QString& folder, int czlonkowie, int ostatniRok)
{
    const schemat::DemoFiles files = schemat::createDemoDatabases(folder);
    schemat::DemoOptions o;
    o.members = czlonkowie;
    o.lastYear = ostatniRok;
    // Upgraded by the demo itself: its rules write the program's schema.
    schemat::fillDemo(schemat::demoParams(files.orven), schemat::demoParams(files.udxSys), o);
    return files;
}

struct DemoDokumentow {
    QTemporaryDir dir;
    QString orven;
    int okres = 0; // the first company's period current on `dzis`

    // `skladki`: the contributions generated as of `dzis`.
    DemoDokumentow(int czlonkowie, const QDate& dzis, bool skladki)
    {
        const auto files = zbudujDemo(dir.filePath("demo"), czlonkowie, dzis.year());
        Connection c;
        c.open(schemat::demoParams(files.orven));
        schemat::addDemoPostingTemplates(c);
        if (skladki)
            schemat::generateDemoContributions(c, dzis);
        Transaction tr(c);
        tr.start();
        okres = rejestry::BiezacyOkresSpolki(tr, 1, dzis);
        tr.commit();
        orven = files.orven;
    }

    QString kopia(const QString& nazwa) const
    {
        const QString p = dir.filePath(nazwa);
        QFile::remove(p);
        QFile::copy(orven, p);
        QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner);
        return p;
    }
};

} // namespace orven::pomiary
