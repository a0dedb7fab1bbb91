#pragma once
// Real embedded databases for the configuration program's tests: a fresh ORVEN
// database and a fresh UDX_SYS database with registry rows.
#include "dbconfig/KonfiguracjaPolaczen.h"
#include "platform/data/Firebird.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestDb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orven::test {

inline orven::ConnectionParams local(const QString& path) { return orven::test::embeddedParams(path); }

class DbconfigFixture : public ::testing::Test {
protected:
    QTemporaryDir dir; // for paths that must not exist
    QString orvenDb, udxSysDb;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        orvenDb = orven::test::freshOrvenDb();
        udxSysDb = orven::test::freshUdxSysDb();
        orven::Connection c;
        c.open(local(udxSysDb));
        orven::Transaction tr(c);
        tr.start();
        const char* rows[] = {
            "insert into DEF_DB (ID_DEF_DB, NAZWA, AKTYWNA, DB_DRIVER_ID, DB_SERVER, DB_PROTOCOL, DB_NAME, DB_USER, DB_PASS, OPIS) "
            "values (1, 'Analizy', 1, 'IB', 'a', 'TCPIP', '/a.fdb', 'ua', 'pa', 'zostaje')",
            "insert into DEF_DB (ID_DEF_DB, NAZWA, AKTYWNA, DB_DRIVER_ID, DB_SERVER, DB_PROTOCOL, DB_NAME, DB_USER, DB_PASS, OPIS) "
            "values (2, 'ORVEN Spółka', 1, 'IB', 'stary', 'TCPIP', NULL, NULL, NULL, 'opis')",
            "insert into DEF_DB (ID_DEF_DB, NAZWA, AKTYWNA, DB_DRIVER_ID) values (3, 'Nieaktywna', 0, 'IB')",
            "insert into DEF_DB (ID_DEF_DB, NAZWA, AKTYWNA, DB_DRIVER_ID) values (4, 'MS SQL', 1, 'MSSQL')",
        };
        for (const char* sql : rows)
            orven::Query(tr, QString::fromUtf8(sql)).exec();
        tr.commit();
    }

    // One registry row's connection columns (and OPIS, which must stay).
    QStringList registryRow(int id)
    {
        orven::Connection c;
        c.open(local(udxSysDb));
        orven::Transaction tr(c);
        tr.start();
        orven::Query q(
            tr, "select DB_SERVER, DB_NAME, DB_PROTOCOL, DB_USER, DB_PASS, OPIS from DEF_DB where ID_DEF_DB = :ID");
        q.bind("ID", id);
        const orven::Row r = q.fetchOne();
        QStringList out;
        for (const orven::Value& v : r)
            out << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        return out;
    }

    // The window's fields pointing at the embedded databases through the common server.
    static void pointAt(orven::konfiguracja::Pola& p, const QString& orven, const QString& sys, const QString& wyn)
    {
        p.wspolny = true;
        p.wspSerwer = "";
        p.wspProt = "Local";
        p.qebBaza = orven;
        p.udxBazaSys = sys;
        p.udxBazaWyn = wyn;
    }
};

} // namespace orven::test
