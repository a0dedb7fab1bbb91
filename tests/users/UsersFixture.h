#pragma once
// The data module on a fresh ORVEN database brought to version 16, logged in as ADMIN.
#include "core/Dm_main.h"
#include "schema/Passwords.h"
#include "schema/SchemaUpgrade.h"
#include "window/RejestrOkien.h"
#include "tests/support/TestApp.h"
#include "tests/support/TestDb.h"
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace orven::test {

class UsersDb : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ensureApp();
        schemat::setPasswordCost(schemat::PasswordCost::Minimal);
    }
    void SetUp() override
    {
        orvenPath = test::freshUpgradedOrvenDb();
        const QString sysPath = test::freshUdxSysDb();
        const QString ini = test::writeTestSettings(dir.path(), orvenPath, sysPath);
        dm = std::make_unique<TDataModule1>(nullptr, QStringList {"/INISYS:" + ini});
        dm->DataModuleCreate();
        zaloguj(1);
        other.open(test::embeddedParams(orvenPath));
    }
    void TearDown() override
    {
        okna::rejestrOkien().clear();
        other.close();
        dm.reset();
    }
    // The rights of the logged-in user as the login reads them.
    void zaloguj(int idUser)
    {
        dm->IdUzytkownika = idUser;
        dm->q_upr->close();
        dm->q_upr->params().set("ID_USER", idUser);
        dm->q_upr->open();
    }
    // What another workstation sees (committed data only).
    Value scalar(const QString& sql, const Params& p = {}) { return test::scalarCommitted(other, sql, p); }
    void exec(const QString& sql, const Params& p = {}) { test::execCommitted(other, sql, p); }

    QTemporaryDir dir;
    QString orvenPath;
    std::unique_ptr<TDataModule1> dm;
    Connection other;
};

} // namespace orven::test
