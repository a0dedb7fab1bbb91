/*
 * Gives each test its own fresh ORVEN database file, opened embedded with one transaction started
 * in SetUp and dropped in TearDown before the connection closes and the file is deleted. Every
 * helper builds its Query on that single transaction, so each statement sees the uncommitted
 * writes of earlier ones. seedWorld lays down the reference chain (voivodeship, district, commune,
 * locality), then companies, periods, their rates and members. addDoc and settle build documents
 * and settlement rows on top of that world, and state reads back what the settlement procedure
 * computed.
 */
#pragma once
// A fresh ORVEN database per test with a small world: two companies, two
// yearly periods with rates, four members and a locality.
#include "platform/data/Firebird.h"
#include "platform/data/Money.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace orven::test {

// Callers pass literals such as "11.60"; the parse result is dereferenced directly, so the text
// must be one that Money::parse accepts.
inline Money zl(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

class OrvenDbTest : public ::testing::Test {
public: // the helpers are used by the case tables' lambdas too
    void SetUp() override
    {
        // The order matters: the path comes first, then a connection to it, then a transaction on
        // that connection, which every helper needs.
        m_path = freshOrvenDb();
        m_conn.open(embeddedParams(m_path));
        m_tr = std::make_unique<Transaction>(m_conn);
        m_tr->start();
    }
    void TearDown() override
    {
        // The transaction was made on m_conn, so it is released before the connection closes; the
        // file can only be removed once nothing holds it open.
        m_tr.reset();
        m_conn.close();
        QFile::remove(m_path);
    }

    Transaction& tr() { return *m_tr; }

    qint64 exec(const QString& sql, const Params& p = {})
    {
        Query q(*m_tr, sql);
        q.bind(p);
        return q.exec();
    }
    Row one(const QString& sql, const Params& p = {})
    {
        Query q(*m_tr, sql);
        q.bind(p);
        return q.fetchOne();
    }
    // Takes column 0 of the single row that fetchOne returns, e.g. the count from "select count(*)
    // ...".
    Value scalar(const QString& sql, const Params& p = {}) { return one(sql, p).value(0); }
    ResultSet all(const QString& sql, const Params& p = {})
    {
        Query q(*m_tr, sql);
        q.bind(p);
        return q.fetchAll();
    }

    // Companies 1 and 2; periods 1 (2024) and 2 (2025), open for both
    // companies; members 1 to 4; locality 1.
    void seedWorld()
    {
        exec("insert into rej_wojewodztw (id_wojewodztwo, wojewodztwo) values (1, 'mazowieckie')");
        exec("insert into rej_powiatow (id_powiat, powiat, id_wojewodztwo) values (1, 'płocki', 1)");
        exec("insert into rej_gmin (id_gmina, gmina, id_powiat) values (1, 'Gąbin', 1)");
        exec(
            "insert into rej_miejscowosci (id_kody, kod_pocztowy, poczta, miejscowosc, id_gmina, id_powiat, id_wojewodztwo) "
            "values (1, '09-530', 'Gąbin', 'Dobrzyków', 1, 1, 1)");
        // Both companies point at locality 1 and commune 1, and their names and codes come from s:
        // "Spółka Wodna 1" with "SW1", and "Spółka Wodna 2" with "SW2".
        for (int s = 1; s <= 2; ++s)
            exec("insert into spolki (id_spolki, nazwa1, kod, id_kody, id_gmina_zarz, data_ods_dz, data_ods_mc) "
                 "values (:S, :N, :K, 1, 1, 15, 3)",
                 {{"S", s}, {"N", QString("Spółka Wodna %1").arg(s)}, {"K", QString("SW%1").arg(s)}});
        exec("insert into dok_okres (id_okres, nazwa, data_od, data_do, data_platnosci) "
             "values (1, '2024', '2024-01-01', '2024-12-31', '2024-03-15')");
        exec("insert into dok_okres (id_okres, nazwa, data_od, data_do, data_platnosci) "
             "values (2, '2025', '2025-01-01', '2025-12-31', '2025-03-15')");
        // Makes four rate rows (2 companies × 2 periods), all with zamkniety 0, so every company
        // starts with every period open.
        for (int s = 1; s <= 2; ++s)
            for (int o = 1; o <= 2; ++o)
                exec(
                    "insert into spolki_okr (id_spolki, id_okres, kwota_m, kwota_d, koszty_upomnienia, odsetki, zamkniety) "
                    "values (:S, :O, 25, 50, 11.60, 10, 0)",
                    {{"S", s}, {"O", o}});
        // All four members share one name and one address; tests tell them apart only by id.
        for (int k = 1; k <= 4; ++k)
            exec(
                "insert into kontrah (id_kontrah, nazwisko, imie, id_kody, adr_nr_domu) values (:K, 'Kowalski', 'Jan', 1, '1')",
                {{"K", k}});
    }

    // A document whose value is its KWOTA (CZY_KWOTA 1), open for its whole amount.
    int addDoc(int kind, Money amount, int okres = 1, int spolka = 1, int kontrah = 1, int raport = 0)
    {
        // The id comes from the generator and is also written, as text, into nr_dok; nr_dok_l
        // stays null.
        const int id = scalar("select id from sp_gen_dok_id").toInt();
        // kwota_do_rozl starts equal to kwota and rozliczony at 0, and only czy_kwota is set, so
        // the value that settles is the amount itself.
        exec(
            "insert into dok (id_dok, id_dok_typ, id_okres, id_kontrah, id_spolki, nr_dok, nr_dok_l, data_dok, kwota, "
            "koszty_upomnienia, odsetki, kwota_do_rozl, czy_kwota, czy_koszty_upomnienia, czy_odsetki, rozliczony, id_raport) "
            "values (:ID, :T, :O, :K, :S, :NR, null, '2024-02-01', :KW, 0, 0, :KW, 1, 0, 0, 0, :R)",
            {{"ID", id},
             {"T", kind},
             {"O", okres},
             {"K", kontrah},
             {"S", spolka},
             {"NR", QString::number(id)},
             {"KW", amount},
             {"R", raport}});
        return id;
    }

    // One settlement row, then both documents brought in line.
    void settle(int nal, int splata, Money amount, const char* date = "2024-03-01")
    {
        // The row is always for member 1 and company 1. Both documents are then recomputed by
        // set_rozliczenie_dok, one call per side.
        exec(
            "insert into rozrachunki (id_nal, id_splata, kwota, data, id_kontrah, id_spolki) values (:N, :S, :K, :D, 1, 1)",
            {{"N", nal}, {"S", splata}, {"K", amount}, {"D", QDate::fromString(date, Qt::ISODate)}});
        exec("execute procedure set_rozliczenie_dok(:D)", {{"D", nal}});
        exec("execute procedure set_rozliczenie_dok(:D)", {{"D", splata}});
    }

    std::pair<Money, int> state(int idDok)
    {
        // Returns the open amount and the settlement code, read straight from dok.
        const Row r = one("select kwota_do_rozl, rozliczony from dok where id_dok = :D", {{"D", idDok}});
        return {r.value(0).toMoney(), r.value(1).toInt()};
    }

    QString m_path;
    Connection m_conn;
    std::unique_ptr<Transaction> m_tr;
};

} // namespace orven::test
