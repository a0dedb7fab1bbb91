#pragma once
// Two workstations on a fresh ORVEN database, without the data module: `polaczenie` is
// the one under test (the program's lock timeout); `inna` another one, each of its
// statements committed, never waiting long for a lock.
#include "platform/data/Firebird.h"
#include "tests/support/TestDb.h"
#include <gtest/gtest.h>
#include <memory>

namespace orven::test {

class DwaStanowiska : public ::testing::Test {
protected:
    void SetUp() override
    {
        orvenPath = freshUpgradedOrvenDb();
        polaczenie.open(embeddedParams(orvenPath));
        inna = std::make_unique<Connection>();
        ConnectionParams p = embeddedParams(orvenPath);
        p.lockTimeoutSeconds = 1;
        inna->open(p);
    }

    void TearDown() override
    {
        inna.reset();
        polaczenie.close();
    }

    void exec(const QString& sql, const Params& p = {}) { execCommitted(*inna, sql, p); }
    Value scalar(const QString& sql, const Params& p = {}) { return scalarCommitted(*inna, sql, p); }
    int blokada(const QString& tabela, const QString& klucz, int id)
    {
        return scalar(QStringLiteral("SELECT COALESCE(BLOKADA, 0) FROM %1 WHERE %2 = %3").arg(tabela, klucz).arg(id))
            .toInt();
    }

    QString orvenPath;
    Connection polaczenie;
    std::unique_ptr<Connection> inna;
};

} // namespace orven::test
