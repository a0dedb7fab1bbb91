// Fixed reports: balance rules, remembered parameters, checks before a run, and each
// report's pages over a small company whose contributions come from the contribution run.
#include "analyses/Okna.h"
#include "analyses/reports/FM_RapSprzDz.h"
#include "analyses/reports/FM_Rap_ZobDoSwiad.h"
#include "analyses/reports/FM_Rap_ZobDoSwiadKw.h"
#include "analyses/reports/WydrukRaportu.h"
#include "analyses/reports/rules/RaportyStale.h"
#include "common/Kontekst.h"
#include "window/RejestrOkien.h"
#include "documents/rules/GenerowanieSkladek.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Messages.h"
#include "tests/documents/SkladkiFixture.h"
#include "tests/support/TestApp.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orven;
using namespace orven::raporty;
using namespace orven::ini;
using namespace orven::wspolne;

namespace {

// Each amount in the tables goes through here, so expected and computed values compare as Money;
// every literal used must parse as an amount.
Money zl(const char* t) { return *Money::parse(QString::fromUtf8(t)); }

TEST(RaportyReguly, SaldoZobowiazanegoJakoTabela)
{
    struct Przypadek {
        // The four inputs come in the order saldoZobowiazanego takes them, then the two expected
        // outputs, all as text for zl.
        const char *nb, *wb, *nz, *wz, *doZaplaty, *nadplata;
    };
    // The rows follow one rule: T = first - second + third - fourth. A positive T goes to
    // doZaplaty, a negative one goes to nadplata as its absolute value, and zero goes to neither.
    // For example 6.67 - 10 + 0 - 0 = -3.33 gives nadplata 3.33, and 1 - (-4) + 0 - 0 = 5 gives
    // doZaplaty 5.
    const Przypadek tabela[] = {
        {"12.50", "0", "5", "0", "17.50", "0"}, // receivable only
        {"6.67", "10", "0", "0", "0", "3.33"}, // paid more than owed
        {"3", "0", "0", "3", "0", "0"}, // exactly settled: 0 in both
        {"0", "0", "0", "2.5", "0", "2.50"}, // old overpayment only
        {"1", "-4", "0", "0", "5", "0"}, // payouts exceed payments
    };
    for (const auto& p : tabela) {
        const auto s = saldoZobowiazanego(zl(p.nb), zl(p.wb), zl(p.nz), zl(p.wz));
        // The failure message prints the four inputs, so a failing row can be found in the table.
        EXPECT_EQ(s.doZaplaty, zl(p.doZaplaty)) << p.nb << " " << p.wb << " " << p.nz << " " << p.wz;
        EXPECT_EQ(s.nadplata, zl(p.nadplata)) << p.nb << " " << p.wb << " " << p.nz << " " << p.wz;
    }
}

TEST(RaportyReguly, SaldoKwitariuszaJakoTabela)
{
    struct Przypadek {
        // The four amounts and the interest flag come in the order saldoKwitariusza takes them,
        // followed by the expected old balance with its label and the expected result with its
        // label.
        const char *nb, *nz, *ods, *wpl;
        bool odsetki;
        const char *zal, *etZal, *wynik, *etWyn;
    };
    // The old part is the absolute value of the second input, labelled an overpayment only when
    // negative. The result is first + second (+ third only when the flag is set) - fourth, printed
    // as an absolute value and labelled "Nadpłata" when negative. Row two gives 12.50 + 5 + 1.20 -
    // 0 = 18.70. Row five gives 0 + 0 - 1 = -1, printed as 1, because the 2 of interest is left
    // out.
    const Przypadek tabela[] = {
        {"12.50", "5", "1.20", "0", false, "5", "Należność zaległa", "17.50", "Do zapłaty"},
        {"12.50", "5", "1.20", "0", true, "5", "Należność zaległa", "18.70", "Do zapłaty"},
        {"3", "-3", "0", "0", false, "3", "Nadpłata zaległa", "0", "Do zapłaty"}, // T = 0 is "Do zapłaty"
        {"6.67", "0", "0", "10", false, "0", "Należność zaległa", "3.33", "Nadpłata"},
        {"0", "0", "2", "1", false, "0", "Należność zaległa", "1", "Nadpłata"}, // interest hidden: not counted
        {"0", "0", "2", "1", true, "0", "Należność zaległa", "1", "Do zapłaty"},
    };
    for (const auto& p : tabela) {
        const auto s = saldoKwitariusza(zl(p.nb), zl(p.nz), zl(p.ods), zl(p.wpl), p.odsetki);
        EXPECT_EQ(s.zalegla, zl(p.zal)) << p.nb << " " << p.nz;
        EXPECT_EQ(s.etykietaZaleglej, QString::fromUtf8(p.etZal));
        EXPECT_EQ(s.wynik, zl(p.wynik)) << p.nb << " " << p.nz << " " << p.wpl;
        EXPECT_EQ(s.etykietaWyniku, QString::fromUtf8(p.etWyn));
    }
}

// Writes the receipt book's parameters, checks the decoded file text exactly, then reads them back
// as report 2, which shares the same section.
TEST(RaportyParametry, ZapisWKolejnosciKluczyIOdczyt)
{
    QTemporaryDir dir;
    const QString plik = dir.filePath("Rap_Orven.ini");
    Parametry p;
    // Double quotes, an apostrophe and Polish letters check that the value is stored as typed,
    // without quoting, and survives the 1250 round trip.
    p.spolka = QStringLiteral("Spółka \"Łąka\" O'Brien");
    p.idSpolki = 7;
    p.okres = QStringLiteral("2026");
    p.idOkres = 10;
    p.miejscowosc = QStringLiteral("Żółkiewka");
    p.idKody = 33;
    p.idGminaZarz = 4;
    p.wszystkie = false;
    p.odsetki = true;
    {
        // The IniFile lives only in this block; the file is read raw right after, so save() must
        // have run first.
        IniFile ini(plik);
        zapiszParametry(ini, Raport::Kwitariusz, p);
        ini.save();
    }
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bajty = f.readAll();
    // The expected text fixes the section name, the key spelling "Społka" and the key order:
    // Odsetki comes before "Wszystkie miejscowości" although the struct sets them the other way
    // round.
    EXPECT_EQ(
        IniFile::decode1250(bajty),
        QStringLiteral("[Raport nr 2]\nSpołka=Spółka \"Łąka\" O'Brien\nID_SPOLKA=7\nOkres=2026\nID_OKRES=10\n"
                       "Miejscowość=Żółkiewka\nID_KODY=33\nID_GMINA_ZARZ=4\nOdsetki=1\nWszystkie miejscowości=0\n"));
    EXPECT_TRUE(bajty.contains("\xa3\xb9ka")); // code page 1250, not UTF-8

    // Report 2 offers what the receipt book chose (one section).
    const IniFile ini(plik);
    // Reading as Zobowiazani returns the fields the Kwitariusz write stored, Odsetki included, so
    // the two reports share one section.
    const Parametry r2 = wczytajParametry(ini, Raport::Zobowiazani, QDate(2000, 1, 1));
    EXPECT_EQ(r2.spolka, p.spolka);
    EXPECT_EQ(r2.idSpolki, 7);
    EXPECT_EQ(r2.idKody, 33);
    EXPECT_EQ(r2.idGminaZarz, 4);
    EXPECT_TRUE(r2.odsetki);
    EXPECT_FALSE(r2.wszystkie);

    // No section: empty texts, ids -1, both sale boxes checked, the default date.
    const Parametry brak = wczytajParametry(ini, Raport::Sprzedaz, QDate(2026, 5, 5));
    EXPECT_TRUE(brak.spolka.isEmpty());
    EXPECT_EQ(brak.idSpolki, -1);
    EXPECT_EQ(brak.idOkres, -1);
    EXPECT_TRUE(brak.sprzedane);
    EXPECT_TRUE(brak.oczekujace);
    EXPECT_EQ(brak.dataOd, QDate(2026, 5, 5));
}

// Writes reports 6 and 4 from one struct and puts a non-date under "Raport nr 5", showing that
// each report keeps to its own section and keys.
TEST(RaportyParametry, Raport6IRaport4)
{
    QTemporaryDir dir;
    const QString plik = dir.filePath("Rap_Orven.ini");
    Parametry p;
    p.idSpolki = 1;
    p.idOkres = 10;
    p.sprzedane = false;
    p.oczekujace = true;
    p.dataOd = QDate(2026, 2, 1);
    p.dataDo = QDate(2026, 3, 31);
    p.idKody = 12;
    p.wszystkie = true;
    {
        IniFile ini(plik);
        zapiszParametry(ini, Raport::Sprzedaz, p);
        zapiszParametry(ini, Raport::Dzialki, p);
        ini.writeString(QStringLiteral("Raport nr 5"), QStringLiteral("Data od"), QStringLiteral("nie data"));
        ini.save();
    }
    IniFile ini(plik);
    // Report 6 stores no locality keys, and report 4 stores no date, sale or interest keys, though
    // the same Parametry carried all of them.
    EXPECT_EQ(
        ini.keys(QStringLiteral("Raport nr 6")),
        (QStringList {"Społka", "ID_SPOLKA", "Okres", "ID_OKRES", "Sprzedane", "Oczekujace", "Data od", "Data do"}));
    EXPECT_EQ(ini.keys(QStringLiteral("Raport nr 4")),
              (QStringList {"Społka", "ID_SPOLKA", "Okres", "ID_OKRES", "Miejscowość", "ID_KODY", "ID_GMINA_ZARZ"}));
    const Parametry r6 = wczytajParametry(ini, Raport::Sprzedaz, QDate(2000, 1, 1));
    EXPECT_FALSE(r6.sprzedane);
    EXPECT_TRUE(r6.oczekujace);
    EXPECT_EQ(r6.dataOd, QDate(2026, 2, 1));
    EXPECT_EQ(r6.dataDo, QDate(2026, 3, 31));
    // Report 4 run over every locality remembers 0, and "Wszystkie" is not a key of it.
    const Parametry r4 = wczytajParametry(ini, Raport::Dzialki, QDate());
    EXPECT_EQ(r4.idKody, 0);
    EXPECT_FALSE(r4.wszystkie);
    // An impossible calendar date makes the read fall back to the default passed in, 2000-01-01,
    // instead of failing.
    ini.writeString(QStringLiteral("Raport nr 6"), QStringLiteral("Data od"), QStringLiteral("31.02.2026"));
    EXPECT_EQ(wczytajParametry(ini, Raport::Sprzedaz, QDate(2000, 1, 1)).dataOd, QDate(2000, 1, 1));
}

// The fixture's company after the contribution run, with a payment, an interest
// note, an opening receivable and an opening repayment, localities on the parcels
// and a sale of one parcel.
class RaportyDb : public test::SkladkiDb {
protected:
    void SetUp() override
    {
        SkladkiDb::SetUp();
        // ensureApp runs after the base setup and before any report or window is built.
        test::ensureApp();
        // Every parcel goes to locality 1 and is numbered 'A/' plus its id; then parcel 102 alone
        // moves to locality 2 as B/102. Sale 1 splits parcel 103 into 201 and 202 and is done,
        // while sale 2 of parcel 104 is still pending. In SQL, the apostrophe is written as a
        // doubled quote.
        const char* sql[] = {
            "UPDATE DZIALKI SET ID_KODY = 1, NR_DZIALKI = 'A/' || ID_DZIALKI",
            "UPDATE DZIALKI SET ID_KODY = 2, NR_DZIALKI = 'B/102' WHERE ID_DZIALKI = 102",
            "UPDATE KONTRAH SET NAZWISKO = 'O''Neil' WHERE ID_KONTRAH = 6",
            "INSERT INTO DZIALKI_SPRZ (ID_SPRZEDAZY, ID_DZIALKI_OLD, ID_DZIALKI_NEW, NR_DZIALKI, ID_KONTRAH_WL_NEW, POW_M_NEW, POW_D_NEW, POW_NEW, DATA_SPRZ, ID_OKRES, WYKONANO) "
            "VALUES (1, 103, 201, 'A/103/1', 5, 0.6, 0.5, 1.1, '2026-06-15', 10, 1)",
            "INSERT INTO DZIALKI_SPRZ (ID_SPRZEDAZY, ID_DZIALKI_OLD, ID_DZIALKI_NEW, NR_DZIALKI, ID_KONTRAH_WL_NEW, POW_M_NEW, POW_D_NEW, POW_NEW, DATA_SPRZ, ID_OKRES, WYKONANO) "
            "VALUES (1, 103, 202, 'A/103/2', 6, 0.4, 0, 0.4, '2026-06-15', 10, 1)",
            "INSERT INTO DZIALKI_SPRZ (ID_SPRZEDAZY, ID_DZIALKI_OLD, ID_DZIALKI_NEW, NR_DZIALKI, ID_KONTRAH_WL_NEW, POW_M_NEW, POW_D_NEW, POW_NEW, DATA_SPRZ, ID_OKRES, WYKONANO) "
            "VALUES (2, 104, 203, 'A/104/1', 2, 0, 2, 2, '2026-09-01', 10, 0)",
        };
        // Each statement is committed on its own, so the rows are in place before the contribution
        // run.
        for (const char* s : sql)
            test::execCommitted(*conn, QString::fromUtf8(s));
        dokumenty::GenerowanieSkladek g(*conn);
        dokumenty::ParametrySkladek p;
        p.idSpolki = test::kSpolka;
        p.idOkres = test::kOkres;
        p.dataDok = QDate(2026, 2, 1);
        p.dataPlatnosci = QDate(2026, 3, 31);
        p.dataOdsetek = QDate(2026, 3, 31);
        p.idDekret = dekret;
        p.dzis = QDate(2026, 2, 1);
        {
            UnitOfWork u(*conn);
            // sprawdz gets its own UnitOfWork, closed by the block before generuj is called with
            // the parameters alone; it must report no problems.
            ASSERT_TRUE(g.sprawdz(u, p).isEmpty());
        }
        // The first run makes three documents; the second run below must add exactly one, for
        // member 3.
        ASSERT_EQ(g.generuj(p).dokumenty, 3);
        // The run does not reach member 3, who has no locality: his contribution comes from
        // a second run with a locality lent to him, so the reports still meet a member
        // without one.
        test::execCommitted(*conn, "UPDATE KONTRAH SET ID_KODY = 1 WHERE ID_KONTRAH = 3");
        ASSERT_EQ(g.generuj(p).dokumenty, 1);
        test::execCommitted(*conn, "UPDATE KONTRAH SET ID_KODY = NULL WHERE ID_KONTRAH = 3");
        // id, kind, member, amount open
        const char* dok[] = {
            "9001, 100, 1, 10.00", // Kowalski pays 10.00
            "9002, 2, 2, 1.20", // Nowak's interest
            "9003, 10, 2, 5.00", // Nowak's opening receivable
            "9004, 11, 4, 3.00", // Zieliński's opening repayment
        };
        // Each entry fills ID_DOK, ID_DOK_TYP, ID_KONTRAH and KWOTA; the rest of the row is fixed
        // as period 10, company 1, CZY_KWOTA 1 and ROZLICZONY 0.
        for (const char* d : dok)
            test::execCommitted(
                *conn,
                QStringLiteral("INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_KONTRAH, KWOTA, ID_OKRES, ID_SPOLKI, "
                               "CZY_KWOTA, ROZLICZONY) VALUES (%1, 10, 1, 1, 0)")
                    .arg(QString::fromLatin1(d)));
        // The open amount is copied from KWOTA only for ids above 9000, leaving the run's own
        // documents as generated.
        test::execCommitted(*conn, QStringLiteral("UPDATE DOK SET KWOTA_DO_ROZL = KWOTA WHERE ID_DOK > 9000"));
    }

    // Each dump runs in its own Transaction; the version string passed to przygotuj is the one
    // report 1's footer is checked for.
    QString dump(Raport r, const Parametry& p)
    {
        Transaction tr(*conn);
        WydrukRaportu w(r, tr);
        w.przygotuj(p, QStringLiteral("1.16.0"));
        return w.raport().textDump();
    }

    // Covers the whole of 2026 for test::kSpolka; callers that pass false set idKody themselves.
    Parametry wybor(bool wszystkie = true)
    {
        Parametry p;
        p.spolka = QStringLiteral("Spółka Wodna Alfa");
        p.idSpolki = test::kSpolka;
        p.okres = QStringLiteral("2026");
        p.idOkres = test::kOkres;
        p.wszystkie = wszystkie;
        p.dataOd = QDate(2026, 1, 1);
        p.dataDo = QDate(2026, 12, 31);
        return p;
    }
};

// The lines of the dump that hold `tekst`.
QStringList linie(const QString& dump, const QString& tekst)
{
    // Matching is by substring, so a name picks out every line it appears on.
    QStringList out;
    for (const QString& l : dump.split(u'\n'))
        if (l.contains(tekst))
            out << l;
    return out;
}

TEST_F(RaportyDb, Raport1CzlonekWDwochMiejscowosciachISumy)
{
    // Kowalski holds parcels in both localities, so his row is repeated under each locality name.
    const QString d = dump(Raport::Uzytkownicy, wybor());
    // Kowalski pays for A/101 in Alfa and B/102 in Beta: listed once per locality.
    EXPECT_EQ(linie(d, QStringLiteral("Kowalski Jan")),
              (QStringList {"Kowalski Jan | Beta 1; 00-002 Beta | Alfa", "Kowalski Jan | Beta 1; 00-002 Beta | Beta"}));
    EXPECT_EQ(linie(d, QStringLiteral("A/105")), QStringList {"A/105 | 0,20 ha | 0,20 ha | Dzierżawca"});
    // 0.3333 + 1 + 0.2 + 0.1 + 0.3333 meliorated, 2 + 0.5 drained.
    EXPECT_TRUE(d.contains(QStringLiteral("\nRazem | 2,50 ha | 1,97 ha | 4,47 ha\n"))) << qPrintable(d);
    EXPECT_TRUE(d.contains(QStringLiteral("Miejscowość: Wszystkie")));
    EXPECT_TRUE(d.contains(QStringLiteral("ORVEN ver. 1.16.0; Program dla Spółek wodnych")));

    Parametry beta = wybor(false);
    beta.idKody = 2;
    // With only locality 2, B/102 is the one parcel left: Kowalski appears once, Nowak not at all,
    // and there are 0,33 ha meliorated with nothing drained.
    const QString b = dump(Raport::Uzytkownicy, beta);
    EXPECT_TRUE(b.contains(QStringLiteral("Miejscowość: Beta")));
    EXPECT_EQ(linie(b, QStringLiteral("Kowalski Jan")).size(), 1);
    EXPECT_TRUE(linie(b, QStringLiteral("Nowak")).isEmpty());
    EXPECT_TRUE(b.contains(QStringLiteral("\nRazem | 0,00 ha | 0,33 ha | 0,33 ha\n")));
}

TEST_F(RaportyDb, Raport2SaldaIGrupyMiejscowosci)
{
    // In Nowak's row, 13,70 is the 12,50 contribution plus 1,20 interest, and 18,70 = 13,70 + 5,00
    // old.
    const QString d = dump(Raport::Zobowiazani, wybor());
    // Nowak: 12.50 contribution + 1.20 interest current, 5.00 old: 18.70 to pay.
    EXPECT_EQ(
        linie(d, QStringLiteral("Nowak Anna")),
        QStringList {"2 | Nowak Anna; Alfa 1 | 0,50ha  | 1,00ha  | 1,50ha  | 12,50zł  | 13,70zł  | 0,00zł  | 5,00zł  | "
                     "0,00zł  | 18,70zł  | 0,00zł "});
    // Zieliński: 3.00 owed, 3.00 repaid before: exactly 0 in both columns.
    EXPECT_TRUE(linie(d, QStringLiteral("Zieliński Marek"))[0].endsWith(QStringLiteral("3,00zł  | 0,00zł  | 0,00zł ")));
    // Kowalski paid 10.00 on 6.67: overpaid 3.33.
    EXPECT_TRUE(linie(d, QStringLiteral("Kowalski Jan"))[0].endsWith(
        QStringLiteral("10,00zł  | 0,00zł  | 0,00zł  | 0,00zł  | 3,33zł ")));
    // The Alfa total sums its members: 15,50 = Nowak's 12,50 + Zieliński's 3,00. 16,70 adds the
    // 1,20 interest, and the 3,00 column is Zieliński's opening repayment.
    EXPECT_EQ(
        linie(d, QStringLiteral("Razem Alfa")),
        QStringList {"Razem Alfa | 0,50ha  | 1,10ha  | 1,60ha  | 15,50zł  | 16,70zł  | 0,00zł  | 5,00zł  | 3,00zł  | "
                     "18,70zł  | 0,00zł "});
    EXPECT_EQ(d.count(QStringLiteral("=== page")), 3); // a page per locality (one without)

    Parametry alfa = wybor(false);
    alfa.idKody = 1;
    // With only Alfa chosen, Kowalski is absent although report 1 lists a parcel of his under
    // Alfa, and the report fits on one page.
    const QString a = dump(Raport::Zobowiazani, alfa);
    EXPECT_TRUE(linie(a, QStringLiteral("Kowalski")).isEmpty());
    EXPECT_EQ(a.count(QStringLiteral("=== page")), 1);
}

TEST_F(RaportyDb, KwitariuszEtykietySaldIOdsetki)
{
    QString d = dump(Raport::Kwitariusz, wybor());
    // Zieliński: old balance -3.00 prints as 3,00 "Nadpłata zaległa"; T = 0 is "Do zapłaty".
    EXPECT_TRUE(d.contains(
        QStringLiteral("Zieliński Marek; Alfa 1;00-001 Alfa  | 0,00ha | 0,20ha | 3,00 zł | 3,00 | 3,00 | 0,00 | 0,00 | "
                       "Potwierdzenie wpłaty składki za okres 2026 - odcinek dla Wpłacającego\n"
                       "Należność bieżąca | Nadpłata zaległa | Nierozliczone wpłaty | Do zapłaty\n")))
        << qPrintable(d);
    // Kowalski: 6.67 - 10.00 = -3.33 prints as 3,33 "Nadpłata".
    EXPECT_TRUE(d.contains(QStringLiteral(
        "| 6,67 zł | 6,67 | 0,00 | 10,00 | 3,33 | Potwierdzenie wpłaty składki za okres 2026 - "
        "odcinek dla Wpłacającego\nNależność bieżąca | Należność zaległa | Nierozliczone wpłaty | Nadpłata\n")));
    // For Alfa, Nal.zaległa 2,00 = Nowak's 5,00 - Zieliński's 3,00 overpayment, and Do zapłaty
    // 17,50 = 15,50 + 2,00.
    EXPECT_TRUE(d.contains(
        QStringLiteral("Ob.zdren. | 0,50ha | Ob.zmelior. | 1,30ha | Nal.bieżąca | 15,50 | Nal.zaległa | 2,00 | "
                       "Wpłaty | 0,00 | Do zapłaty | 17,50")));
    // With odsetki false, no text containing "odsetki" reaches the pages.
    EXPECT_FALSE(d.contains(QStringLiteral("odsetki")));
    EXPECT_EQ(d.count(QStringLiteral("Strona 1 ")), 3); // numbering restarts with each locality

    Parametry z = wybor();
    z.odsetki = true;
    // Setting odsetki adds the interest column: Nowak's 18,70 is 12,50 + 5,00 + 1,20.
    d = dump(Raport::Kwitariusz, z);
    // Nowak with his 1.20 interest: 12.50 + 5.00 + 1.20.
    EXPECT_TRUE(d.contains(QStringLiteral(
        "Nowak Anna; Alfa 1;00-001 Alfa  | 0,50ha | 1,00ha | 12,50 zł | 12,50 | 5,00 | 1,20 | 0,00 | 18,70 |")))
        << qPrintable(d);
    // Alfa's Do zapłaty rises from 17,50 to 18,70, exactly the 1,20 interest.
    EXPECT_TRUE(d.contains(QStringLiteral("| Odsetki | 1,20 | Wpłaty | 0,00 | Do zapłaty | 18,70")));
}

// One locality prints exactly its part of the all-localities run (numbering restarts per
// locality, so the pages match but for their dump headers).
TEST_F(RaportyDb, KwitariuszJednejMiejscowosci)
{
    // Page headers carry numbers that differ between the two runs, so they are removed before
    // comparing; the regex is static and built once.
    auto bezNaglowkow = [](QString d) {
        static const QRegularExpression naglowek(QStringLiteral("=== page \\d+ ===\n"));
        return d.remove(naglowek);
    };
    Parametry alfa = wybor(false);
    alfa.idKody = 1;
    const QString jedna = dump(Raport::Kwitariusz, alfa);
    EXPECT_EQ(jedna.count(QStringLiteral("=== page")), 1);
    EXPECT_TRUE(jedna.contains(QStringLiteral("Zieliński Marek")));
    EXPECT_FALSE(jedna.contains(QStringLiteral("Kowalski")));
    EXPECT_TRUE(jedna.contains(
        QStringLiteral("Ob.zdren. | 0,50ha | Ob.zmelior. | 1,30ha | Nal.bieżąca | 15,50 | Nal.zaległa | 2,00 | "
                       "Wpłaty | 0,00 | Do zapłaty | 17,50")))
        << qPrintable(jedna);
    // Everything printed for Alfa alone must appear, unchanged and in one piece, in the
    // all-localities run.
    EXPECT_TRUE(bezNaglowkow(dump(Raport::Kwitariusz, wybor())).contains(bezNaglowkow(jedna)));
}

TEST_F(RaportyDb, Raport3MiejscowosciISumy)
{
    const QString d = dump(Raport::Miejscowosci, wybor());
    EXPECT_EQ(
        linie(d, QStringLiteral("Alfa |")),
        QStringList {
            "2 | Alfa | 0,50ha  | 1,30ha  | 1,80ha  | 15,50zł  | 16,70zł  | 0,00zł  | 5,00zł  | 3,00zł  | 18,70zł  | 0,00zł "});
    // 33,37 = 32,17 + 1,20 interest, the same step as Alfa's 15,50 to 16,70; 10,00 is Kowalski's
    // payment and 3,33 his overpayment.
    EXPECT_EQ(
        linie(d, QStringLiteral("Razem")),
        QStringList {
            "Razem | 0,50ha  | 1,97ha  | 2,47ha  | 32,17zł  | 33,37zł  | 10,00zł  | 5,00zł  | 3,00zł  | 28,70zł  | 3,33zł "});
    // The whole company fits on a single page.
    EXPECT_TRUE(d.contains(QStringLiteral("Strona: 1 z 1")));
}

TEST_F(RaportyDb, Raporty4i5BezDzialekSprzedanychINieokreslonych)
{
    Parametry p = wybor(false);
    // wszystkie is set back to true after wybor(false), so every locality is printed.
    p.wszystkie = true;
    const QString d = dump(Raport::Dzialki, p);
    // A/101 has SPRZEDANA null: counted by reports 2 and 3, not here.
    EXPECT_FALSE(d.contains(QStringLiteral("A/101")));
    // The name stored with a doubled quote prints with a single apostrophe.
    EXPECT_TRUE(d.contains(QStringLiteral("Alfa | A/107 | O'Neil  Ola   |      | 0,00 ha\n00-002 Beta; Beta 1")));
    EXPECT_TRUE(d.contains(QStringLiteral("Alfa | A/106 | Zieliński  Marek   | Adamska  Ewa   | 0,10 ha | 0,10 ha")));
    // 1,63 + 2,50 = 4,13.
    EXPECT_TRUE(d.contains(QStringLiteral("\nOgółem | 1,63 ha | 2,50 ha | 4,13 ha\n")));

    p.wszystkie = false;
    p.idKody = 2;
    // For Beta alone no A/10x parcel remains, only B/102's 0,33 ha.
    const QString beta = dump(Raport::Dzialki, p);
    EXPECT_FALSE(beta.contains(QStringLiteral("A/10")));
    EXPECT_TRUE(beta.contains(QStringLiteral("\nOgółem | 0,33 ha | 0,00 ha | 0,33 ha\n")));

    // Report 5 always over every locality.
    const QString m = dump(Raport::DzialkiMiejsc, p);
    EXPECT_TRUE(
        m.contains(QStringLiteral("1  | Alfa | 1,30 ha | 2,50 ha | 3,80 ha\n2  | Beta | 0,33 ha | 0,00 ha | 0,33 ha\n"
                                  "Ogółem  | 1,63 ha | 2,50 ha | 4,13 ha")))
        << qPrintable(m);
}

TEST_F(RaportyDb, Raport6StanyIDaty)
{
    Parametry p = wybor();
    p.spolka = QStringLiteral("Spółka 'Alfa'");
    QString d = dump(Raport::Sprzedaz, p);
    // The company name's apostrophes are dropped in the heading, and the range prints as
    // yyyy-MM-dd.
    EXPECT_TRUE(d.contains(QStringLiteral("w spółce: Spółka Alfa za okres 2026-01-01 - 2026-12-31")));
    // Sale 1's parts sum to the old parcel's areas, printed with four decimals: 0,6 + 0,4 = 1,0
    // and 0,5 + 0 = 0,5. Its WYKONANO of 1 shows as "Dokonano".
    EXPECT_TRUE(d.contains(QStringLiteral("Alfa | A/103 | Nowak Anna  | 2026-06-15 | 1,0000 ha | 0,5000 ha | Dokonano\n"
                                          "1. | A/103/1 | Adamska Ewa | 0,6000 ha | 0,5000 ha | 1,1000 ha\n"
                                          "2. | A/103/2 | O'Neil Ola | 0,4000 ha | 0,0000 ha | 0,4000 ha\n")));
    // Sale 2, still pending, is listed as well.
    EXPECT_TRUE(d.contains(QStringLiteral("A/104 | Bezdomny Piotr")));

    struct Przypadek {
        bool wyk, ocz;
        QDate od, do_;
        bool a103, a104;
    };
    // Done sales follow the first box and pending ones the second. The dates bound DATA_SPRZ with
    // both ends included, so 15 June to 15 June keeps A/103, and 16 June to 1 September keeps only
    // A/104.
    const Przypadek tabela[] = {
        {true, false, QDate(2026, 1, 1), QDate(2026, 12, 31), true, false},
        {false, true, QDate(2026, 1, 1), QDate(2026, 12, 31), false, true},
        {false, false, QDate(2026, 1, 1), QDate(2026, 12, 31), false, false}, // neither box: no rows
        {true, true, QDate(2026, 6, 15), QDate(2026, 6, 15), true, false}, // both ends included
        {true, true, QDate(2026, 6, 16), QDate(2026, 9, 1), false, true},
    };
    for (const auto& c : tabela) {
        p.sprzedane = c.wyk;
        p.oczekujace = c.ocz;
        p.dataOd = c.od;
        p.dataDo = c.do_;
        d = dump(Raport::Sprzedaz, p);
        // Each failure message names the case by its two boxes and start date.
        EXPECT_EQ(d.contains(QStringLiteral("| A/103 |")), c.a103) << c.wyk << c.ocz << qPrintable(c.od.toString());
        EXPECT_EQ(d.contains(QStringLiteral("| A/104 |")), c.a104) << c.wyk << c.ocz << qPrintable(c.od.toString());
    }
}

TEST_F(RaportyDb, PustyWynikToStronaBezWierszy)
{
    // The closed period has no documents and no sales; company 2 has no documents.
    Parametry p = wybor();
    // Only the period changes; the loop leaves out reports 4 and 5.
    p.idOkres = test::kOkresZamkniety;
    for (Raport r :
         {Raport::Uzytkownicy, Raport::Zobowiazani, Raport::Kwitariusz, Raport::Miejscowosci, Raport::Sprzedaz}) {
        const QString d = dump(r, p);
        // An empty result still prints one page, with no member or parcel on it.
        EXPECT_EQ(d.count(QStringLiteral("=== page")), 1) << int(r);
        for (const char* nazwisko : {"Kowalski", "Nowak", "Bezdomny", "A/10"})
            EXPECT_FALSE(d.contains(QString::fromUtf8(nazwisko))) << int(r) << qPrintable(d);
    }
    p = wybor();
    // Only the company changes, to the one without rates.
    p.idSpolki = test::kSpolkaBezStawek;
    const QString d = dump(Raport::Zobowiazani, p);
    EXPECT_FALSE(d.contains(QStringLiteral("Nowak")));
}

// The dialogs: the run with its preview and remembered keys, whatever was chosen.
class RaportyOkna : public RaportyDb {
protected:
    void SetUp() override
    {
        RaportyDb::SetUp();
        // Each dialog gets a Kontekst with the fixture's database, a report settings file in a
        // fresh temporary folder, and the program version.
        plik = dir.filePath("Rap_Orven.ini");
        k.orven = conn.get();
        k.ustawienia.plikRaportow = plik;
        k.ustawienia.wersjaProgramu = QStringLiteral("1.16.0");
    }
    QTemporaryDir dir;
    QString plik;
    Kontekst k;
};

TEST_F(RaportyOkna, PustyWyborDajePustyRaportBezKomunikatu)
{
    // ScriptedMessages collects any message box; ScriptedModal answers each modal dialog from the
    // queue filled by push.
    ui::ScriptedMessages msg;
    ui::ScriptedModal modal;
    Tform_rap_sprz_dz okno(k);
    // Opened with no section written, the dialog leaves both boxes checked and the company id at
    // -1.
    okno.show(); // report 6 reads its keys when shown: none yet
    EXPECT_TRUE(okno.cbx_wyk->isChecked());
    EXPECT_TRUE(okno.cbx_oczek->isChecked());
    EXPECT_EQ(okno.IdSpolki, -1);
    // Nothing chosen: runs with -1, the preview shows a page without rows.
    modal.push([](QDialog*) { return 0; });
    EXPECT_TRUE(okno.BitBtn1Click());
    EXPECT_TRUE(msg.texts().isEmpty()) << msg.last().toStdString();
    EXPECT_EQ(modal.shown.size(), 1);
    ASSERT_NE(okno.wydruk(), nullptr);
    EXPECT_EQ(okno.wydruk()->raport().pageCount(), 1);
    EXPECT_FALSE(okno.wydruk()->raport().textDump().contains(QStringLiteral("A/10")));
    // The sale rows are in the dataset named frx_q_dzialki, which must exist even when it holds no
    // rows.
    ASSERT_NE(okno.wydruk()->zapytania().zbior(QStringLiteral("frx_q_dzialki")), nullptr);
    EXPECT_EQ(okno.wydruk()->zapytania().zbior(QStringLiteral("frx_q_dzialki"))->rowCount(), 0);
    {
        const IniFile ini(plik);
        // The fallback 0 differs from -1, so reading -1 proves the run wrote the unchosen ids.
        EXPECT_EQ(ini.readInteger(QStringLiteral("Raport nr 6"), QStringLiteral("ID_SPOLKA"), 0), -1);
        EXPECT_EQ(ini.readInteger(QStringLiteral("Raport nr 6"), QStringLiteral("ID_OKRES"), 0), -1);
    }
    // A reversed date range is no refusal either: no sale lies in it.
    okno.IdSpolki = test::kSpolka;
    okno.IdOkres = test::kOkres;
    // The start date lies after the end date: the run still goes ahead without a message and finds
    // no rows.
    okno.data_od->setDate(QDate(2026, 12, 31));
    okno.data_do->setDate(QDate(2026, 1, 1));
    modal.push([](QDialog*) { return 0; });
    EXPECT_TRUE(okno.BitBtn1Click());
    EXPECT_TRUE(msg.texts().isEmpty());
    ASSERT_NE(okno.wydruk()->zapytania().zbior(QStringLiteral("frx_q_dzialki")), nullptr);
    EXPECT_EQ(okno.wydruk()->zapytania().zbior(QStringLiteral("frx_q_dzialki"))->rowCount(), 0);
}

TEST_F(RaportyOkna, WykonajPokazujePodgladIZapamietujeWybor)
{
    ui::ScriptedMessages msg;
    ui::ScriptedModal modal;
    QString podglad;
    {
        // The dialog lives in this block, so it is gone before the receipt book opens; what the
        // receipt book shows must come from the file.
        Tform_rap_zob_do_swiad okno(k);
        EXPECT_EQ(okno.BitBtn2->text(), QStringLiteral("Rezygnuj"));
        EXPECT_EQ(okno.IdSpolki, -1);
        okno.IdSpolki = test::kSpolka;
        okno.e_spolki->setText(QStringLiteral("Spółka Wodna Alfa"));
        okno.IdOkres = test::kOkres;
        okno.e_okres->setText(QStringLiteral("2026"));
        // Clicking the all-localities box disables the locality field; the receipt book later
        // finds this box checked.
        okno.cbx_miejsc->click();
        EXPECT_FALSE(okno.e_miejsc->isEnabled());
        modal.push([&](QDialog* d) {
            podglad = d->objectName();
            return 0;
        });
        EXPECT_TRUE(okno.BitBtn1Click());
        ASSERT_NE(okno.wydruk(), nullptr);
        // Three pages, as in report 2's all-localities dump.
        EXPECT_EQ(okno.wydruk()->raport().pageCount(), 3);
        // The same prepared report also renders to PDF.
        EXPECT_TRUE(okno.wydruk()->raport().pdfData().startsWith("%PDF"));
    }
    EXPECT_EQ(modal.shown.size(), 1);
    // The receipt book opens on what report 2 chose.
    Tform_rap_zob_do_swiad_kw kw(k);
    // The receipt book reads the section report 2 wrote, so company, period and the all-localities
    // box carry over, while odsetki stays unchecked.
    EXPECT_EQ(kw.IdSpolki, test::kSpolka);
    EXPECT_EQ(kw.e_okres->text(), QStringLiteral("2026"));
    EXPECT_TRUE(kw.cbx_miejsc->isChecked());
    EXPECT_FALSE(kw.cbx_odsetki->isChecked());
    EXPECT_EQ(kw.windowTitle(), QStringLiteral("Raport: Wykaz zobowiązanych do świadczeń"));
}

} // namespace

namespace {

TEST(RaportyMenu, SiedemOknZarejestrowanychPodAkcjamiMenu)
{
    // The registry is cleared first, so only what zarejestrujOkna adds can satisfy the lookups;
    // each of the seven menu actions must have a modal factory.
    okna::rejestrOkien().clear();
    analizy::zarejestrujOkna(okna::rejestrOkien());
    for (const char* akcja : {"ACT_Rap_WykazUzytObsz", "ACT_Rap_ZobDoSwiad", "AC_RapZobDoSwiadKwit",
                              "ACT_Rap_ZobDoSwiadMc", "ACT_Rap_Dzialki", "ACT_Rap_Dzialki_Mc", "ACT_Rap_SprzDz"})
        EXPECT_TRUE(bool(okna::rejestrOkien().fabrykaModalna(QString::fromLatin1(akcja)))) << akcja;
}

} // namespace
