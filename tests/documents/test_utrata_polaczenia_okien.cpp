// The documents' edit windows on a Firebird server that stops while the clerk is typing
// in them: each case runs its own private server. "Rezygnuj", Esc and "Zapisz" with the
// server gone, the reconnection question answered "Nie", leave the program running: the
// clerk is asked or told once, nothing is written, "Zapisz" keeps the clerk's edits on the
// window, and the lock, which could not be released, is remembered and released once the
// server is back.
#include "documents/FM_RaportMain_Edit.h"
#include "documents/FM_Raporty_Edit.h"
#include "documents/Fm_bo_edit.h"
#include "documents/Fm_dok_edit.h"
#include "common/RejestrBlokad.h"
#include "tests/support/SerwerPrywatny.h"
#include "tests/support/TestApp.h"
#include "tests/support/TestDb.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace orven;
using namespace orven::wspolne;
using orven::test::execCommitted;

namespace {

const int kUzytkownik = 7;
const QDate kOd(2026, 1, 1), kDo(2026, 12, 31);

enum class Okno { Dokument, PozycjaRaportu, Raport, BilansOtwarcia };
enum class Klawisz { Rezygnuj, Esc, Zapisz };

// Each window: the row it edits, the field the clerk types in and the column it fills.
struct Opis {
    const char* nazwa;
    const char* tabela;
    const char* kolumnaKlucza;
    int klucz;
    const char* kolumna;
    bool zBlokada;
    QLineEdit* (*pole)(QDialog*);
};

// In the order of Okno.
const Opis kOkna[] = {
    {"Dokument", "DOK", "ID_DOK", 101, "OPIS", true,
     [](QDialog* d) -> QLineEdit* { return static_cast<Tform_dok_edit*>(d)->E_Opis; }},
    {"PozycjaRaportu", "DOK", "ID_DOK", 201, "OPIS", true,
     [](QDialog* d) -> QLineEdit* { return static_cast<Tform_rap_edit*>(d)->e_opis; }},
    {"Raport", "RAPORTY", "ID_RAPORT", 5, "BO", false,
     [](QDialog* d) -> QLineEdit* { return static_cast<Tform_raport_edit*>(d)->e_bo; }},
    {"BilansOtwarcia", "DOK", "ID_DOK", 501, "OPIS", true,
     [](QDialog* d) -> QLineEdit* { return static_cast<Tform_bo_edit*>(d)->E_Opis; }},
};
const Opis& opis(Okno o) { return kOkna[int(o)]; }
// In the order of Klawisz.
const char* const kKlawisze[] = {"Rezygnuj", "Esc", "Zapisz"};

class UtrataPolaczeniaOkien : public ::testing::TestWithParam<std::tuple<Okno, Klawisz>> {
protected:
    void SetUp() override
    {
        test::ensureApp();
        if (!serwer.dziala())
            GTEST_SKIP() << "no private Firebird server: " << serwer.powod().toStdString();
        params = serwer.bazaOrven();
        c.open(params);
        inny.open(params);
        const char* sql[] = {
            "INSERT INTO REJ_MIEJSCOWOSCI (ID_KODY, KOD_POCZTOWY, POCZTA, MIEJSCOWOSC, ID_GMINA) "
            "VALUES (1, '00-001', 'Alfa', 'Alfa', 1)",
            "INSERT INTO SPOLKI (ID_SPOLKI, NAZWA1, KOD, ID_KODY, ID_GMINA_ZARZ, DATA_ODS_DZ, DATA_ODS_MC, AKTYWNA) "
            "VALUES (1, 'Spółka Wodna', 'SWA', 1, 1, 31, 3, 1)",
            "INSERT INTO DOK_OKRES (ID_OKRES, NAZWA, DATA_OD, DATA_DO, DATA_PLATNOSCI) "
            "VALUES (10, '2026', '2026-01-01', '2026-12-31', '2026-03-31')",
            "INSERT INTO SPOLKI_OKR (ID_SPOLKI, ID_OKRES, KWOTA_M, KWOTA_D, KOSZTY_UPOMNIENIA, ODSETKI, ZAMKNIETY) "
            "VALUES (1, 10, 10, 5, 8.8, 8, 0)",
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) VALUES (1, 'Kowalski', 'Jan', 1, "
            "'1')",
            // A contribution, an opening balance and a cash receipt in the open cash report 5.
            "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, NR_DOK, DATA_DOK, DATA_PLATNOSCI, "
            "KWOTA, KWOTA_DO_ROZL, CZY_KWOTA, CZY_KOSZTY_UPOMNIENIA, CZY_ODSETKI, ROZLICZONY, BLOKADA, OPIS) "
            "VALUES (101, 1, 10, 1, 1, '1/2026', '2026-02-01', '2026-03-31', 60, 60, 1, 0, 0, 0, 0, 'Składka')",
            "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, NR_DOK, DATA_DOK, DATA_PLATNOSCI, "
            "KWOTA, KWOTA_DO_ROZL, CZY_KWOTA, ROZLICZONY, NAL, BLOKADA, BO, OPIS) "
            "VALUES (501, 11, 10, 1, 1, '1/2026', '2026-01-05', '2026-01-05', 40, 40, 1, 0, 0, 0, 1, 'Bilans')",
            "INSERT INTO RAPORTY (ID_RAPORT, ID_OKRES, ID_SPOLKI, ID_RACHUNEK, KASA, NR, NR_STR, DATA_OD, ZAMKNIETY, "
            "BO) VALUES (5, 10, 1, 0, 1, 1, 'RK 1/2026', '2026-02-01', 0, 50)",
            "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, NR_DOK, DATA_DOK, KWOTA, "
            "KWOTA_DO_ROZL, CZY_KWOTA, ROZLICZONY, BLOKADA, ID_RAPORT, OPIS) "
            "VALUES (201, 102, 10, 1, 1, '1/1', '2026-02-02', 10, 10, 1, 0, 0, 5, 'Wpłata')",
        };
        for (const char* s : sql)
            execCommitted(inny, QString::fromUtf8(s));
        k.orven = &c;
        k.blokady = &blokady;
        k.uzytkownik.id = kUzytkownik;
        k.wyglad.ukladySiatek = false;
    }

    // What another workstation reads now (its connection opened again when it was lost).
    Value odczyt(const QString& sql) { return test::odczytPoUtracie(inny, sql); }
    Value wartosc(const Opis& o, const char* kolumna)
    {
        return odczyt(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                          .arg(QLatin1String(kolumna), QLatin1String(o.tabela), QLatin1String(o.kolumnaKlucza))
                          .arg(o.klucz));
    }

    // The window opened as its register opens it for a change.
    void otworz(Okno o)
    {
        switch (o) {
        case Okno::Dokument: {
            Tform_dok_edit w(k);
            w.IdUzytkownika = kUzytkownik;
            w.ustawOtwarcie({.okresOd = kOd, .okresDo = kDo, .dataOdsetekOd = kOd});
            w.Otworz(TrybEdycji::Popraw, Value(101));
            return;
        }
        case Okno::PozycjaRaportu: {
            Tform_rap_edit w(k);
            w.ustawOtwarcie({.idOkres = 10, .idRaport = 5, .idSpolki = 1, .dataOd = kOd, .dataDo = kDo});
            w.Otworz(TrybEdycji::Popraw, Value(201));
            return;
        }
        case Okno::Raport: {
            Tform_raport_edit w(k);
            w.ustawOtwarcie({.idSpolki = 1, .idOkres = 10, .kasa = true, .dataOd = kOd, .dataDo = kDo});
            w.Otworz(TrybEdycji::Popraw, Value(5));
            return;
        }
        case Okno::BilansOtwarcia: {
            Tform_bo_edit w(k);
            w.IdSpolki = 1;
            w.IdOkres = 10;
            w.DataOd = kOd;
            w.DataDo = kDo;
            w.Otworz(TrybEdycji::Popraw, Value(501));
            return;
        }
        }
    }

    test::SerwerPrywatny serwer;
    ConnectionParams params;
    Connection c, inny;
    RejestrBlokad blokady; // the program's locks not yet given back
    Kontekst k;
};

QPushButton* przycisk(QDialog* d, const QString& tekst)
{
    for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() == tekst && b->isVisibleTo(d))
            return b;
    return nullptr;
}

} // namespace

TEST_P(UtrataPolaczeniaOkien, TheClerkLeavesTheWindowAndTheProgramRuns)
{
    // Named apart: clang 14 does not let a lambda capture a structured binding.
    const Okno okno = std::get<0>(GetParam());
    const Klawisz klawisz = std::get<1>(GetParam());
    const Opis& o = opis(okno);
    const QString przed = wartosc(o, o.kolumna).toString();
    int pytania = 0;
    c.retryReconnect = [&](const DbError&) {
        ++pytania;
        return false; // "Nie"
    };
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    bool nacisniety = false;
    modal.push([&](QDialog* d) {
        if (o.zBlokada) {
            EXPECT_EQ(wartosc(o, "BLOKADA").toInt(), kUzytkownik);
        }
        d->show();
        QLineEdit* pole = o.pole(d);
        pole->setFocus();
        // The clerk types over what the field holds.
        QTest::keyClick(pole, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(pole, QStringLiteral("75"));
        const QString wpisany = pole->text();
        serwer.zatrzymaj();
        EXPECT_NO_THROW({
            switch (klawisz) {
            case Klawisz::Rezygnuj: przycisk(d, QStringLiteral("Rezygnuj"))->click(); break;
            case Klawisz::Esc: QTest::keyClick(pole, Qt::Key_Escape); break;
            case Klawisz::Zapisz: przycisk(d, QStringLiteral("Zapisz"))->click(); break;
            }
        });
        if (klawisz == Klawisz::Zapisz) {
            // Not written: the window stays with what the clerk typed, to try again or give up.
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(pole->text(), wpisany);
        }
        nacisniety = true;
        return d->result();
    });
    EXPECT_NO_THROW(otworz(okno));
    EXPECT_TRUE(nacisniety);
    EXPECT_EQ(modal.shown.size(), 1);
    // Asked whether to try again, or told once that the connection was lost; nothing else.
    const QStringList teksty = msgs.texts();
    const QStringList utrata
        = teksty.filter(QStringLiteral("Utracono połączenie z bazą danych:\n%1\n").arg(params.connectString()));
    EXPECT_LE(utrata.size(), 1);
    EXPECT_GE(pytania + utrata.size(), 1);
    EXPECT_EQ(teksty.size(), utrata.size()) << teksty.join(" | ").toStdString();
    // The lock could not be released with the server gone: it is remembered.
    EXPECT_EQ(blokady.pozostawione(), o.zBlokada ? 1 : 0);

    serwer.uruchomPonownie();
    {
        // The program's next action, on the connection opened again, releases it.
        Transaction t(c);
        EXPECT_EQ(Query(t, "SELECT COUNT(*) FROM KONTRAH").fetchOne().value(0).toInt(), 1);
    }
    EXPECT_EQ(blokady.pozostawione(), 0);
    EXPECT_EQ(wartosc(o, o.kolumna).toString(), przed);
    if (o.zBlokada) {
        EXPECT_EQ(wartosc(o, "COALESCE(BLOKADA, 0)").toInt(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(OknaIKlawisze, UtrataPolaczeniaOkien,
                         ::testing::Combine(::testing::Values(Okno::Dokument, Okno::PozycjaRaportu, Okno::Raport,
                                                              Okno::BilansOtwarcia),
                                            ::testing::Values(Klawisz::Rezygnuj, Klawisz::Esc, Klawisz::Zapisz)),
                         [](const ::testing::TestParamInfo<std::tuple<Okno, Klawisz>>& i) {
                             return std::string(opis(std::get<0>(i.param)).nazwa)
                                 + kKlawisze[int(std::get<1>(i.param))];
                         });
