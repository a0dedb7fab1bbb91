#pragma once
// A workstation of the main program for register tests: a fresh ORVEN database at
// version 16, the data module on it (embedded, user 1), and helpers to read and
// write the database as another workstation would.
#include "tests/support/TestApp.h"
#include "core/Dm_main.h"
#include "core/Fm_identi.h"
#include "documents/OknaUslugi.h"
#include "registers/OknaUslugi.h"
#include "window/RejestrOkien.h"
#include "registers/Okna.h"
#include "schema/Passwords.h"
#include "schema/SchemaUpgrade.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestDb.h"
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace orven::test {

// The main window's login answered as ADMIN with the first password.
inline void zalogujJakoAdmin(ui::ScriptedModal& modal)
{
    modal.push([](QDialog* dlg) {
        auto* w = static_cast<Tform_identi*>(dlg);
        w->e_user->setText("ADMIN");
        w->e_pass->setText(schemat::defaultAdminPassword());
        w->BitBtn1->click();
        return w->result();
    });
}

// Types text into an edit as a user would (any character, not only ASCII).
inline void wpisz(QLineEdit* e, const QString& t)
{
    for (QChar c : t) {
        QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(e, &k);
    }
}
inline void wyczysc(QLineEdit* e)
{
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
}

class Stanowisko : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ensureApp();
        schemat::setPasswordCost(schemat::PasswordCost::Minimal);
        rejestry::zarejestrujOkna(okna::rejestrOkien());
    }

    void SetUp() override
    {
        orvenPath = orven::test::freshUpgradedOrvenDb();
        const QString sysPath = orven::test::freshUdxSysDb();
        inna = std::make_unique<Connection>();
        ConnectionParams p = orven::test::embeddedParams(orvenPath);
        p.lockTimeoutSeconds = 1; // a second workstation never waits long in a test
        inna->open(p);

        const QString ini = orven::test::writeTestSettings(dir.path(), orvenPath, sysPath);
        dm = std::make_unique<TDataModule1>(nullptr, QStringList {"/INISYS:" + ini});
        dm->PlikIni = dir.filePath("ORVEN.INI");
        dm->IdUzytkownika = 1;
        dm->ADTransaction1->start();
        // The member card shows documents and the documents' windows use the pickers.
        orven::rejestry::zarejestrujUslugi(orven::okna::rejestrOkien());
        orven::dokumenty::zarejestrujUslugi(orven::okna::rejestrOkien());
    }

    void TearDown() override
    {
        dm.reset();
        inna.reset();
    }

    // The rights of ADMIN (user 1, as SetUp sets) read as the login reads them.
    void zaloguj()
    {
        dm->q_upr->close();
        dm->q_upr->params().set("ID_USER", 1);
        dm->q_upr->open();
    }

    // Another workstation: its own transaction, committed.
    void exec(const QString& sql, const Params& p = {}) { orven::test::execCommitted(*inna, sql, p); }
    Value scalar(const QString& sql, const Params& p = {}) { return orven::test::scalarCommitted(*inna, sql, p); }
    int blokada(const QString& tabela, const QString& klucz, int id)
    {
        return scalar(QStringLiteral("SELECT COALESCE(BLOKADA, 0) FROM %1 WHERE %2 = %3").arg(tabela, klucz).arg(id))
            .toInt();
    }

    // The territorial rows most tests start from: voivodeship 1 (used by district 10),
    // voivodeship 2 (free), district 10 (used by commune 100), district 11 (free),
    // commune 100 (used by locality 1000), commune 101 (free, no district),
    // localities 1000 (used by member 1) and 1001 (free).
    void slowniki()
    {
        exec("INSERT INTO REJ_WOJEWODZTW (ID_WOJEWODZTWO, WOJEWODZTWO) VALUES (1, 'mazowieckie')");
        exec("INSERT INTO REJ_WOJEWODZTW (ID_WOJEWODZTWO, WOJEWODZTWO) VALUES (2, 'łódzkie')");
        exec("INSERT INTO REJ_POWIATOW (ID_POWIAT, POWIAT, ID_WOJEWODZTWO) VALUES (10, 'płocki', 1)");
        exec("INSERT INTO REJ_POWIATOW (ID_POWIAT, POWIAT, ID_WOJEWODZTWO) VALUES (11, 'sierpecki', 2)");
        exec("INSERT INTO REJ_GMIN (ID_GMINA, GMINA, ID_POWIAT) VALUES (100, 'Gąbin', 10)");
        exec("INSERT INTO REJ_GMIN (ID_GMINA, GMINA) VALUES (101, 'Żuromin')");
        // Clearing a flag is an update, which marks the parent used again: parents last.
        exec("UPDATE REJ_POWIATOW SET UZYTY = 0 WHERE ID_POWIAT = 11");
        exec("UPDATE REJ_WOJEWODZTW SET UZYTY = 0 WHERE ID_WOJEWODZTWO = 2");
        exec(
            "INSERT INTO REJ_MIEJSCOWOSCI (ID_KODY, KOD_POCZTOWY, POCZTA, MIEJSCOWOSC, ID_GMINA, ID_POWIAT, ID_WOJEWODZTWO) "
            "VALUES (1000, '09-530', 'Gąbin', 'Gąbin', 100, 10, 1)");
        exec(
            "INSERT INTO REJ_MIEJSCOWOSCI (ID_KODY, KOD_POCZTOWY, POCZTA, MIEJSCOWOSC, ID_GMINA, ID_POWIAT, ID_WOJEWODZTWO) "
            "VALUES (1001, '09-500', 'Gostynin', 'Sokołów', 100, 10, 1)");
        exec(
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) VALUES (1, 'Kowalski', 'Jan', 1000, '5')");
        exec("UPDATE REJ_MIEJSCOWOSCI SET UZYTY = 0 WHERE ID_KODY = 1001");
        // Generators past the seeded keys.
        for (const char* g :
             {"GEN_REJ_WOJEWODZTW_ID", "GEN_REJ_POWIATOW_ID", "GEN_REJ_GMIN_ID", "GEN_REJ_MIEJSCOWOSCI_ID"})
            exec(QStringLiteral("SET GENERATOR %1 TO 4999").arg(QLatin1String(g)));
    }

    QTemporaryDir dir;
    QString orvenPath;
    std::unique_ptr<Connection> inna;
    std::unique_ptr<TDataModule1> dm;
};

// A list completed on the client against the select that once joined it in the engine:
// every column's name, type and size, every value and the row order.
inline void expectSameAsJoined(const Dataset& lista, const ResultSet& oczekiwane)
{
    ASSERT_EQ(lista.rowCount(), oczekiwane.rows.size());
    ASSERT_EQ(lista.fields().size(), oczekiwane.fields.size());
    for (int c = 0; c < lista.fields().size(); ++c) {
        const FieldDef& f = lista.fields()[c];
        EXPECT_EQ(f.name, oczekiwane.fields[c].name);
        EXPECT_EQ(f.type, oczekiwane.fields[c].type) << f.name.toStdString();
        EXPECT_EQ(f.size, oczekiwane.fields[c].size) << f.name.toStdString();
        for (int r = 0; r < lista.rowCount(); ++r) {
            const Value v = lista.valueAt(r, c), w = oczekiwane.rows[r][c];
            EXPECT_TRUE(v.isNull() == w.isNull() && v.toString() == w.toString())
                << f.name.toStdString() << " in row " << r << " (key " << oczekiwane.rows[r][0].toString().toStdString()
                << "): \"" << v.toString().toStdString() << "\" against \"" << w.toString().toStdString() << "\"";
        }
    }
}

} // namespace orven::test
