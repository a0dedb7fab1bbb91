// Parcel rules on a real database (those that need none are in test_parcel_areas): the
// delete rules, sale and division as a table of area situations, the lines left for
// the period's end carried out (or refused) by the closing, the parcel work in the
// member card's transaction, and what the parcel edit's modes refuse.
#include "SpolkiDb.h"
#include "platform/data/Money.h"
#include "registers/rules/Dzialki.h"
#include "registers/rules/KartaKontrahenta.h"
#include "registers/rules/EdycjaDzialki.h"
#include "registers/rules/SprzedazDzialek.h"
#include "registers/rules/ZamykanieOkresu.h"
#include <string>
#include <utility>
#include <vector>

using namespace orven;
using namespace orven::test;
using namespace orven::rejestry;
using namespace orven::wspolne;

namespace {

// Reads a decimal literal as Money, the type parcel areas are held in. For example, ha("7.5") is
// parcel 1's drained area.
Money ha(const char* t) { return *Money::parse(QLatin1String(t)); }

// A closing conversation that answers yes to every question and collects each information and
// message text in zapis.
struct Tak : RozmowaZamkniecia {
    QStringList zapis;
    bool pytaj(const QString&) override { return true; }
    void informuj(const QString& t) override { zapis << t; }
    void komunikat(const QString& t) override { zapis << t; }
    void pokazNierozliczone() override { }
};

// Parcel 1 of member 1 in company 1: 7.5 ha drained, 2.5 ha meliorated, leased to member 3.
class Parcels : public SpolkiDb {
protected:
    // The parcel rows are committed by the other workstation before tr is started. Every rule call
    // in these tests then runs in tr on the tested connection.
    void SetUp() override
    {
        SpolkiDb::SetUp();
        wstawDzialke([this](const char* sql) { exec(sql); });
        tr = std::make_unique<Transaction>(polaczenie);
        tr->start();
    }
    // Rolls back whatever a test left open. Tests that commit leave tr inactive, hence the check.
    // tr goes before the base closes the connection it runs on.
    void TearDown() override
    {
        if (tr && tr->active())
            tr->rollback();
        tr.reset();
        SpolkiDb::TearDown();
    }
    // A parcel that fails to load is recorded as a test failure, yet a default Dzialka is still
    // returned.
    rejestry::Dzialka dzialka(int id = 1)
    {
        rejestry::Dzialka d;
        EXPECT_TRUE(rejestry::wczytajDzialke(*tr, id, d));
        return d;
    }
    // A line of sale 7 for the parcel with the given areas and new owner, posted.
    QString linia(const char* d, const char* m, int wl = 2, int okres = 1)
    {
        const rejestry::Dzialka dz = dzialka();
        const auto ls = rejestry::linie(*tr, 1, 7);
        // The remainder is taken after the lines already saved in sale 7. A second call therefore
        // starts from what the earlier lines left: after linia("5","2.5") the next line starts
        // with 2.5 drained and 0 meliorated.
        const rejestry::Pozostale p = rejestry::pozostale(dz, ls);
        rejestry::Linia l = rejestry::nowaLinia(*tr, dz, p, 7, okres, QDate(2023, 6, 1));
        l.idWlNew = wl;
        l.powDNew = ha(d);
        l.powMNew = ha(m);
        return rejestry::zapiszLinie(*tr, l, p, true);
    }
    // Reads inside tr, so it sees this test's uncommitted writes, which scalar on the other
    // workstation cannot. It returns an empty Value when no row comes back.
    Value wTr(const QString& sql)
    {
        Query q(*tr, sql);
        const Row r = q.fetchOne();
        return r.isEmpty() ? Value() : r[0];
    }
    std::unique_ptr<Transaction> tr;
};

} // namespace

TEST_F(Parcels, DeleteIsRefusedWhileAnythingNamesTheParcel)
{
    // 2: used flag; 3: on a document position with the flag clear; 4: in a sale line; 5: free.
    for (int id = 2; id <= 5; ++id)
        exec(
            QStringLiteral(
                "INSERT INTO DZIALKI (ID_DZIALKI, ID_KONTRAH_WL, NR_DZIALKI, ID_SPOLKI, AKTYWNA, POW_M, POW_D, POW, UZYTA) "
                "VALUES (%1, 1, 'P%1', 1, 1, 1, 0, 1, %2)")
                .arg(id)
                .arg(id == 2 ? 1 : 0));
    // Parcel 3's position needs a document, so document 50 is added first.
    dokument(50, 1, 1, "10", "10");
    exec("INSERT INTO DOK_POZ (ID_DOK, ID_DZIALKI, ID_DOK_TYP_DOK, ID_DOK_TYP_POZ, KWOTA) VALUES (50, 3, 1, 1, 10)");
    // The flag is cleared after the position is written, so only the position itself can refuse
    // parcel 3's delete.
    exec("UPDATE DZIALKI SET UZYTA = 0 WHERE ID_DZIALKI = 3");
    exec(
        "INSERT INTO DZIALKI_SPRZ (ID_SPRZEDAZY, ID_DZIALKI_OLD, ID_DZIALKI_NEW, ID_KONTRAH_WL_NEW, POW_M_NEW, POW_D_NEW, "
        "POW_NEW, ID_OKRES, WYKONANO) VALUES (9, 4, 90, 2, 1, 0, 1, 1, 0)");

    // The outcomes expected for parcels 2 to 5, in that order.
    const rejestry::UsuwanieDzialki oczekiwane[]
        = {rejestry::UsuwanieDzialki::Uzyta, rejestry::UsuwanieDzialki::NaDokumentach,
           rejestry::UsuwanieDzialki::WSprzedazy, rejestry::UsuwanieDzialki::Mozliwe};
    for (int id = 2; id <= 5; ++id)
        EXPECT_EQ(rejestry::usunDzialke(*tr, id), oczekiwane[id - 2]) << id;
    EXPECT_EQ(rejestry::usunDzialke(*tr, 77), rejestry::UsuwanieDzialki::BrakDzialki);
    tr->commit();
    // After the commit only parcel 5 is gone: 3 of the 4 rows remain.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DZIALKI WHERE ID_DZIALKI BETWEEN 2 AND 5").toInt(), 3);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DZIALKI WHERE ID_DZIALKI = 5").toInt(), 0);
    EXPECT_EQ(rejestry::tekstOdmowyUsuniecia(rejestry::UsuwanieDzialki::Uzyta),
              QStringLiteral("Działka została użyta w rozrachunkach.\nUsuwanie zablokowane.\n\n"
                             "Aby działka nie była brana w rozrachunkach należy ustawić ją jako NIEAKTYWNĄ."));
    EXPECT_EQ(rejestry::pytanieUsuniecia("12/4"), QStringLiteral("Czy usunąć działkę o numerze: 12/4?"));
}

TEST_F(Parcels, NewLinesStartWithWhatRemains)
{
    const rejestry::Dzialka dz = dzialka();
    // With no lines yet, the remainder is the whole parcel: 7.5 drained plus 2.5 meliorated is 10.
    // Lessee 3, lease and payer are copied from the parcel. The new owner starts at 0, and the new
    // parcel's id comes from the generator set to 100.
    rejestry::Linia l = rejestry::nowaLinia(*tr, dz, rejestry::pozostale(dz, {}), 7, 1, QDate(2023, 6, 1));
    EXPECT_EQ(l.powDNew, ha("7.5"));
    EXPECT_EQ(l.powMNew, ha("2.5"));
    EXPECT_EQ(l.powNew, ha("10"));
    EXPECT_EQ(l.nrDzialki, QStringLiteral("12/4"));
    EXPECT_EQ(l.idDzNew, 3);
    EXPECT_EQ(l.dzierzawaNew, 1);
    EXPECT_EQ(l.platnikNew, 1);
    EXPECT_EQ(l.idWlNew, 0);
    EXPECT_GT(l.idDzialkiNew, 100);
    // Saving while the owner is still 0 is refused with the owner message.
    EXPECT_EQ(rejestry::zapiszLinie(*tr, l, rejestry::pozostale(dz, {}), true),
              QStringLiteral("Należy wprowadzić nowego właściciela."));

    ASSERT_EQ(linia("7.5", "2.5"), QString());
    // The first line covers the parcel: the next one starts with nothing and is refused so.
    const auto ls = rejestry::linie(*tr, 1, 7);
    // After a full first line, the next one starts at zero. Owner 1 is set so that the area check,
    // not the owner check, is what refuses it.
    rejestry::Linia druga = rejestry::nowaLinia(*tr, dz, rejestry::pozostale(dz, ls), 7, 1, QDate(2023, 6, 1));
    EXPECT_TRUE(druga.powDNew.isZero());
    EXPECT_TRUE(druga.powMNew.isZero());
    druga.idWlNew = 1;
    EXPECT_EQ(rejestry::zapiszLinie(*tr, druga, rejestry::pozostale(dz, ls), true),
              QStringLiteral("Należy ustalić powieżchnię nowej działki."));

    // Typing 10 where 7.5 remain cuts back; a negative value becomes 0.
    const auto c = rejestry::przytnij(ha("10"), ha("7.5"));
    EXPECT_EQ(c.wartosc, ha("7.5"));
    EXPECT_EQ(c.komunikat, QStringLiteral("Nowa powierzchnia działki nie może być większa niż stara powierzchnia."));
    EXPECT_EQ(rejestry::przytnij(ha("-1"), ha("7.5")).wartosc, Money {});
    EXPECT_TRUE(rejestry::przytnij(ha("7.5"), ha("7.5")).komunikat.isEmpty());

    // Stored lines over the parcel's area never leave a negative remainder.
    rejestry::Linia za = ls.front();
    // Together the two lines claim 16.5 drained against 7.5 and 5 meliorated against 2.5. The
    // remainder stops at zero instead of going to -9 and -2.5.
    za.powDNew = ha("9");
    const auto p = rejestry::pozostale(dz, {ls.front(), za});
    EXPECT_EQ(p.d, Money {});
    EXPECT_EQ(p.m, Money {});
}

TEST_F(Parcels, LineChecksInTheirOrder)
{
    const rejestry::Dzialka dz = dzialka();
    const rejestry::Pozostale p = rejestry::pozostale(dz, {});
    struct T {
        const char* opis;
        int wl, dz, dzierzawa;
        const char* d;
        const char* m;
        QString blad;
    };
    // The rows follow the order the checks run in. Each row passes the earlier checks and fails
    // just one. "above the remainder" is 0.0001 over the 7.5 drained, and only "fine" gets past
    // all of them.
    const T przypadki[] = {
        {"no owner", 0, 3, 1, "1", "1", QStringLiteral("Należy wprowadzić nowego właściciela.")},
        {"owner is lessee", 3, 3, 1, "1", "1", QStringLiteral("Właściciel i Dzierżawca nie może być ten sam.")},
        {"lease without lessee", 2, 0, 1, "1", "1",
         QStringLiteral("Została ustawiona dzierżawa działki a nie został wybrany dzierżawca.")},
        {"no area", 2, 0, 0, "0", "0", QStringLiteral("Należy ustalić powieżchnię nowej działki.")},
        {"above the remainder", 2, 0, 0, "7.5001", "1",
         QStringLiteral("Nowa powierzchnia działki nie może być większa niż stara powierzchnia.")},
        {"negative", 2, 0, 0, "-1", "1", QStringLiteral("Nowa powierzchnia działki nie może być ujemna.")},
        {"fine", 2, 3, 1, "7.5", "0", QString()},
    };
    for (const T& t : przypadki) {
        rejestry::Linia l = rejestry::nowaLinia(*tr, dz, p, 7, 1, QDate(2023, 6, 1));
        l.idWlNew = t.wl;
        l.idDzNew = t.dz;
        l.dzierzawaNew = t.dzierzawa;
        l.powDNew = ha(t.d);
        l.powMNew = ha(t.m);
        EXPECT_EQ(rejestry::zapiszLinie(*tr, l, p, true), t.blad) << t.opis;
    }
    // Only the "fine" row was written to the sale table.
    EXPECT_EQ(wTr("SELECT COUNT(*) FROM DZIALKI_SPRZ").toInt(), 1);

    // A lease unticked clears lessee and payer on save.
    auto ls = rejestry::linie(*tr, 1, 7);
    ASSERT_EQ(ls.size(), 1);
    ls[0].dzierzawaNew = 0;
    ls[0].platnikNew = 1;
    // The remainder is taken with the edited line's own new id passed, so the line's 7.5 drained
    // still fits. Unticking the lease while the payer is 1 must clear both lessee and payer.
    EXPECT_EQ(rejestry::zapiszLinie(*tr, ls[0], rejestry::pozostale(dz, ls, ls[0].idDzialkiNew), false), QString());
    ls = rejestry::linie(*tr, 1, 7);
    EXPECT_EQ(ls[0].idDzNew, 0);
    EXPECT_EQ(ls[0].platnikNew, 0);
    // The total is rebuilt from the stored areas: 7.5 plus 0.
    EXPECT_EQ(ls[0].powNew, ha("7.5"));

    // A prepared line goes.
    EXPECT_TRUE(rejestry::usunLinie(*tr, ls[0]));
    // A line not yet carried out can be deleted, which leaves the sale table empty.
    EXPECT_EQ(wTr("SELECT COUNT(*) FROM DZIALKI_SPRZ").toInt(), 0);
}

namespace {
// The lines of one division as (drained, meliorated) pairs. zgodne says whether they add up
// exactly to parcel 1's 7.5 and 2.5.
struct Podzial {
    const char* opis;
    std::vector<std::pair<const char*, const char*>> linie; // drained, meliorated
    bool zgodne;
};
class Division : public Parcels, public ::testing::WithParamInterface<Podzial> { };
} // namespace

TEST_P(Division, CarriedOutNowOnlyWhenTheAreasAddUp)
{
    const Podzial& t = GetParam();
    // Owners alternate 2, 1, 2. Owner 3 is never used because every new line copies lessee 3, and
    // an owner who is also the lessee is refused.
    int wl = 2;
    for (const auto& [d, m] : t.linie) {
        ASSERT_EQ(linia(d, m, wl), QString()) << t.opis;
        wl = wl == 2 ? 1 : 2;
    }
    // Both ways are tried on the same lines. When the sums differ, both refuse with the same text.
    // When the sums agree, the lines are first left for the period's end and then carried out at
    // once.
    const QString naKoniec = rejestry::zostawNaKoniecOkresu(*tr, 1, 7);
    const QString teraz = rejestry::sprzedajTeraz(*tr, 1, 1, 7);
    EXPECT_EQ(naKoniec, t.zgodne ? QString() : rejestry::tekstSumyNiezgodne());
    EXPECT_EQ(teraz, t.zgodne ? QString() : rejestry::tekstSumyNiezgodne());
    tr->commit();
    const int nowe = int(t.linie.size());
    // Each carried-out line marks itself done and creates one new parcel above id 100. Their
    // totals add back up to the 10 ha of parcel 1, which is marked sold.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DZIALKI_SPRZ WHERE WYKONANO = 1").toInt(), t.zgodne ? nowe : 0);
    EXPECT_EQ(scalar("SELECT COALESCE(SPRZEDANA, 0) FROM DZIALKI WHERE ID_DZIALKI = 1").toInt(), t.zgodne ? 1 : 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DZIALKI WHERE ID_DZIALKI > 100").toInt(), t.zgodne ? nowe : 0);
    if (t.zgodne) {
        EXPECT_EQ(scalar("SELECT SUM(POW) FROM DZIALKI WHERE ID_DZIALKI > 100").toMoney(), ha("10"));
        // A new transaction after the commit: the sold parcel is only shown, a second sale is
        // refused, and a carried-out line can be neither deleted nor saved again.
        tr->start();
        // Sold: shown only, and not sold a second time.
        EXPECT_TRUE(rejestry::tylkoDoPokazu(*tr, 1));
        EXPECT_EQ(rejestry::sprzedajTeraz(*tr, 1, 1, 7),
                  QStringLiteral("Działka została już sprzedana lub podzielona.\nOperacja zablokowana."));
        auto ls = rejestry::linie(*tr, 1, 7);
        EXPECT_FALSE(rejestry::usunLinie(*tr, ls[0]));
        EXPECT_EQ(rejestry::zapiszLinie(*tr, ls[0], {}, false), rejestry::tekstLiniaWykonana());
    }
}

// "divided in three" adds up to 7.5 and 2.5. The short cases miss by 0.0001 (7.4999 drained, or
// 1.2499 plus 1.25 meliorated), or cover only 3 and 1. Names are built from the index because
// gtest names allow only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Areas, Division,
    ::testing::Values(Podzial {"whole parcel sold", {{"7.5", "2.5"}}, true},
                      Podzial {"divided in three", {{"2.5", "1"}, {"2.5", "1"}, {"2.5", "0.5"}}, true},
                      Podzial {"drained short by 0.0001", {{"7.4999", "2.5"}}, false},
                      Podzial {"meliorated short by 0.0001 over two lines", {{"7.5", "1.2499"}, {"0", "1.25"}}, false},
                      Podzial {"only part divided", {{"3", "1"}}, false}),
    [](const auto& i) { return "case" + std::to_string(i.index); });

TEST_F(Parcels, ClosingCarriesOutTheLinesLeftForThePeriodsEnd)
{
    // 5 + 2.5 gives 7.5 drained and 2.5 + 0 gives 2.5 meliorated, so the two lines add up before
    // they are left for the period's end.
    ASSERT_EQ(linia("5", "2.5"), QString());
    ASSERT_EQ(linia("2.5", "0", 1), QString());
    ASSERT_EQ(rejestry::zostawNaKoniecOkresu(*tr, 1, 7), QString());
    tr->commit();

    ZamykanieOkresu z(polaczenie);
    Tak r;
    // Closing period 1 of company 1 with every question answered yes. The closing's error text is
    // printed if it fails.
    ASSERT_EQ(z.zamknij({}, 1, 1, r), ZamykanieOkresu::Wynik::Zamknieto) << z.blad().toStdString();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DZIALKI_SPRZ WHERE WYKONANO = 1").toInt(), 2);
    EXPECT_EQ(scalar("SELECT SPRZEDANA FROM DZIALKI WHERE ID_DZIALKI = 1").toInt(), 1);
    // The new parcels start with the new period.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DZIALKI D JOIN DOK_OKRES O ON O.ID_OKRES = %1 "
                                    "WHERE D.ID_DZIALKI > 100 AND D.DATA_ZAKUPU = O.DATA_OD")
                         .arg(z.idNowegoOkresu()))
                  .toInt(),
              2);
}

TEST_F(Parcels, ClosingRefusesLinesThatNoLongerAddUp)
{
    ASSERT_EQ(linia("7.5", "2.5"), QString());
    ASSERT_EQ(rejestry::zostawNaKoniecOkresu(*tr, 1, 7), QString());
    // The parcel's area changed after the lines were left for the period's end.
    Query u(*tr, QStringLiteral("UPDATE DZIALKI SET POW_D = 8, POW = 10.5 WHERE ID_DZIALKI = 1"));
    u.exec();
    tr->commit();

    ZamykanieOkresu z(polaczenie);
    Tak r;
    EXPECT_EQ(z.zamknij({}, 1, 1, r), ZamykanieOkresu::Wynik::Blad);
    EXPECT_TRUE(z.blad().startsWith(QStringLiteral(
        "Sprzedaży / podziałów działek przygotowanych na koniec okresu nie można wykonać:\n- działka nr 12/4 (id 1): "
        "Suma powierzchni wynikająca ze sprzedazy")))
        << z.blad().toStdString();
    EXPECT_EQ(scalar("SELECT ZAMKNIETY FROM SPOLKI_OKR WHERE ID_SPOLKI = 1 AND ID_OKRES = 1").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DZIALKI_SPRZ WHERE COALESCE(WYKONANO, 0) = 0").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COALESCE(SPRZEDANA, 0) FROM DZIALKI WHERE ID_DZIALKI = 1").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DZIALKI").toInt(), 1);
}

// The parcel window's work done in the member card's lent transaction: kept by
// the card's save, gone with its cancel, in every mode that writes; a parcel the card
// adds itself too.
TEST_F(Parcels, ParcelWorkFollowsTheCardsTransaction)
{
    // The fixture's transaction is ended first. In this test the card's transaction carries all of
    // the parcel work.
    tr->rollback();
    enum Praca { DodajWl, DodajDz, Popraw, Usun, Dopisz };
    struct T {
        const char* opis;
        Praca praca;
        bool zapisz;
    };
    const T przypadki[] = {
        {"add as owner, save", DodajWl, true},  {"add as owner, cancel", DodajWl, false},
        {"add as lessee, save", DodajDz, true}, {"add as lessee, cancel", DodajDz, false},
        {"modify areas, save", Popraw, true},   {"modify areas, cancel", Popraw, false},
        {"delete, save", Usun, true},           {"delete, cancel", Usun, false},
        {"card adds, save", Dopisz, true},      {"card adds, cancel", Dopisz, false},
    };
    for (const T& t : przypadki) {
        SCOPED_TRACE(t.opis);
        // Each case starts again from parcel 1 plus a fresh parcel 2 (owner 1, 1 + 1 = 2 ha),
        // committed by the other workstation, so cases never see each other's results.
        exec("DELETE FROM DZIALKI WHERE ID_DZIALKI <> 1");
        exec(
            "INSERT INTO DZIALKI (ID_DZIALKI, ID_KONTRAH_WL, NR_DZIALKI, ID_SPOLKI, AKTYWNA, POW_M, POW_D, POW, UZYTA) "
            "VALUES (2, 1, 'W2', 1, 1, 1, 1, 2, 0)");
        KartaKontrahenta karta(polaczenie, 1);
        // The card of member 1 is opened for modify with company 1 chosen. Its context lends the
        // card's session to the parcel edit.
        ASSERT_EQ(karta.otworz(TrybEdycji::Popraw, 1), KartaKontrahenta::Otwarcie::Pokaz);
        ASSERT_TRUE(karta.wybierzSpolke(1));
        const KontekstKarty kx = karta.kontekst();
        EdycjaDzialki e(kx.sesja());
        QStringList pytania;
        switch (t.praca) {
        case DodajWl:
        case DodajDz: {
            // As lessee, the first save is refused for lacking an owner. Owner 2 is then set, and
            // the card's member stays lessee.
            ASSERT_EQ(e.otworz({TrybEdycji::Dodaj, t.praca != DodajWl}, 0, &kx), EdycjaDzialki::Otwarcie::Pokaz);
            e.wiersz().nrDzialki = QStringLiteral("N1");
            e.wiersz().powD = ha("0.5");
            if (t.praca == DodajDz) {
                EXPECT_EQ(e.zapisz(), QStringLiteral("Należy wybrać właściciela działki."));
                e.wiersz().idWl = 2;
            }
            EXPECT_EQ(e.zapisz(), QString());
            break;
        }
        case Popraw: {
            ASSERT_EQ(e.otworz(TrybEdycji::Popraw, 2, &kx), EdycjaDzialki::Otwarcie::Pokaz);
            // With 1 drained, meliorated 3.2501 makes 4.2501 in total. The save must succeed and
            // report its notice through the flag.
            e.wiersz().powM = ha("3.2501");
            bool notice = false;
            EXPECT_EQ(e.zapisz(&notice), QString());
            EXPECT_TRUE(notice);
            break;
        }
        case Usun:
            EXPECT_EQ(e.otworz(TrybEdycji::Usun, 2, &kx,
                               [&](const QString& q) {
                                   pytania << q;
                                   return true;
                               }),
                      EdycjaDzialki::Otwarcie::Usunieto);
            // Delete asks exactly one question, naming parcel W2.
            EXPECT_EQ(pytania, QStringList {QStringLiteral("Czy usunąć działkę o numerze: W2?")});
            break;
        // Parcel N1 is added with 0.5 and 0.25, which the checks below read as 0.7500 in total.
        case Dopisz: dopiszDzialke(kx, {QStringLiteral("N1"), 0, ha("0.5"), ha("0.25")}); break;
        }
        // Only the card's save or cancel decides whether the work above stays.
        if (t.zapisz)
            karta.zapisz();
        else
            karta.rezygnuj();
        karta.zamknij();

        // These reads go through the other workstation after the card has closed, so they see only
        // committed rows.
        const int nowych = scalar("SELECT COUNT(*) FROM DZIALKI WHERE NR_DZIALKI = 'N1'").toInt();
        const Money powW2 = scalar("SELECT COALESCE(MAX(POW), 0) FROM DZIALKI WHERE ID_DZIALKI = 2").toMoney();
        const int w2 = scalar("SELECT COUNT(*) FROM DZIALKI WHERE ID_DZIALKI = 2").toInt();
        switch (t.praca) {
        case DodajWl:
        case DodajDz:
            EXPECT_EQ(nowych, t.zapisz ? 1 : 0);
            if (t.zapisz && t.praca == DodajDz) {
                // 11 is lessee 1 times 10 plus payer 1: the card's member is both lessee and
                // payer.
                EXPECT_EQ(scalar("SELECT ID_KONTRAH_DZ * 10 + PLATNIK_DZIERZAWCA FROM DZIALKI WHERE NR_DZIALKI = 'N1'")
                              .toInt(),
                          11);
            }
            break;
        // 4.2501 when saved; the original 2 when cancelled.
        case Popraw: EXPECT_EQ(powW2, t.zapisz ? ha("4.2501") : ha("2")); break;
        case Usun: EXPECT_EQ(w2, t.zapisz ? 0 : 1); break;
        case Dopisz:
            EXPECT_EQ(nowych, t.zapisz ? 1 : 0);
            if (t.zapisz) {
                // The card's member owns it alone in the card's company, bought on the period's
                // first day: active, unused, unsold, no lease, no locality.
                EXPECT_EQ(scalar("SELECT ID_KONTRAH_WL || ' ' || ID_KONTRAH_DZ || ' ' || DZIERZAWA || ' ' || "
                                 "CZY_JEST_KONIEC_DZIER || ' ' || PLATNIK_DZIERZAWCA || ' ' || ID_SPOLKI || ' ' || "
                                 "AKTYWNA || ' ' || UZYTA || ' ' || SPRZEDANA || ' ' || POW || ' ' || "
                                 "IIF(ID_KODY IS NULL AND DATA_DZIERZAWY_DO IS NULL, 'NULL', '?') "
                                 "FROM DZIALKI WHERE NR_DZIALKI = 'N1'")
                              .toString(),
                          QStringLiteral("1 0 0 0 0 1 1 0 0 0.7500 NULL"));
                EXPECT_EQ(scalar("SELECT DATA_ZAKUPU FROM DZIALKI WHERE NR_DZIALKI = 'N1'").toDate(), kx.dataOd());
            }
            break;
        }
        // Saving and cancelling alike leave the member's lock released.
        EXPECT_EQ(blokada("KONTRAH", "ID_KONTRAH", 1), 0);
    }
}

TEST_F(Parcels, WindowModesRefuseWhatTheyMust)
{
    // Edits on the fixture's transaction, with no card context.
    EdycjaDzialki e(*tr);
    // For a missing parcel, show mode opens nothing, while modify reports that the data has
    // changed.
    EXPECT_EQ(e.otworz(TrybEdycji::Pokaz, 77), EdycjaDzialki::Otwarcie::Nic);
    EXPECT_EQ(e.otworz(TrybEdycji::Popraw, 77), EdycjaDzialki::Otwarcie::Zmieniony);
    EXPECT_EQ(e.komunikat(), QStringLiteral("Dane na formatce zostały zmienione."));

    // A leased parcel saved without a lessee stays unsaved.
    ASSERT_EQ(e.otworz(TrybEdycji::Popraw, 1), EdycjaDzialki::Otwarcie::Pokaz);
    EXPECT_EQ(e.nazwaSpolki(), QStringLiteral("Spółka Wodna Gąbin"));
    // Removing the lessee while the lease flag stays set is refused on save.
    e.wiersz().idDz = 0;
    EXPECT_EQ(e.zapisz(), rejestry::tekstBrakDzierzawcy());
    // "Wyczyść" clears the lessee, lease and payer.
    EXPECT_EQ(e.wyczyscDzierzawce(), QString());
    EXPECT_EQ(e.wiersz().dzierzawa, 0);
    EXPECT_EQ(e.wiersz().platnik, 0);
    EXPECT_EQ(e.zapisz(), QString());
    // 0 means lease, payer and lessee are all cleared in the saved row.
    EXPECT_EQ(wTr("SELECT DZIERZAWA * 100 + PLATNIK_DZIERZAWCA * 10 + ID_KONTRAH_DZ FROM DZIALKI WHERE ID_DZIALKI = 1")
                  .toInt(),
              0);

    // An inactive parcel: "Wyczyść" refused; show mode: only modify offers it.
    Query u(*tr, QStringLiteral("UPDATE DZIALKI SET AKTYWNA = 0 WHERE ID_DZIALKI = 1"));
    u.exec();
    ASSERT_EQ(e.otworz(TrybEdycji::Popraw, 1), EdycjaDzialki::Otwarcie::Pokaz);
    EXPECT_EQ(e.wyczyscDzierzawce(), rejestry::tekstNieaktywnaLubSprzedana());
    ASSERT_EQ(e.otworz(TrybEdycji::Pokaz, 1), EdycjaDzialki::Otwarcie::Pokaz);
    EXPECT_EQ(e.wyczyscDzierzawce(), rejestry::tekstTylkoModyfikacja());

    // A sold parcel opens for modify as show.
    Query s(*tr, QStringLiteral("UPDATE DZIALKI SET AKTYWNA = 1, SPRZEDANA = 1 WHERE ID_DZIALKI = 1"));
    s.exec();
    ASSERT_EQ(e.otworz(TrybEdycji::Popraw, 1), EdycjaDzialki::Otwarcie::Pokaz);
    EXPECT_EQ(e.tryb(), TrybEdycji::Pokaz);

    // Delete of a used parcel: the information, no question.
    Query us(*tr, QStringLiteral("UPDATE DZIALKI SET UZYTA = 1 WHERE ID_DZIALKI = 1"));
    us.exec();
    QStringList info;
    // A used parcel's delete must never ask its question, which would fail the test. It gives the
    // refusal text once as information, and the result is Odmowa.
    EXPECT_EQ(e.otworz(
                  TrybEdycji::Usun, 1, nullptr,
                  [](const QString&) {
                      ADD_FAILURE();
                      return true;
                  },
                  [&](const QString& t) { info << t; }),
              EdycjaDzialki::Otwarcie::Odmowa);
    EXPECT_EQ(info, QStringList {rejestry::tekstOdmowyUsuniecia(rejestry::UsuwanieDzialki::Uzyta)});
}
