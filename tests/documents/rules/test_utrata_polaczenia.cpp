// The database server goes away (stopped or killed) at one moment of the program's work
// and comes back: each case runs its own private server (scripts/fbserver) and checks
// what the clerk is told, that the work is written once or not at all, that no record
// lock is left, and that the next action of the same program works on the same
// connection object.
#include "common/EdycjaRekordu.h"
#include "common/RejestrBlokad.h"
#include "documents/rules/DokTypy.h"
#include "documents/rules/GenerowanieSkladek.h"
#include "documents/rules/GenerowanieWezwan.h"
#include "documents/rules/ZapisGenerowanych.h"
#include "registers/rules/ZamykanieOkresu.h"
#include "platform/data/ReadTransaction.h"
#include "platform/data/RowStore.h"
#include "tests/support/SerwerPrywatny.h"
#include "tests/support/TestDb.h"
#include <gtest/gtest.h>

using namespace orven;
using namespace orven::dokumenty;
using namespace orven::wspolne;
using orven::test::execCommitted;

namespace {

const int kUzytkownik = 7;
const int kInny = 9;
const int kCzlonkowie = 40;

// The member card's part the cases need: the first name on its form, written by "Zapisz"
// together with the release of the lock.
class Karta : public StronaEdycji {
public:
    explicit Karta(EdycjaRekordu& e) : m_e(e) { }
    bool czytaj(UnitOfWork& u, const Value& klucz) override
    {
        Query q(u.transaction(), QStringLiteral("SELECT IMIE FROM KONTRAH WHERE ID_KONTRAH = :K"));
        const Row r = q.bind("K", Value(klucz.toInt64())).fetchOne();
        if (r.isEmpty())
            return false;
        imie = r.value(0).toString();
        return true;
    }
    void pokaz() override { }
    bool edytowany() const override { return edytowana; }
    void zapisz(UnitOfWork& u) override
    {
        // A sub-window's work in the card's transaction (a parcel's change).
        if (innaPraca)
            Query(u.transaction(), QStringLiteral("UPDATE DZIALKI SET POW_M = 2 WHERE ID_DZIALKI = 1")).exec();
        Query(u.transaction(), QStringLiteral("UPDATE KONTRAH SET IMIE = :N, BLOKADA = 0 WHERE ID_KONTRAH = 1"))
            .bind("N", Value(imie))
            .exec();
        m_e.blokadaZwolnionaZapisem();
        edytowana = false;
        zapisana = true;
        if (poZapisie)
            std::exchange(poZapisie, nullptr)();
    }
    // What was written in the lost transaction is on the form still.
    void ponowZapis() override { edytowana = edytowana || zapisana; }
    void odrzuc() override { edytowana = false; }
    void komunikat(const QString& t) override { komunikaty << t; }

    QString imie;
    bool edytowana = false;
    bool zapisana = false;
    bool innaPraca = false;
    QStringList komunikaty;
    std::function<void()> poZapisie; // between the write and the commit

private:
    EdycjaRekordu& m_e;
};

class UtrataPolaczenia : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!serwer.dziala())
            GTEST_SKIP() << "no private Firebird server: " << serwer.powod().toStdString();
        params = serwer.bazaOrven();
        c.open(params);
        inny.open(params);
        // The clerk answers "Spróbować ponownie?": the server is started again meanwhile.
        c.retryReconnect = [this](const DbError& e) {
            pytania << e.text();
            if (pytania.size() > 3)
                return false;
            serwer.uruchomPonownie();
            return true;
        };
        k.orven = &c;
        k.uzytkownik.id = kUzytkownik;
        k.blokady = &blokady;
        const char* sql[] = {
            "INSERT INTO REJ_MIEJSCOWOSCI (ID_KODY, KOD_POCZTOWY, POCZTA, MIEJSCOWOSC, ID_GMINA) "
            "VALUES (1, '00-001', 'Alfa', 'Alfa', 1)",
            "INSERT INTO SPOLKI (ID_SPOLKI, NAZWA1, KOD, ID_KODY, ID_GMINA_ZARZ, DATA_ODS_DZ, DATA_ODS_MC, ZAOKR_SKL, "
            "CZY_MIN_KWOTA) VALUES (1, 'Spółka Wodna Alfa', 'SWA', 1, 1, 31, 3, -2, 0)",
            "INSERT INTO DOK_OKRES (ID_OKRES, NAZWA, DATA_OD, DATA_DO, DATA_PLATNOSCI) "
            "VALUES (10, '2026', '2026-01-01', '2026-12-31', '2026-03-31')",
            "INSERT INTO SPOLKI_OKR (ID_SPOLKI, ID_OKRES, KWOTA_M, KWOTA_D, KOSZTY_UPOMNIENIA, ODSETKI, ZAMKNIETY, "
            "MIN_KWOTA_SKL) VALUES (1, 10, 10, 5, 8.8, 11.25, 0, 0)",
            // Every committed change of a name, counted where the engine keeps it.
            "CREATE TABLE ZAPISY_IMIENIA (IMIE VARCHAR(60))",
        };
        for (const char* s : sql)
            execCommitted(inny, QString::fromUtf8(s));
        execCommitted(inny,
                      "CREATE TRIGGER LICZ_ZAPISY FOR KONTRAH AFTER UPDATE AS BEGIN "
                      "IF (NEW.IMIE IS DISTINCT FROM OLD.IMIE) THEN "
                      "INSERT INTO ZAPISY_IMIENIA (IMIE) VALUES (NEW.IMIE); END");
        Transaction t(inny);
        t.start();
        Query kth(t,
                  "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) "
                  "VALUES (:I, 'Nowak', 'Anna', 1, :NR)");
        Query dz(t,
                 "INSERT INTO DZIALKI (ID_DZIALKI, ID_SPOLKI, ID_KONTRAH_WL, PLATNIK_DZIERZAWCA, POW_M, POW_D, "
                 "AKTYWNA, SPRZEDANA) VALUES (:I, 1, :I, 0, 1, 1, 1, 0)");
        for (int i = 1; i <= kCzlonkowie; ++i) {
            kth.bind("I", i).bind("NR", QString::number(i)).exec();
            dz.bind("I", i).exec();
        }
        t.commit();
    }

    // What another workstation reads now (its connection opened again when it was lost).
    Value odczyt(const QString& sql) { return test::odczytPoUtracie(inny, sql); }
    int zapisyImienia() { return odczyt("SELECT COUNT(*) FROM ZAPISY_IMIENIA").toInt(); }
    QString imie() { return odczyt("SELECT IMIE FROM KONTRAH WHERE ID_KONTRAH = 1").toString(); }
    int blokada() { return odczyt("SELECT COALESCE(BLOKADA, 0) FROM KONTRAH WHERE ID_KONTRAH = 1").toInt(); }

    // The program's next action on its own connection: a fresh read of its own.
    void nastepnaCzynnoscDziala()
    {
        Transaction t(c);
        EXPECT_EQ(Query(t, "SELECT COUNT(*) FROM KONTRAH").fetchOne().value(0).toInt(), kCzlonkowie);
    }

    QString poczatekUtraty() const
    {
        return QStringLiteral("Utracono połączenie z bazą danych:\n%1\n\n").arg(params.connectString());
    }

    test::SerwerPrywatny serwer;
    ConnectionParams params;
    Connection c, inny;
    RejestrBlokad blokady; // the program's locks not yet given back
    Kontekst k;
    QStringList pytania;
};

// "Zapisz", then the close that commits, as the card's buttons run them; the texts the
// clerk reads go to `bledy`.
bool zapiszIZamknij(EdycjaRekordu& e, Karta& karta, QStringList& bledy)
{
    try {
        if (!e.zapisz(karta))
            return false;
        if (const auto blad = e.zamknij(karta)) {
            bledy << *blad;
            return false;
        }
        return true;
    } catch (const DbError& x) {
        if (!x.shown())
            bledy << x.text();
        return false;
    }
}

enum class Chwila { KartaOtwarta, MiedzyZapisemAZatwierdzeniem };
enum class Serwer { Zatrzymany, Zabity };
// What happens before the second "Zapisz": the server is back already, or it is still
// down and the clerk is asked; another workstation changed the row or took its lock
// (after "Usuń blokady tabel") meanwhile; or the clerk gives up with "Rezygnuj".
enum class Potem { SerwerWrocil, PytanieOPonowienie, InnyZmienil, InnyZablokowal, Rezygnuj };

struct Przypadek {
    const char* nazwa;
    Chwila chwila;
    Serwer serwer;
    Potem potem;
    bool innaPraca = false; // the card's transaction held more than the row's write
};

const Przypadek kPrzypadki[] = {
    {"stopped with the card open", Chwila::KartaOtwarta, Serwer::Zatrzymany, Potem::SerwerWrocil},
    {"killed with the card open", Chwila::KartaOtwarta, Serwer::Zabity, Potem::SerwerWrocil},
    {"killed with the card open, still down", Chwila::KartaOtwarta, Serwer::Zabity, Potem::PytanieOPonowienie},
    {"killed between write and commit", Chwila::MiedzyZapisemAZatwierdzeniem, Serwer::Zabity, Potem::SerwerWrocil},
    {"stopped between write and commit, still down", Chwila::MiedzyZapisemAZatwierdzeniem, Serwer::Zatrzymany,
     Potem::PytanieOPonowienie},
    {"killed, the row changed meanwhile", Chwila::KartaOtwarta, Serwer::Zabity, Potem::InnyZmienil},
    {"killed between write and commit, the row taken meanwhile", Chwila::MiedzyZapisemAZatwierdzeniem, Serwer::Zabity,
     Potem::InnyZablokowal},
    {"killed with the card open, given up", Chwila::KartaOtwarta, Serwer::Zabity, Potem::Rezygnuj},
    {"killed between write and commit, given up", Chwila::MiedzyZapisemAZatwierdzeniem, Serwer::Zabity,
     Potem::Rezygnuj},
    {"killed between write and commit, with a parcel's change", Chwila::MiedzyZapisemAZatwierdzeniem, Serwer::Zabity,
     Potem::SerwerWrocil, true},
};

} // namespace

class UtrataPolaczeniaKarty : public UtrataPolaczenia, public ::testing::WithParamInterface<Przypadek> { };

TEST_P(UtrataPolaczeniaKarty, TheCardKeepsItsWorkAndLeavesNoLock)
{
    const Przypadek& p = GetParam();
    auto odejdz = [&] { p.serwer == Serwer::Zabity ? serwer.zabij() : serwer.zatrzymaj(); };
    {
        EdycjaRekordu e(k, this, QStringLiteral("KONTRAH"), QStringLiteral("ID_KONTRAH"));
        Karta karta(e);
        e.otworz(karta, TrybEdycji::Popraw, Value(1));
        ASSERT_EQ(blokada(), kUzytkownik);
        karta.imie = QStringLiteral("Zofia");
        karta.edytowana = true;
        karta.innaPraca = p.innaPraca;
        if (p.chwila == Chwila::KartaOtwarta)
            odejdz();
        else
            karta.poZapisie = odejdz;

        // The first "Zapisz" meets the lost connection: told once, as what it is, and only
        // what is known (a commit on its way may have been made).
        QStringList bledy;
        EXPECT_FALSE(zapiszIZamknij(e, karta, bledy));
        ASSERT_EQ(bledy.size(), 1);
        EXPECT_TRUE(bledy[0].startsWith(poczatekUtraty())) << bledy[0].toStdString();
        EXPECT_FALSE(bledy[0].contains(QStringLiteral("odrzuciła"))) << bledy[0].toStdString();
        EXPECT_TRUE(c.isLost());

        if (p.potem != Potem::PytanieOPonowienie)
            serwer.uruchomPonownie();
        if (p.potem == Potem::InnyZmienil || p.potem == Potem::InnyZablokowal) {
            execCommitted(inny, "EXECUTE PROCEDURE USUN_BLOKADY");
            if (p.potem == Potem::InnyZmienil)
                execCommitted(inny, "UPDATE KONTRAH SET IMIE = 'Ewa' WHERE ID_KONTRAH = 1");
            else
                execCommitted(inny, QStringLiteral("UPDATE KONTRAH SET BLOKADA = %1 WHERE ID_KONTRAH = 1").arg(kInny));
        }

        if (p.potem == Potem::Rezygnuj) {
            e.rezygnuj(karta);
            EXPECT_FALSE(e.zamknij(karta).has_value());
        } else {
            // The second "Zapisz" reconnects (asking while the server is down) and makes the save again.
            const bool zamknieta = zapiszIZamknij(e, karta, bledy);
            EXPECT_EQ(bledy.size(), 1) << bledy.join(" | ").toStdString();
            EXPECT_TRUE(zamknieta);
        }
        EXPECT_FALSE(c.isLost());
        EXPECT_EQ(pytania.size(), p.potem == Potem::PytanieOPonowienie ? 1 : 0);
        if (!pytania.isEmpty()) {
            EXPECT_TRUE(pytania[0].startsWith(
                QStringLiteral("Nie można połączyć się z bazą danych %1.").arg(params.connectString())));
        }

        if (p.innaPraca) {
            // Neither the row nor the parcel: the clerk enters the changes again.
            EXPECT_EQ(karta.komunikaty, QStringList {SesjaEdycji::tekstPracaUtracona()});
            EXPECT_EQ(imie(), QStringLiteral("Anna"));
            EXPECT_EQ(zapisyImienia(), 0);
            EXPECT_EQ(odczyt("SELECT POW_M FROM DZIALKI WHERE ID_DZIALKI = 1").toInt(), 1);
            EXPECT_EQ(blokada(), 0);
        } else
            switch (p.potem) {
            case Potem::SerwerWrocil:
            case Potem::PytanieOPonowienie:
                EXPECT_TRUE(karta.komunikaty.isEmpty()) << karta.komunikaty.join(" | ").toStdString();
                EXPECT_EQ(imie(), QStringLiteral("Zofia"));
                EXPECT_EQ(zapisyImienia(), 1);
                EXPECT_EQ(blokada(), 0);
                break;
            case Potem::InnyZmienil:
                EXPECT_EQ(karta.komunikaty, QStringList {QStringLiteral("Dane na formatce zostały zmienione.")});
                EXPECT_EQ(imie(), QStringLiteral("Ewa"));
                EXPECT_EQ(zapisyImienia(), 1); // the other workstation's
                EXPECT_EQ(blokada(), 0);
                break;
            case Potem::InnyZablokowal:
                EXPECT_EQ(karta.komunikaty,
                          QStringList {QStringLiteral("Rekord zablokowany przez innego użytkownika.")});
                EXPECT_EQ(imie(), QStringLiteral("Anna"));
                EXPECT_EQ(zapisyImienia(), 0);
                EXPECT_EQ(blokada(), kInny); // the other user's lock is theirs
                break;
            case Potem::Rezygnuj:
                EXPECT_EQ(imie(), QStringLiteral("Anna"));
                EXPECT_EQ(zapisyImienia(), 0);
                EXPECT_EQ(blokada(), 0);
                break;
            }
    }
    EXPECT_EQ(blokady.pozostawione(), 0);
    nastepnaCzynnoscDziala();
    // The same clerk opens the member again at once.
    if (p.potem != Potem::InnyZablokowal) {
        EdycjaRekordu e(k, this, QStringLiteral("KONTRAH"), QStringLiteral("ID_KONTRAH"));
        Karta karta(e);
        e.otworz(karta, TrybEdycji::Popraw, Value(1));
        EXPECT_TRUE(karta.komunikaty.isEmpty()) << karta.komunikaty.join(" | ").toStdString();
        EXPECT_FALSE(e.zamknij(karta).has_value());
        EXPECT_EQ(blokada(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Chwile, UtrataPolaczeniaKarty, ::testing::ValuesIn(kPrzypadki),
                         [](const ::testing::TestParamInfo<Przypadek>& i) { return std::to_string(i.index); });

// A card that goes while the server is away leaves its lock remembered, and the lock is
// released on the connection opened again: the clerk is not locked out of their own row.
TEST_F(UtrataPolaczenia, ALockLeftByAClosedCardIsReleasedOnReconnection)
{
    int wlasciciel = 0;
    {
        EdycjaRekordu e(k, &wlasciciel, QStringLiteral("KONTRAH"), QStringLiteral("ID_KONTRAH"));
        Karta karta(e);
        e.otworz(karta, TrybEdycji::Popraw, Value(1));
        serwer.zabij();
        c.retryReconnect = [](const DbError&) { return false; }; // the clerk says no
        e.porzuc(karta);
    }
    EXPECT_EQ(blokady.pozostawione(), 1);
    serwer.uruchomPonownie();
    EXPECT_EQ(blokada(), kUzytkownik); // in the database until this program is back
    nastepnaCzynnoscDziala();
    EXPECT_EQ(blokady.pozostawione(), 0);
    EXPECT_EQ(blokada(), 0);
}

// A register's list reads again after a lost connection, in its own reading transaction.
TEST_F(UtrataPolaczenia, ARegisterReadsAgainAfterReconnection)
{
    ReadTransaction czytanie(c);
    Dataset lista;
    lista.setSession(&czytanie.transaction());
    lista.setSql("SELECT ID_KONTRAH, IMIE FROM KONTRAH ORDER BY ID_KONTRAH");
    lista.open();
    ASSERT_EQ(lista.rowCount(), kCzlonkowie);
    // Down while the clerk refreshes: asked, and the list read once the server is back.
    serwer.zabij();
    czytanie.refresh();
    EXPECT_EQ(pytania.size(), 1);
    execCommitted(inny, "UPDATE KONTRAH SET IMIE = 'Ola' WHERE ID_KONTRAH = 1");
    lista.refresh();
    lista.first();
    EXPECT_EQ(lista.value("IMIE").toString(), QStringLiteral("Ola"));

    // Restarted between two refreshes: the next one reads on the connection opened again.
    serwer.zatrzymaj();
    serwer.uruchomPonownie();
    execCommitted(inny, "UPDATE KONTRAH SET IMIE = 'Iga' WHERE ID_KONTRAH = 1");
    czytanie.refresh();
    lista.refresh();
    lista.first();
    EXPECT_EQ(lista.value("IMIE").toString(), QStringLiteral("Iga"));
    EXPECT_EQ(pytania.size(), 1);

    // Down and the clerk declines to try again: the refresh ends, the rows stay shown.
    serwer.zabij();
    c.retryReconnect = [this](const DbError& e) {
        pytania << e.text();
        return false;
    };
    try {
        czytanie.refresh();
        lista.refresh();
        FAIL() << "read from a stopped server";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.connectionLost());
        EXPECT_TRUE(e.shown()); // asked already: nothing more is shown
    }
    EXPECT_EQ(pytania.size(), 2);
    EXPECT_EQ(lista.rowCount(), kCzlonkowie);
    serwer.uruchomPonownie();
    nastepnaCzynnoscDziala();
}

// A long fetch meeting a lost connection half-way: the rows before it stay in order, the
// loss is raised as such to the caller (never hung in the fetch), and the next act works
// on the connection opened again.
TEST_F(UtrataPolaczenia, ALongFetchThatLosesItsConnectionKeepsItsRowsAndEnds)
{
    constexpr int kWiersze = 60000;
    ReadTransaction czytanie(c);
    Query q(czytanie.transaction(),
            QStringLiteral("EXECUTE BLOCK RETURNS (I INTEGER, T VARCHAR(40)) AS BEGIN I = 0; "
                           "WHILE (I < %1) DO BEGIN I = I + 1; T = 'Wiersz ' || I; SUSPEND; "
                           "END END")
                .arg(kWiersze));
    RowStore wiersze;
    bool wiecej = false;
    q.fetchFirst(wiersze, 100, &wiecej);
    ASSERT_TRUE(wiecej);
    serwer.zabij();
    c.retryReconnect = [this](const DbError& e) {
        pytania << e.text();
        return false;
    };
    try {
        q.fetchMore(wiersze, kWiersze);
        FAIL() << "every row from a killed server";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.connectionLost()) << e.text().toStdString();
    }
    ASSERT_GE(wiersze.size(), 100);
    ASSERT_LT(wiersze.size(), kWiersze);
    for (int r = 0; r < wiersze.size(); ++r) {
        ASSERT_EQ(wiersze.value(r, 0).toInt(), r + 1);
        ASSERT_EQ(wiersze.value(r, 1).toString(), QStringLiteral("Wiersz %1").arg(r + 1));
    }
    serwer.uruchomPonownie();
    nastepnaCzynnoscDziala();
}

namespace {

ParametrySkladek skladki()
{
    ParametrySkladek p;
    p.idSpolki = 1;
    p.idOkres = 10;
    p.dataDok = QDate(2026, 2, 1);
    p.dataPlatnosci = QDate(2026, 3, 31);
    p.dataOdsetek = QDate(2026, 4, 1);
    p.dzis = p.dataDok;
    return p;
}

ParametryWezwan wezwania(bool wezwania)
{
    ParametryWezwan p;
    p.idSpolki = 1;
    p.idOkres = 10;
    p.wezwania = wezwania;
    p.dataDok = QDate(2026, 4, 15);
    p.dataPlatnosci = p.dataDok.addDays(7);
    p.dzis = p.dataDok;
    return p;
}

struct Bieg {
    const char* nazwa;
    int typ;
    const char* slowo;
    Serwer serwer;
};

const Bieg kBiegi[] = {
    {"contributions", Skladka, "składek", Serwer::Zabity},
    {"contributions", Skladka, "składek", Serwer::Zatrzymany},
    {"reminders", Upomnienie, "upomnień", Serwer::Zabity},
    {"demand letters", Wezwanie, "wezwań", Serwer::Zatrzymany},
};

} // namespace

class UtrataPolaczeniaBiegu : public UtrataPolaczenia, public ::testing::WithParamInterface<Bieg> {
protected:
    int uruchom(Connection& na, const std::function<bool(int, int)>& postep = {})
    {
        const Bieg& b = GetParam();
        if (b.typ == Skladka)
            return GenerowanieSkladek(na).generuj(skladki(), postep).dokumenty;
        return GenerowanieWezwan(na).generuj(wezwania(b.typ == Wezwanie), postep).dokumenty;
    }
    int dokumenty(int typ)
    {
        return odczyt(QStringLiteral("SELECT COUNT(*) FROM DOK WHERE ID_DOK_TYP = %1").arg(typ)).toInt();
    }
    int najwiecejNaCzlonka(int typ)
    {
        return odczyt(QStringLiteral("SELECT COALESCE(MAX(N), 0) FROM (SELECT COUNT(*) AS N FROM DOK WHERE "
                                     "ID_DOK_TYP = %1 GROUP BY ID_KONTRAH)")
                          .arg(typ))
            .toInt();
    }
};

TEST_P(UtrataPolaczeniaBiegu, ARunThatLosesItsConnectionWritesNothingAndRunsAgainOnce)
{
    const Bieg& b = GetParam();
    if (b.typ != Skladka) {
        ASSERT_EQ(GenerowanieSkladek(inny).generuj(skladki()).dokumenty, kCzlonkowie);
    }
    try {
        uruchom(c, [&](int zrobione, int wszystkie) {
            if (zrobione == wszystkie / 2)
                b.serwer == Serwer::Zabity ? serwer.zabij() : serwer.zatrzymaj();
            return true;
        });
        FAIL() << "the run went through a stopped server";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.connectionLost()) << e.gdsCode();
        EXPECT_TRUE(e.text().startsWith(
            QStringLiteral("Błąd podczas generowania %1:\n\n%2").arg(QString::fromUtf8(b.slowo), poczatekUtraty())))
            << e.text().toStdString();
        EXPECT_TRUE(e.text().endsWith(QStringLiteral("Nic nie zostało zapisane."))) << e.text().toStdString();
        EXPECT_FALSE(e.outcomeUnknown());
        // The engine's own line apart from the clerk's text.
        EXPECT_FALSE(e.detail().isEmpty());
        EXPECT_FALSE(e.text().contains(e.detail())) << e.text().toStdString();
    }
    serwer.uruchomPonownie();
    EXPECT_EQ(dokumenty(b.typ), 0);
    // Run again in the same program, on the same connection: every member charged once.
    EXPECT_EQ(uruchom(c), kCzlonkowie);
    EXPECT_EQ(dokumenty(b.typ), kCzlonkowie);
    EXPECT_EQ(najwiecejNaCzlonka(b.typ), 1);
    // Nothing left to charge (demand letters are issued anew by every run, by design).
    if (b.typ != Wezwanie) {
        EXPECT_EQ(uruchom(c), 0);
    }
    EXPECT_TRUE(pytania.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Biegi, UtrataPolaczeniaBiegu, ::testing::ValuesIn(kBiegi),
                         [](const ::testing::TestParamInfo<Bieg>& i) { return std::to_string(i.index); });

namespace {

// The closing's questions answered yes; what it tells kept.
struct Rozmowa : rejestry::RozmowaZamkniecia {
    bool pytaj(const QString&) override { return true; }
    void informuj(const QString& t) override { teksty << t; }
    void komunikat(const QString& t) override { teksty << t; }
    void pokazNierozliczone() override { }
    QStringList teksty;
};

} // namespace

// A period closing that loses its connection in the middle of its steps closes nothing
// and makes no next period; run again after the reconnection it closes once.
TEST_F(UtrataPolaczenia, APeriodClosingThatLosesItsConnectionClosesNothingAndRunsAgainOnce)
{
    using rejestry::ZamykanieOkresu;
    const int okresy = odczyt("SELECT COUNT(*) FROM DOK_OKRES").toInt();
    ZamykanieOkresu z(c);
    // After the next period is made, before the closing balances.
    z.kroki().insert(1, {QStringLiteral("awaria"), [&](Transaction&, ZamykanieOkresu::Przebieg&) { serwer.zabij(); }});
    Rozmowa r;
    EXPECT_EQ(z.zamknij({}, 1, 10, r), ZamykanieOkresu::Wynik::Blad);
    EXPECT_TRUE(z.blad().startsWith(QStringLiteral("Błąd podczas zamykania okresu 2026:\n\n") + poczatekUtraty()))
        << z.blad().toStdString();
    EXPECT_TRUE(z.blad().endsWith(QStringLiteral("Nic nie zostało zapisane."))) << z.blad().toStdString();
    EXPECT_FALSE(z.szczegoly().isEmpty());
    EXPECT_FALSE(z.blad().contains(z.szczegoly())) << z.blad().toStdString();
    serwer.uruchomPonownie();
    EXPECT_EQ(odczyt("SELECT ZAMKNIETY FROM SPOLKI_OKR WHERE ID_SPOLKI = 1 AND ID_OKRES = 10").toInt(), 0);
    EXPECT_EQ(odczyt("SELECT COUNT(*) FROM DOK_OKRES").toInt(), okresy);

    ZamykanieOkresu znowu(c);
    EXPECT_EQ(znowu.zamknij({}, 1, 10, r), ZamykanieOkresu::Wynik::Zamknieto) << znowu.blad().toStdString();
    EXPECT_EQ(odczyt("SELECT ZAMKNIETY FROM SPOLKI_OKR WHERE ID_SPOLKI = 1 AND ID_OKRES = 10").toInt(), 1);
    EXPECT_EQ(odczyt("SELECT COUNT(*) FROM DOK_OKRES").toInt(), okresy + 1);
    EXPECT_TRUE(pytania.isEmpty());
}

// The connection lost in a statement or while a commit is on its way: told in Polish, the
// database on a line of its own, the engine's line only the error's detail. A commit the
// server may have made is never told as not written: the clerk is told to check.
TEST_F(UtrataPolaczenia, ALossIsToldInPolishAndACommitOnItsWayAsNotKnown)
{
    struct Przypadek {
        const char* nazwa;
        bool zatwierdzanie;
        const char* dalej;
    };
    const Przypadek przypadki[] = {
        {"in a statement", false, "Operacja nie została wykonana; "},
        {"in the commit", true, "Stało się to w trakcie zatwierdzania zmian: nie wiadomo, czy zostały zapisane. "},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        Transaction t(c);
        t.start();
        Query(t, "UPDATE KONTRAH SET IMIE = 'Ola' WHERE ID_KONTRAH = 1").exec();
        serwer.zabij();
        try {
            if (p.zatwierdzanie)
                t.commit();
            else
                Query(t, "UPDATE KONTRAH SET IMIE = 'Iga' WHERE ID_KONTRAH = 2").exec();
            FAIL() << "worked on a killed server";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.connectionLost());
            EXPECT_EQ(e.outcomeUnknown(), p.zatwierdzanie);
            EXPECT_TRUE(e.text().startsWith(poczatekUtraty() + QString::fromUtf8(p.dalej))) << e.text().toStdString();
            EXPECT_EQ(e.text().split(QLatin1Char('\n')).value(1), params.connectString());
            EXPECT_FALSE(e.detail().isEmpty());
            EXPECT_FALSE(e.text().contains(e.detail())) << e.text().toStdString();
            EXPECT_FALSE(e.text().contains(QStringLiteral("connection"))) << e.text().toStdString();
            EXPECT_NE(e.text().contains(QStringLiteral("Operacja nie została wykonana")), p.zatwierdzanie);
        }
        if (t.active())
            t.rollback();
        serwer.uruchomPonownie();
        nastepnaCzynnoscDziala();
    }
}

// A run's or the period closing's commit meeting the lost connection: named as the run,
// its outcome not known, and where to look before running it again.
TEST_F(UtrataPolaczenia, ARunOrAClosingLostInItsCommitSaysWhatToCheck)
{
    {
        UnitOfWork u(c);
        GenerowanieSkladek(c).generuj(u, skladki(), {});
        serwer.zabij();
        try {
            ZatwierdzGenerowanie(u, QStringLiteral("składek"));
            FAIL() << "committed on a killed server";
        } catch (const BladGenerowania& e) {
            EXPECT_TRUE(e.outcomeUnknown());
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Błąd podczas generowania składek:\n\n") + poczatekUtraty()))
                << e.text().toStdString();
            EXPECT_TRUE(e.text().endsWith(QStringLiteral("Przed ponownym uruchomieniem generowania sprawdź w rejestrze "
                                                         "dokumentów, czy dokumenty zostały zapisane.")))
                << e.text().toStdString();
            for (const char* nieprawda : {"Nic nie zostało zapisane", "Operacja nie została wykonana"})
                EXPECT_FALSE(e.text().contains(QString::fromUtf8(nieprawda))) << e.text().toStdString();
            EXPECT_FALSE(e.detail().isEmpty());
        }
    }
    serwer.uruchomPonownie();

    using rejestry::ZamykanieOkresu;
    ZamykanieOkresu z(c);
    // Every step done; the commit comes next.
    z.kroki().push_back({QStringLiteral("awaria"), [&](Transaction&, ZamykanieOkresu::Przebieg&) { serwer.zabij(); }});
    Rozmowa r;
    EXPECT_EQ(z.zamknij({}, 1, 10, r), ZamykanieOkresu::Wynik::Blad);
    EXPECT_TRUE(z.blad().startsWith(QStringLiteral("Błąd podczas zamykania okresu 2026:\n\n") + poczatekUtraty()))
        << z.blad().toStdString();
    EXPECT_TRUE(z.blad().endsWith(
        QStringLiteral("Przed ponownym zamknięciem sprawdź na karcie spółki, czy okres został zamknięty.")))
        << z.blad().toStdString();
    EXPECT_FALSE(z.blad().contains(QStringLiteral("Nic nie zostało zapisane"))) << z.blad().toStdString();
    EXPECT_FALSE(z.szczegoly().isEmpty());
    serwer.uruchomPonownie();
    nastepnaCzynnoscDziala();
    EXPECT_TRUE(pytania.isEmpty());
}
