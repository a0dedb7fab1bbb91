// Two workstations on one Firebird server (scripts/fbserver start) run the same
// contribution or reminder run: the second run, started at any moment of the first,
// is refused at once in Polish or finds nothing left, and no member is charged twice.
#include "documents/rules/DokTypy.h"
#include "documents/rules/GenerowanieSkladek.h"
#include "documents/rules/GenerowanieWezwan.h"
#include "tests/support/TestDb.h"
#include <QFile>
#include <QUuid>
#include <gtest/gtest.h>
#include <thread>

using namespace orven;
using namespace orven::dokumenty;
using orven::test::execCommitted;
using orven::test::scalarCommitted;

namespace {

// 120 members make the first step (1), the middle step (60) and the last step (120) three distinct
// moments for `wBiegu`.
constexpr int kCzlonkowie = 120;

// Members 1..n, each paying for one parcel of company 1.
void dodajCzlonkow(Connection& c, int n)
{
    // All members and parcels go in one transaction, so the fixture has either all 120 pairs or
    // none.
    Transaction t(c);
    t.start();
    Query k(
        t,
        "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) VALUES (:I, 'Nowak', 'Anna', 1, :NR)");
    Query d(t,
            "INSERT INTO DZIALKI (ID_DZIALKI, ID_SPOLKI, ID_KONTRAH_WL, PLATNIK_DZIERZAWCA, POW_M, POW_D, AKTYWNA, "
            "SPRZEDANA) VALUES (:I, 1, :I, 0, 1, 1, 1, 0)");
    for (int i = 1; i <= n; ++i) {
        // Member i owns parcel i (ID_KONTRAH_WL = :I) and pays for it himself (PLATNIK_DZIERZAWCA
        // = 0), so one contribution document per member is expected.
        k.bind("I", i).bind("NR", QString::number(i)).exec();
        d.bind("I", i).exec();
    }
    t.commit();
}
// This is both the document date and the "today" of every run in this file.
const QDate kDataDok(2026, 2, 1);

class DwaStanowiska : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString server = qEnvironmentVariable("ORVEN_FB_SERVER");
        // Without a running server the whole fixture is skipped rather than failed.
        if (server.isEmpty())
            GTEST_SKIP() << "ORVEN_FB_SERVER is not set: start a server with eval \"$(scripts/fbserver start)\"";
        // The private server opens databases in its own folder only.
        m_plik = qEnvironmentVariable("ORVEN_FB_DIR") + "/" + QUuid::createUuid().toString(QUuid::Id128) + ".fdb";
        // Each test copies a fresh database under a UUID name, so repeated or parallel tests never
        // share a file.
        ASSERT_TRUE(QFile::copy(test::freshUpgradedOrvenDb(), m_plik));
        // The copy is made owner-readable and owner-writable, whatever permissions the source file
        // had.
        QFile::setPermissions(m_plik, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        m_params
            = ConnectionParams::fromList({"DriverID=FB", "Protocol=TCPIP", "Server=" + server, "Database=" + m_plik,
                                          "User_Name=" + qEnvironmentVariable("ORVEN_FB_USER"),
                                          "Password=" + qEnvironmentVariable("ORVEN_FB_PASSWORD")});
        m_params.lockTimeoutSeconds = 3;
        // Two connections to the same file stand for the two workstations: `a` for A and `b` for
        // B.
        a.open(m_params);
        b.open(m_params);
        const char* sql[] = {
            "INSERT INTO REJ_MIEJSCOWOSCI (ID_KODY, KOD_POCZTOWY, POCZTA, MIEJSCOWOSC, ID_GMINA) "
            "VALUES (1, '00-001', 'Alfa', 'Alfa', 1)",
            "INSERT INTO SPOLKI (ID_SPOLKI, NAZWA1, KOD, ID_KODY, ID_GMINA_ZARZ, DATA_ODS_DZ, DATA_ODS_MC, ZAOKR_SKL, "
            "CZY_MIN_KWOTA) VALUES (1, 'Spółka Wodna Alfa', 'SWA', 1, 1, 31, 3, -2, 0)",
            "INSERT INTO DOK_OKRES (ID_OKRES, NAZWA, DATA_OD, DATA_DO, DATA_PLATNOSCI) "
            "VALUES (10, '2026', '2026-01-01', '2026-12-31', '2026-03-31')",
            "INSERT INTO SPOLKI_OKR (ID_SPOLKI, ID_OKRES, KWOTA_M, KWOTA_D, KOSZTY_UPOMNIENIA, ODSETKI, ZAMKNIETY, "
            "MIN_KWOTA_SKL) VALUES (1, 10, 10, 5, 8.8, 11.25, 0, 0)",
        };
        // The seed rows are committed through `a`, so `b` sees them too: one town, company 1,
        // period 10 (2026) and the company's rates for that period.
        for (const char* s : sql)
            execCommitted(a, QString::fromUtf8(s));
        dodajCzlonkow(a, kCzlonkowie);
    }

    void TearDown() override
    {
        // Both attachments are closed before the database is dropped.
        a.close();
        b.close();
        // `m_plik` stays empty when SetUp skipped before naming the file, so there is then nothing
        // to drop.
        if (!m_plik.isEmpty())
            Connection::dropDatabase(m_params);
    }

    // The most documents of the kind one member holds in the period (the reminders
    // of a test all have one date).
    int najwiecejNaCzlonka(int typ)
    {
        // The inner query counts the documents of each member, and MAX takes the largest count.
        // COALESCE gives 0 when there are no documents. If any member got two, the result is 2 and
        // the "never doubled" checks fail.
        return scalarCommitted(a,
                               "SELECT COALESCE(MAX(N), 0) FROM (SELECT COUNT(*) AS N FROM DOK WHERE ID_DOK_TYP = :T "
                               "AND ID_OKRES = 10 GROUP BY ID_KONTRAH)",
                               Params {{"T", typ}})
            .toInt();
    }
    int czlonkowieZDokumentem(int typ)
    {
        return scalarCommitted(a, "SELECT COUNT(DISTINCT ID_KONTRAH) FROM DOK WHERE ID_DOK_TYP = :T AND ID_OKRES = 10",
                               Params {{"T", typ}})
            .toInt();
    }
    void usunDokumenty(int typ)
    {
        // Positions are removed before their documents, by document kind, so every loop round
        // starts with no documents of that kind.
        execCommitted(a, "DELETE FROM DOK_POZ WHERE ID_DOK_TYP_DOK = :T", Params {{"T", typ}});
        execCommitted(a, "DELETE FROM DOK WHERE ID_DOK_TYP = :T", Params {{"T", typ}});
    }

    ConnectionParams m_params;
    QString m_plik;
    Connection a, b;
};

// These parameters start a contribution run for company 1 and period 10, dated the first of
// February 2026.
ParametrySkladek skladki()
{
    ParametrySkladek p;
    p.idSpolki = 1;
    p.idOkres = 10;
    p.dataDok = kDataDok;
    p.dataPlatnosci = QDate(2026, 3, 31);
    p.dataOdsetek = QDate(2026, 4, 1);
    p.dzis = kDataDok;
    return p;
}

ParametryWezwan upomnienia()
{
    // `wezwania = false` asks for reminders rather than demand letters. Payment falls seven days
    // after the document date.
    ParametryWezwan p;
    p.idSpolki = 1;
    p.idOkres = 10;
    p.wezwania = false;
    p.dataDok = kDataDok;
    p.dataPlatnosci = kDataDok.addDays(7);
    p.dzis = kDataDok;
    return p;
}

// What the second workstation was told: the refusal's text, or the run's result.
struct Drugi {
    bool odmowa = false;
    QString tekst;
    // The value stays -1 when the run was refused or never started.
    int dokumenty = -1;
};

// Only the busy refusal `GenerowanieZajete` is caught, so any other error still reaches the test
// and fails it.
template <typename F> Drugi uruchom(F&& przebieg)
{
    Drugi d;
    try {
        d.dokumenty = przebieg();
    } catch (const GenerowanieZajete& e) {
        d.odmowa = true;
        d.tekst = e.text();
    }
    return d;
}

enum class Chwila { PrzedPierwszym, PierwszyKrok, SrodekBiegu, OstatniKrok, PoZatwierdzeniu };

struct Przypadek {
    Chwila chwila;
    bool odmowa; // the second run is refused rather than finding nothing
};

// Before A starts and after A has committed, B goes through. While A is between steps, B must be
// refused.
const Przypadek kChwile[] = {
    {Chwila::PrzedPierwszym, false}, {Chwila::PierwszyKrok, true},     {Chwila::SrodekBiegu, true},
    {Chwila::OstatniKrok, true},     {Chwila::PoZatwierdzeniu, false},
};

// Runs A on workstation A; B is started at the given moment on workstation B.
template <typename RunA, typename RunB> Drugi wBiegu(Chwila chwila, RunA&& runA, RunB&& runB)
{
    Drugi d;
    if (chwila == Chwila::PrzedPierwszym)
        d = uruchom(runB);
    // B runs inside A's progress callback, on the same thread, while A's run is still open. B has
    // to answer at once: if B waited for A it would never finish. For 120 members the moments fire
    // at done = 1, 60 and 120. Returning true lets A carry on.
    runA([&](int zrobione, int wszystkie) {
        const bool teraz = (chwila == Chwila::PierwszyKrok && zrobione == 1)
            || (chwila == Chwila::SrodekBiegu && zrobione == wszystkie / 2)
            || (chwila == Chwila::OstatniKrok && zrobione == wszystkie);
        if (teraz)
            d = uruchom(runB);
        return true;
    });
    // By the time `runA` returns, A's run has committed, so B finds every parcel already charged.
    if (chwila == Chwila::PoZatwierdzeniu)
        d = uruchom(runB);
    return d;
}

} // namespace

TEST_F(DwaStanowiska, ContributionRunIsNeverDoubledWhateverTheMoment)
{
    for (const Przypadek& c : kChwile) {
        SCOPED_TRACE(int(c.chwila));
        // Each moment starts from no contribution documents at all.
        usunDokumenty(Skladka);
        GenerowanieSkladek genA(a), genB(b);
        const Drugi d = wBiegu(
            c.chwila, [&](const auto& postep) { genA.generuj(skladki(), postep); },
            [&] { return genB.generuj(skladki()).dokumenty; });
        EXPECT_EQ(d.odmowa, c.odmowa);
        if (c.odmowa) {
            EXPECT_EQ(d.tekst,
                      QStringLiteral("Generowanie dokumentów składek tej spółki i okresu jest właśnie "
                                     "wykonywane na innym stanowisku.\n\nNic nie zostało zapisane. "
                                     "Spróbuj ponownie po jego zakończeniu."));
        } else {
            // In the before-first case B does the work and reports 120. After commit B finds
            // nothing, and the closing message says so.
            EXPECT_EQ(GenerowanieSkladek::komunikatKonca(d.dokumenty),
                      c.chwila == Chwila::PoZatwierdzeniu
                          ? QStringLiteral("Dla wszystkich działek zostały już wystawione dokumenty składek.")
                          : QStringLiteral("Wygenerowano %1 dokumentów składek.").arg(kCzlonkowie));
        }
        // Whichever moment was tried, every member ends with exactly one document.
        EXPECT_EQ(najwiecejNaCzlonka(Skladka), 1);
        EXPECT_EQ(czlonkowieZDokumentem(Skladka), kCzlonkowie);
    }
}

TEST_F(DwaStanowiska, ReminderRunOfOneDateIsNeverDoubledWhateverTheMoment)
{
    // Contributions are issued once, before the loop, so the reminders have receivables to chase.
    GenerowanieSkladek(a).generuj(skladki());
    for (const Przypadek& c : kChwile) {
        SCOPED_TRACE(int(c.chwila));
        usunDokumenty(Upomnienie);
        GenerowanieWezwan genA(a), genB(b);
        ParametryWezwan p = upomnienia();
        // 15 April 2026 lies after the contributions' payment date of 31 March, so they are
        // overdue on this date.
        p.dataDok = QDate(2026, 4, 15);
        p.dataPlatnosci = p.dataDok.addDays(7);
        const Drugi d = wBiegu(
            c.chwila, [&](const auto& postep) { genA.generuj(p, postep); }, [&] { return genB.generuj(p).dokumenty; });
        EXPECT_EQ(d.odmowa, c.odmowa);
        if (c.odmowa) {
            EXPECT_TRUE(d.tekst.startsWith(QStringLiteral("Generowanie dokumentów upomnień tej spółki i okresu jest "
                                                          "właśnie wykonywane na innym stanowisku.")));
        } else if (c.chwila == Chwila::PoZatwierdzeniu) {
            // After A commits, B issues no reminders, because every member already has one with
            // this date.
            EXPECT_EQ(d.dokumenty, 0);
        }
        EXPECT_EQ(najwiecejNaCzlonka(Upomnienie), 1);
        EXPECT_EQ(czlonkowieZDokumentem(Upomnienie), kCzlonkowie);
    }
}

// Both started together from two threads at spread-out offsets: one of them charges
// every member once, the other is refused or finds nothing.
TEST_F(DwaStanowiska, RunsStartedTogetherChargeEveryMemberOnce)
{
    // The offsets are milliseconds between the two starts: from truly simultaneous to well apart.
    for (int przesuniecie : {0, 1, 3, 10, 30, 60}) {
        SCOPED_TRACE(przesuniecie);
        usunDokumenty(Skladka);
        Drugi wa, wb;
        // A runs on its own thread over connection `a`, while B runs on the main thread over `b`.
        std::thread ta([&] { wa = uruchom([&] { return GenerowanieSkladek(a).generuj(skladki()).dokumenty; }); });
        std::this_thread::sleep_for(std::chrono::milliseconds(przesuniecie));
        wb = uruchom([&] { return GenerowanieSkladek(b).generuj(skladki()).dokumenty; });
        ta.join();
        // `max(…, 0)` turns a refusal's -1 into 0. For example, 120 + 0 passes, while 120 + 120
        // would mean a double charge.
        EXPECT_EQ(std::max(wa.dokumenty, 0) + std::max(wb.dokumenty, 0), kCzlonkowie);
        EXPECT_EQ(najwiecejNaCzlonka(Skladka), 1);
        EXPECT_EQ(czlonkowieZDokumentem(Skladka), kCzlonkowie);
    }
}
