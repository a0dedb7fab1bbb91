#pragma once
// The demo databases of ten members, made by the program's own rules once per suite, and
// copied onto a test's private server for each test, so that every test starts from the
// same rows.
#include "tests/support/SerwerPrywatny.h"
#include "tools/Demo.h"
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QTemporaryDir>
#include <stdexcept>

namespace orven::test {

class DemoNaSerwerze {
public:
    DemoNaSerwerze() : pliki(schemat::createDemoDatabases(m_folder.filePath(QStringLiteral("demo"))))
    {
        schemat::DemoOptions o;
        o.members = 10;
        schemat::fillDemo(schemat::demoParams(pliki.orven), schemat::demoParams(pliki.udxSys), o);
    }

    // The three databases in the server's folder, writable by the server: their paths there.
    schemat::DemoFiles naSerwerze(const SerwerPrywatny& serwer) const
    {
        schemat::DemoFiles f;
        for (auto [z, cel] : {std::pair {&pliki.orven, &f.orven}, std::pair {&pliki.udxSys, &f.udxSys},
                              std::pair {&pliki.udxWyn, &f.udxWyn}}) {
            *cel = serwer.plik(QFileInfo(*z).fileName());
            if (!QFile::copy(*z, *cel)
                || !QFile::setPermissions(*cel, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
                throw std::runtime_error("the demo database cannot be copied to " + cel->toStdString());
        }
        return f;
    }

private:
    QTemporaryDir m_folder;

public:
    const schemat::DemoFiles pliki;
};

} // namespace orven::test
