// The DOK row's one reader and writer on an embedded database: what is written is
// read back as it was, NULL stays NULL and '' stays '', a column a write leaves out
// keeps the table's default (insert) or the stored value (update), and the open
// amount updates of settling and unpinning. The DOK_POZ writer keeps NULL apart from 0.
#include "documents/rules/WierszDok.h"
#include "documents/rules/WierszDokPoz.h"
#include "tests/support/TestDb.h"
#include <gtest/gtest.h>
#include <memory>

using namespace orven;
using namespace orven::dokumenty;

namespace {

Money m(const char* s) { return *Money::parse(QString::fromLatin1(s)); }

// Every field away from its zero, so a column written or read in the wrong place shows.
WierszDok pelny(int id)
{
    WierszDok w;
    w.idDok = id;
    w.idDokTyp = 2;
    w.idOkres = 10;
    w.idKontrah = 7;
    w.idSpolki = 3;
    w.idRaport = 4;
    w.nrDok = QStringLiteral("ODS/5/2026");
    w.nrDokL = 5;
    w.nrDokPelny = 20260005;
    w.dataDok = QDate(2026, 5, 10);
    w.dataWpr = QDate(2026, 5, 11);
    w.dataPlatnosci = QDate(2026, 5, 24);
    w.dataOdsetek = QDate(2026, 5, 25);
    w.terminPlatnosci = 14;
    w.kwota = m("100.10");
    w.kosztyUpomnienia = m("8.80");
    w.odsetki = m("3.51");
    w.kwotaDoRozl = m("-12.34");
    w.czyKwota = w.czyOdsetki = true;
    w.rozliczony = 1;
    w.nal = 1;
    w.opis = QStringLiteral("Zażółć gęślą jaźń");
    w.idDekret = 9;
    w.blokada = 1;
    w.lp = 6;
    w.bo = 1;
    w.autoOdsetki = 1;
    w.boIdOryg = 11;
    w.odsIdDok = 12;
    w.odsIdDokOryg = 13;
    w.odsKwotaDoRozl = m("40.00");
    return w;
}

// Every column the row type knows.
KolumnyDok wszystkie()
{
    KolumnyDok k {};
    for (int i = 0; i < int(KolDok::Liczba); ++i)
        k = k | KolDok(i);
    return k;
}

class WierszDokDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = std::make_unique<Connection>();
        conn->open(test::embeddedParams(test::freshUpgradedOrvenDb()));
        tr = std::make_unique<Transaction>(*conn);
        tr->start();
    }

    // Whether the stored column is NULL, read apart from the row type.
    bool jestNull(int id, const char* kolumna)
    {
        Query q(*tr, QStringLiteral("SELECT %1 FROM DOK WHERE ID_DOK = :ID").arg(QLatin1String(kolumna)));
        q.bind(QStringLiteral("ID"), id).fetchOne();
        return q.value(QString::fromLatin1(kolumna)).isNull();
    }

    std::unique_ptr<Connection> conn;
    std::unique_ptr<Transaction> tr;
};

TEST_F(WierszDokDb, RowsReadBackAsWritten)
{
    WierszDok nulle = pelny(2);
    nulle.dataDok = nulle.dataWpr = nulle.dataPlatnosci = nulle.dataOdsetek = QDate();
    nulle.opis = QString();
    nulle.idDekret = 0;
    nulle.bezDekretu = true;
    nulle.terminPlatnosci = 0;
    nulle.bezTerminu = true;
    nulle.boIdOryg = nulle.odsIdDok = nulle.odsIdDokOryg = std::nullopt;
    nulle.odsKwotaDoRozl = std::nullopt;
    WierszDok puste = pelny(3);
    puste.opis = QStringLiteral("");
    puste.nrDok = QStringLiteral("");
    WierszDok zeroDekret = pelny(4);
    zeroDekret.idDekret = 0; // 0 without bezDekretu is a stored 0, not NULL
    struct C {
        const char* opis;
        WierszDok w;
        QVector<const char*> nulle, nieNulle;
    } przypadki[] = {
        {"every column set", pelny(1), {}, {"OPIS", "ID_DEKRET", "ODS_KWOTA_DO_ROZL", "BO_ID_ORYG"}},
        {"no dates, text, template or receivable: NULL",
         nulle,
         {"DATA_DOK", "DATA_WPR", "DATA_PLATNOSCI", "DATA_ODSETEK", "TERMIN_PLATNOSCI", "OPIS", "ID_DEKRET",
          "BO_ID_ORYG", "ODS_ID_DOK", "ODS_ID_DOK_ORYG", "ODS_KWOTA_DO_ROZL"},
         {"KWOTA", "NR_DOK"}},
        {"empty texts stay ''", puste, {}, {"OPIS", "NR_DOK"}},
        {"template 0 chosen", zeroDekret, {}, {"ID_DEKRET"}},
    };
    ZapisDok zapis(*tr);
    for (const C& c : przypadki) {
        zapis.wstaw(c.w, wszystkie());
        const auto r = CzytajWierszDok(*tr, c.w.idDok);
        ASSERT_TRUE(r) << c.opis;
        EXPECT_EQ(*r, c.w) << c.opis;
        EXPECT_EQ(r->opis.isNull(), c.w.opis.isNull()) << c.opis;
        for (const char* k : c.nulle)
            EXPECT_TRUE(jestNull(c.w.idDok, k)) << c.opis << ": " << k;
        for (const char* k : c.nieNulle)
            EXPECT_FALSE(jestNull(c.w.idDok, k)) << c.opis << ": " << k;
    }
    EXPECT_FALSE(CzytajWierszDok(*tr, 99));
}

TEST_F(WierszDokDb, ColumnsLeftOutKeepDefaultOrStoredValue)
{
    using K = KolDok;
    ZapisDok zapis(*tr);
    // Insert: the columns with defaults get them, the others stay NULL.
    zapis.wstaw(pelny(1), {K::IdDok, K::IdDokTyp, K::IdOkres, K::IdKontrah, K::IdSpolki});
    const WierszDok r = *CzytajWierszDok(*tr, 1);
    EXPECT_EQ(r.rozliczony, 0);
    EXPECT_EQ(r.idRaport, 0);
    EXPECT_EQ(r.lp, 0);
    EXPECT_EQ(r.blokada, 0);
    EXPECT_EQ(r.bo, 0);
    EXPECT_EQ(r.autoOdsetki, 0);
    for (const char* k : {"KWOTA", "KWOTA_DO_ROZL", "NR_DOK", "OPIS", "ID_DEKRET", "TERMIN_PLATNOSCI"})
        EXPECT_TRUE(jestNull(1, k)) << k;

    // Update: only the named columns change.
    zapis.wstaw(pelny(2), wszystkie());
    WierszDok zmiana = pelny(2);
    zmiana.kwota = m("1.00");
    zmiana.opis = QStringLiteral("inny");
    zmiana.idKontrah = 99;
    EXPECT_EQ(zapis.popraw(zmiana, {K::Kwota, K::Opis}), 1);
    WierszDok oczekiwany = pelny(2);
    oczekiwany.kwota = m("1.00");
    oczekiwany.opis = QStringLiteral("inny");
    EXPECT_EQ(*CzytajWierszDok(*tr, 2), oczekiwany);
    EXPECT_EQ(zapis.popraw(pelny(98), {K::Kwota}), 0) << "a row that is gone";

    // Insert or update: the second write of the same id changes the row, adds none.
    WierszDok nowy = pelny(3);
    zapis.wstawLubPopraw(nowy, {K::IdDok, K::IdDokTyp, K::IdOkres, K::IdKontrah, K::IdSpolki, K::Kwota});
    nowy.kwota = m("7.00");
    zapis.wstawLubPopraw(nowy, {K::IdDok, K::IdDokTyp, K::IdOkres, K::IdKontrah, K::IdSpolki, K::Kwota});
    EXPECT_EQ(CzytajWierszDok(*tr, 3)->kwota, m("7.00"));
    Query ile(*tr, QStringLiteral("SELECT COUNT(*) AS ILE FROM DOK WHERE ID_DOK = 3"));
    ile.fetchOne();
    EXPECT_EQ(ile.value(QStringLiteral("ILE")).toInt(), 1);
}

TEST_F(WierszDokDb, OpenAmountUpdates)
{
    ZapisDok zapis(*tr);
    // A receivable of 100 (its amount flag alone counts) settled down to `otwarta`.
    auto naleznosc = [&](int id, const char* otwarta) {
        WierszDok w = pelny(id);
        w.kwota = m("100");
        w.czyKwota = true;
        w.czyOdsetki = w.czyKosztyUpomnienia = false;
        w.kwotaDoRozl = m(otwarta);
        w.rozliczony = 2;
        zapis.wstaw(w, wszystkie());
    };
    struct C {
        const char* opis;
        const char* otwarta;
        const char* oddana;
        const char* kwotaPo;
        int stanPo;
    } przypadki[] = {
        {"whole settlement undone: open again", "0", "100", "100", 0},
        {"part undone", "0", "40", "40", 1},
        {"rest undone to the last grosz", "60", "40", "100", 0},
        {"an overpayment undone down to nothing open", "-25", "25", "0", 2},
    };
    int id = 10;
    for (const C& c : przypadki) {
        naleznosc(++id, c.otwarta);
        zapis.oddajRozliczone(id, m(c.oddana));
        const WierszDok r = *CzytajWierszDok(*tr, id);
        EXPECT_EQ(r.kwotaDoRozl, m(c.kwotaPo)) << c.opis;
        EXPECT_EQ(r.rozliczony, c.stanPo) << c.opis;
    }

    naleznosc(20, "100");
    zapis.ustawOtwarta(20, m("30.05"), 1);
    const WierszDok r = *CzytajWierszDok(*tr, 20);
    EXPECT_EQ(r.kwotaDoRozl, m("30.05"));
    EXPECT_EQ(r.rozliczony, 1);
    EXPECT_EQ(r.kwota, m("100")) << "the amount itself is left alone";

    // The interest base: NULL counts as 0, a stored base is raised.
    WierszDok bez = pelny(21);
    bez.odsKwotaDoRozl = std::nullopt;
    zapis.wstaw(bez, wszystkie());
    zapis.podniesPodstaweOdsetek(21, m("5.50"));
    zapis.wstaw(pelny(22), wszystkie());
    zapis.podniesPodstaweOdsetek(22, m("5.50"));
    EXPECT_EQ(CzytajWierszDok(*tr, 21)->odsKwotaDoRozl, m("5.50"));
    EXPECT_EQ(CzytajWierszDok(*tr, 22)->odsKwotaDoRozl, m("45.50"));
}

} // namespace

// The positions' one writer, reused for several rows: an amount, period or company
// left empty is NULL, a zero amount stays 0.
TEST_F(WierszDokDb, PositionsKeepEmptyApartFromZero)
{
    ZapisDokPoz zapis(*tr);
    zapis.wstaw({500, 101, 1, -1, m("12.34"), Money(), std::nullopt, 10, 3}); // a contribution's parcel
    WierszDokPoz naleznosc; // a listed receivable, nothing else known
    naleznosc.idDok = 500;
    naleznosc.idDzialki = 7;
    naleznosc.idDokTypDok = 2;
    naleznosc.idDokTypPoz = 10;
    zapis.wstaw(naleznosc);
    Query q(*tr,
            QStringLiteral("SELECT ID_DZIALKI || ' ' || ID_DOK_TYP_DOK || ' ' || ID_DOK_TYP_POZ || ' ' || "
                           "COALESCE(CAST(KWOTA AS VARCHAR(20)), '-') || ' ' || "
                           "COALESCE(CAST(KOSZTY AS VARCHAR(20)), '-') || ' ' || "
                           "COALESCE(CAST(ODS AS VARCHAR(20)), '-') || ' ' || "
                           "COALESCE(CAST(ID_OKRES AS VARCHAR(20)), '-') || ' ' || "
                           "COALESCE(CAST(ID_SPOLKI AS VARCHAR(20)), '-') FROM DOK_POZ WHERE ID_DOK = 500 "
                           "ORDER BY ID_DZIALKI"));
    const ResultSet rs = q.fetchAll();
    ASSERT_EQ(rs.rows.size(), 2);
    EXPECT_EQ(rs.rows[0].value(0).toString(), QStringLiteral("7 2 10 - - - - -"));
    EXPECT_EQ(rs.rows[1].value(0).toString(), QStringLiteral("101 1 -1 12.34 0.00 - 10 3"));
}

// A run's position writer keeps rows and sends them many to a statement: what a full
// batch holds is written at once, the rest by wyslij(), and every row lands as it was
// given (NULL apart from 0), whatever batch carried it.
TEST_F(WierszDokDb, PositionsKeptForARunAreWrittenWhole)
{
    auto ile = [this](const char* sql) {
        Query q(*tr, QString::fromLatin1(sql));
        return q.fetchOne().value(0).toInt();
    };
    // Positions: 70 rows, empty amounts among them, are written whole once sent.
    ZapisDokPoz poz(*tr);
    for (int i = 1; i <= 70; ++i)
        poz.dodaj({600, i, 1, -1, i % 2 ? std::optional<Money>(Money::fromUnits(i * 12300)) : std::nullopt,
                   i % 5 ? std::optional<Money>() : Money(), std::nullopt,
                   i % 7 ? std::optional<int>(10) : std::nullopt, 3});
    EXPECT_EQ(ile("SELECT COUNT(*) FROM DOK_POZ WHERE ID_DOK = 600"), 64);
    poz.wyslij();
    Query q(*tr,
            QStringLiteral("SELECT ID_DZIALKI, KWOTA, KOSZTY, ODS, ID_OKRES, ID_SPOLKI FROM DOK_POZ "
                           "WHERE ID_DOK = 600 ORDER BY ID_DZIALKI"));
    const ResultSet rs = q.fetchAll();
    ASSERT_EQ(rs.rows.size(), 70);
    for (int i = 1; i <= 70; ++i) {
        const Row& r = rs.rows[i - 1];
        EXPECT_EQ(r.value(0).toInt(), i);
        EXPECT_EQ(r.value(1).isNull(), i % 2 == 0) << i;
        if (i % 2) {
            EXPECT_EQ(r.value(1).toMoney(), Money::fromUnits(i * 12300)) << i;
        }
        EXPECT_EQ(r.value(2).isNull(), i % 5 != 0) << i;
        EXPECT_TRUE(r.value(3).isNull()) << i;
        EXPECT_EQ(r.value(4).isNull(), i % 7 == 0) << i;
        EXPECT_EQ(r.value(5).toInt(), 3) << i;
    }
}
