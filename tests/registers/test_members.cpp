// The member register and the member card on a real database: the card's commit
// matrix with work done in the transaction it lends, the lock between two
// workstations and after a failed commit, the delete refusals, bad input, the
// filters and sums on the register's rows, and the parcel printout.
#include "RegistersFixture.h"
#include "common/FiltryZapisane.h"
#include "window/Fm_filtr.h"
#include "window/Fm_lista_filtr.h"
#include "window/Fm_zlicz.h"
#include "window/RejestrOkien.h"
#include "registers/Fm_kontrah.h"
#include "registers/Fm_kontrah_edit.h"
#include "registers/rules/AdresCzlonka.h"
#include "registers/rules/Kontrahenci.h"
#include "platform/ini/IniFile.h"
#include "platform/report/Report.h"
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QPushButton>

using namespace orven;
using namespace orven::test;
using namespace orven::ini;
using namespace orven::rejestry;
using namespace orven::wspolne;

namespace {

// Each test starts from what SetUp writes: locality 1002 with a four-digit postal code, member 1
// with a father's name and consent, member 2 "Nowak Anna", member 3 a firm with no first name, an
// active and an inactive company, a period for last year and one for this year, and three parcels
// on locality 1001.
class Czlonkowie : public Stanowisko {
protected:
    void SetUp() override
    {
        Stanowisko::SetUp();
        // The rows below point at commune 100 and at localities 1000 and 1001, so they are written
        // after slowniki().
        slowniki();
        // Locality 1002 stores the code "9530", which has only four digits;
        // PostalCodeOfTheDictionaryIsTakenAsItIs shows the card takes it as it is.
        exec(
            "INSERT INTO REJ_MIEJSCOWOSCI (ID_KODY, KOD_POCZTOWY, POCZTA, MIEJSCOWOSC, ID_GMINA, ID_POWIAT, ID_WOJEWODZTWO) "
            "VALUES (1002, '9530', 'Zła', 'Zła Wieś', 100, 10, 1)");
        // The printout expects "Kowalski Jan (Adam)" from this father's name, and the stored
        // "Zgoda" filter finds member 1 alone because only this row has ZGODA = 1.
        exec("UPDATE KONTRAH SET IMIE_OJCA = 'Adam', ZGODA = 1 WHERE ID_KONTRAH = 1");
        exec(
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) VALUES (2, 'Nowak', 'Anna', 1001, '7')");
        // Member 3 has no IMIE, which is the firm case: its list name must come out without a
        // trailing blank.
        exec(
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, ID_KODY, ADR_NR_DOMU) VALUES (3, 'Agro-Rol Sp. z o.o.', 1000, '1')");
        // Setting the generator to 100 makes every member an added card creates get an id above
        // 100, which the commit matrix checks.
        exec("SET GENERATOR GEN_KONTRAH_ID TO 100");
        // Both companies use settlement day 15 of month 3; only company 1 is active (AKTYWNA = 1).
        exec(
            "INSERT INTO SPOLKI (ID_SPOLKI, NAZWA1, KOD, ID_KODY, ID_GMINA_ZARZ, AKTYWNA, DATA_ODS_DZ, DATA_ODS_MC) VALUES (1, 'GSW Gąbin', 'GAB', 1000, 100, 1, 15, 3)");
        exec(
            "INSERT INTO SPOLKI (ID_SPOLKI, NAZWA1, KOD, ID_KODY, ID_GMINA_ZARZ, AKTYWNA, DATA_ODS_DZ, DATA_ODS_MC) VALUES (2, 'SW Sokołów', 'SOK', 1001, 100, 0, 15, 3)");
        // The periods follow the clock, so for the current year Y period 1 covers Y-1 and period 2
        // covers Y, and the card's current period is always period 2.
        const int rok = QDate::currentDate().year();
        // With i = 0 the loop writes period 1, named after last year; with i = 1 it writes period
        // 2, named after this year. Each runs from 1 January to 31 December.
        for (int i = 0; i < 2; ++i)
            exec("INSERT INTO DOK_OKRES (ID_OKRES, NAZWA, DATA_OD, DATA_DO) VALUES (:ID, :N, :OD, :DO)",
                 {{"ID", i + 1},
                  {"N", QString::number(rok - 1 + i)},
                  {"OD", QDate(rok - 1 + i, 1, 1)},
                  {"DO", QDate(rok - 1 + i, 12, 31)}});
        // This writes four company-period rows; period 1 is closed (ZAMKNIETY = 1) and period 2 is
        // open in both companies.
        for (int s = 1; s <= 2; ++s)
            for (int o = 1; o <= 2; ++o)
                exec("INSERT INTO SPOLKI_OKR (ID_SPOLKI, ID_OKRES, ZAMKNIETY) VALUES (:S, :O, :Z)",
                     {{"S", s}, {"O", o}, {"Z", o == 1 ? 1 : 0}});
        // Member 1 owns two parcels in company 1 (one sold last year), leases one of member 2.
        dzialka(10, 1, 0, "12/1", 1, "1.5000", "0.2500", 0, {});
        // Parcel 11 was sold on 1 June of last year, so this year's list leaves it out and last
        // year's list shows it marked as sold.
        dzialka(11, 1, 0, "13", 1, "2.0000", "0", 1, QDate(rok - 1, 6, 1));
        // Parcel 12 belongs to member 2 and is leased to member 1 (dz = 1 sets DZIERZAWA), so it
        // shows on member 1's card as a lease.
        dzialka(12, 2, 1, "14", 1, "0.7500", "0", 0, {});
    }

    // wl is the owner and dz the lessee, with 0 meaning no lease. pm and pd are decimal texts that
    // Money::parse must accept; POW stores their sum, for example "1.5000" + "0.2500" = 1.75. An
    // invalid date is stored as a typed null date.
    void dzialka(int id, int wl, int dz, const char* nr, int spolka, const char* pm, const char* pd, int sprzedana,
                 const QDate& dataSprzedazy)
    {
        // Every parcel is placed in locality 1001 and written as active.
        exec(
            "INSERT INTO DZIALKI (ID_DZIALKI, ID_KONTRAH_WL, ID_KONTRAH_DZ, DZIERZAWA, NR_DZIALKI, ID_KODY, ID_SPOLKI, "
            "AKTYWNA, POW_M, POW_D, POW, SPRZEDANA, DATA_SPRZEDARZY) VALUES (:ID, :WL, :DZ, :DZIER, :NR, 1001, :S, 1, "
            ":PM, :PD, :P, :SP, :DS)",
            {{"ID", id},
             {"WL", wl},
             {"DZ", dz},
             {"DZIER", dz ? 1 : 0},
             {"NR", QString::fromLatin1(nr)},
             {"S", spolka},
             {"PM", *Money::parse(pm)},
             {"PD", *Money::parse(pd)},
             {"P", *Money::parse(pm) + *Money::parse(pd)},
             {"SP", sprzedana},
             {"DS", dataSprzedazy.isValid() ? Value(dataSprzedazy) : Value::null(FieldType::Date)}});
    }

    // ile and tekst read the single value of a query through the fixture's scalar().
    int ile(const QString& sql) { return scalar(sql).toInt(); }
    QString tekst(const QString& sql) { return scalar(sql).toString(); }

    // Work that a parcel window would do through the card's context.
    static void dodajDzialkePrzezKontekst(Tform_kontrah_edit* k, int id)
    {
        // The insert runs through the card context's session, so it belongs to the transaction the
        // card lends out. The commit matrix shows the parcel is kept exactly when the member is.
        const KontekstKarty kx = k->kontekst();
        Query q(kx.sesja(),
                "INSERT INTO DZIALKI (ID_DZIALKI, ID_KONTRAH_WL, NR_DZIALKI, ID_SPOLKI, AKTYWNA, POW_M, POW_D, "
                "POW, DATA_ZAKUPU) VALUES (:ID, :WL, 'nowa', :S, 1, 1, 0, 1, :OD)");
        // For an added card, kx.idKontrah() is already the generator-drawn id, so the parcel
        // points at a member row that is not yet committed.
        q.bind("ID", id).bind("WL", kx.idKontrah()).bind("S", kx.idSpolki()).bind("OD", kx.dataOd());
        q.exec();
    }

    // This one message script serves the whole test; tests clear it between cases when they count
    // messages.
    ui::ScriptedMessages msgs;
};

TEST_F(Czlonkowie, CardCommitMatrixWithWorkInTheLentTransaction)
{
    // Zamkniecie ends the card through reject(), the path the close box takes.
    enum Koniec { Zapisz, Rezygnuj, Zamkniecie };
    struct Przypadek {
        const char* nazwa;
        // 2 is modify and 3 is add; both go through trybEdycji(int), with member 1 as the key for
        // modify and 0 for add.
        int tryb;
        Koniec koniec;
        bool czlonekZapisany;
        bool dzialkaZapisana;
    };
    const Przypadek przypadki[] = {
        {"modify, save", 2, Zapisz, true, true},
        {"modify, cancel", 2, Rezygnuj, false, false},
        {"modify, close box", 2, Zamkniecie, false, false},
        {"add, save", 3, Zapisz, true, true},
        {"add, cancel", 3, Rezygnuj, false, false},
        {"add, close box", 3, Zamkniecie, false, false},
    };
    // Each case writes a fresh parcel id, 501 to 506, so a parcel kept by an earlier case cannot
    // clash with a later one.
    int nowaDzialka = 500;
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        ++nowaDzialka;
        // The count is taken before each case so an add can be checked to grow it by exactly one
        // or by none.
        const int kontrahentow = ile("SELECT COUNT(*) FROM KONTRAH");
        int idKarty = 0;
        ui::ScriptedModal modal;
        // The scripted callback runs while the card is shown modally. Its return value is the
        // dialog result that Otworz sees.
        modal.push([&](QDialog* d) -> int {
            auto* k = static_cast<Tform_kontrah_edit*>(d);
            // The id is taken while the card is open; for an add this is the id drawn from the
            // generator before anything is committed.
            idKarty = k->kontekst().idKontrah();
            EXPECT_TRUE(k->kontekst().doEdycji());
            // For modify the surname is cleared first so the stored name becomes exactly "Zięba".
            // For add, the house number and the locality are filled in because the card refuses to
            // save without a house number.
            if (p.tryb == 2) {
                // The lock is visible to the other workstation while the card is open.
                EXPECT_EQ(blokada("KONTRAH", "ID_KONTRAH", 1), 1);
                wyczysc(k->e_nazwisko);
            } else {
                k->t_kth->setValue("ADR_NR_DOMU", Value(QStringLiteral("3")));
                k->karta->ustawMiejscowosc(false, 1001);
            }
            wpisz(k->e_nazwisko, QStringLiteral("Zięba"));
            dodajDzialkePrzezKontekst(k, nowaDzialka);
            // The refresh must show the parcel written through the session, which proves the
            // card's own list reads inside the same transaction.
            k->karta->odswiezDzialki();
            EXPECT_TRUE(k->q_dzialki->locate("ID_DZIALKI", Value(nowaDzialka)));
            switch (p.koniec) {
            case Zapisz: k->BitBtn2->click(); break;
            case Rezygnuj: k->BitBtn1->click(); break;
            case Zamkniecie: k->reject(); break; // what the close box does
            }
            return k->result();
        });
        {
            Tform_kontrah_edit karta(dm->kontekst, nullptr);
            karta.Otworz(trybEdycji(p.tryb), Value(p.tryb == 2 ? 1 : 0));
        }
        // No message is expected in any case, including the close box, which closes silently.
        EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
        ASSERT_GT(idKarty, 0);
        if (p.tryb == 2) {
            EXPECT_EQ(tekst("SELECT NAZWISKO FROM KONTRAH WHERE ID_KONTRAH = 1"),
                      p.czlonekZapisany ? QStringLiteral("Zięba") : QStringLiteral("Kowalski"));
            EXPECT_EQ(blokada("KONTRAH", "ID_KONTRAH", 1), 0);
            // The surname is restored so the next modify case starts from "Kowalski".
            exec("UPDATE KONTRAH SET NAZWISKO = 'Kowalski' WHERE ID_KONTRAH = 1");
        } else {
            EXPECT_GT(idKarty, 100); // drawn from the generator
            EXPECT_EQ(ile("SELECT COUNT(*) FROM KONTRAH"), kontrahentow + (p.czlonekZapisany ? 1 : 0));
            if (p.czlonekZapisany) {
                EXPECT_EQ(tekst(QStringLiteral("SELECT NAZWISKO FROM KONTRAH WHERE ID_KONTRAH = %1").arg(idKarty)),
                          QStringLiteral("Zięba"));
                EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM KONTRAH WHERE ID_KONTRAH = %1 AND BLOKADA = 0 "
                                             "AND ZGODA IS NULL AND UZYTY IS NULL")
                                  .arg(idKarty)),
                          1);
            }
        }
        // The parcel is saved exactly when the member is saved: one commit or one rollback covers
        // both.
        EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM DZIALKI WHERE ID_DZIALKI = %1").arg(nowaDzialka)),
                  p.dzialkaZapisana ? 1 : 0);
    }
}

TEST_F(Czlonkowie, ShowModeCommitsNothingAndListsByPeriodAndRole)
{
    ui::ScriptedModal modal;
    modal.push([&](QDialog* d) -> int {
        auto* k = static_cast<Tform_kontrah_edit*>(d);
        // In show mode "Rezygnuj" is hidden and the other button reads "Zamknij", so only that
        // button closes the card.
        EXPECT_FALSE(k->BitBtn1->isVisibleTo(k));
        EXPECT_EQ(k->BitBtn2->text(), QStringLiteral("Zamknij"));
        EXPECT_FALSE(k->kontekst().doEdycji());
        // The current period (this year) of the first company by name.
        EXPECT_EQ(k->q_spolki->value("NAZWA1").toString(), QStringLiteral("GSW Gąbin"));
        // Period 2 is this year's period, written in SetUp.
        EXPECT_EQ(k->kontekst().idOkres(), 2);
        // The parcel sold last year is not listed this year; the leased one is.
        EXPECT_EQ(k->q_dzialki->rowCount(), 2);
        // Chosen texts are not blank-padded: the colour rules test them for empty.
        EXPECT_TRUE(k->q_dzialki->locate("ID_DZIALKI", Value(10)));
        EXPECT_EQ(k->q_dzialki->value("SPRZ").toString(), QString());
        EXPECT_EQ(k->q_dzialki->value("ROZLICZ").toString(), QString());
        EXPECT_EQ(k->q_dzialki->value("SAKTYWNA").toString(), QStringLiteral("Tak"));
        // SZAMK is checked on this year's period, which is open (ZAMKNIETY = 0).
        EXPECT_EQ(k->q_okr->value("SZAMK").toString(), QStringLiteral("Okres"));
        // cbx_wl drops the owned parcels and leaves the leased one, whose lessee shows as
        // "Kowalski Jan". cbx_dz then drops the leases too, leaving no rows. The two clicks after
        // that restore both.
        k->cbx_wl->click(); // only the leased ones
        EXPECT_EQ(k->q_dzialki->rowCount(), 1);
        EXPECT_EQ(k->q_dzialki->value("DZIER").toString(), QStringLiteral("Kowalski Jan"));
        k->cbx_dz->click(); // none
        EXPECT_EQ(k->q_dzialki->rowCount(), 0);
        k->cbx_wl->click();
        k->cbx_dz->click();
        // Last year the sold parcel is there, struck out.
        EXPECT_TRUE(k->karta->wybierzOkres(1));
        EXPECT_EQ(k->q_dzialki->rowCount(), 3);
        EXPECT_TRUE(k->q_dzialki->locate("ID_DZIALKI", Value(11)));
        EXPECT_EQ(k->q_dzialki->value("SPRZ").toString(), QStringLiteral("Tak"));
        EXPECT_FALSE(k->AC_Dz_DodajJakoWl->isEnabled()); // show mode writes no parcel
        k->BitBtn2->click();
        return k->result();
    });
    Tform_kontrah_edit karta(dm->kontekst, nullptr);
    karta.Otworz(TrybEdycji::Pokaz, Value(1));
    // The modal was shown exactly once, and since show mode takes no lock the lock count is 0
    // afterwards.
    EXPECT_EQ(modal.shown.size(), 1);
    EXPECT_EQ(blokada("KONTRAH", "ID_KONTRAH", 1), 0);

    // A member gone: nothing shown, no message.
    Tform_kontrah_edit brak(dm->kontekst, nullptr);
    // Member 999 does not exist; modal.shown stays at one and no message is added.
    brak.Otworz(TrybEdycji::Pokaz, Value(999));
    EXPECT_EQ(modal.shown.size(), 1);
    EXPECT_TRUE(msgs.texts().isEmpty());
}

TEST_F(Czlonkowie, LockHeldAcrossTwoConnections)
{
    Connection b;
    ConnectionParams p = test::embeddedParams(orvenPath);
    // With a one-second lock timeout, a statement on b that waits on a row lock gives up quickly
    // instead of holding up the test.
    p.lockTimeoutSeconds = 1;
    b.open(p);
    // The copied context differs from the shared one only in its connection, so windows built from
    // kb act as the second workstation.
    Kontekst kb = dm->kontekst; // the second workstation
    kb.orven = &b;
    ui::ScriptedModal modal;
    modal.push([&](QDialog* d) -> int {
        auto* k = static_cast<Tform_kontrah_edit*>(d);
        // The second workstation's card is refused and leaves the lock as it was.
        {
            Tform_kontrah_edit druga(kb, nullptr);
            // B's card is opened while A's card is still modal, so A's lock is held the whole
            // time.
            druga.Otworz(TrybEdycji::Popraw, Value(1));
        }
        EXPECT_EQ(msgs.last(), QStringLiteral("Rekord zablokowany przez innego użytkownika."));
        EXPECT_EQ(blokada("KONTRAH", "ID_KONTRAH", 1), 1);
        // Nor can it delete the member (a member with nothing else that refers to it).
        exec("DELETE FROM DZIALKI WHERE ID_KONTRAH_WL = 1 OR ID_KONTRAH_DZ = 1");
        msgs.clear();
        {
            // The register on kb locates member 1 and runs the delete. The only message must be
            // the lock message, and the row must remain.
            Tform_kontrah rejestr(kb, nullptr);
            EXPECT_TRUE(rejestr.lista()->locate("ID_KONTRAH", Value(1)));
            rejestr.AC_UsunExecute();
        }
        EXPECT_EQ(msgs.texts(), QStringList {"Rekord zablokowany przez innego użytkownika."});
        EXPECT_EQ(ile("SELECT COUNT(*) FROM KONTRAH WHERE ID_KONTRAH = 1"), 1);
        // A cancels, which must release the lock (checked to be 0 just below).
        k->BitBtn1->click();
        return k->result();
    });
    {
        Tform_kontrah_edit karta(dm->kontekst, nullptr);
        karta.Otworz(TrybEdycji::Popraw, Value(1));
    }
    EXPECT_EQ(blokada("KONTRAH", "ID_KONTRAH", 1), 0);

    // Once released, the other workstation gets it.
    msgs.clear();
    // While B's card is open it holds the lock; B's save releases it again.
    modal.push([&](QDialog* d) -> int {
        EXPECT_EQ(blokada("KONTRAH", "ID_KONTRAH", 1), 1);
        static_cast<Tform_kontrah_edit*>(d)->BitBtn2->click();
        return d->result();
    });
    {
        Tform_kontrah_edit druga(kb, nullptr);
        druga.Otworz(TrybEdycji::Popraw, Value(1));
    }
    EXPECT_TRUE(msgs.texts().isEmpty());
    EXPECT_EQ(blokada("KONTRAH", "ID_KONTRAH", 1), 0);
}

TEST_F(Czlonkowie, DeleteRefusalsAndConfirmation)
{
    // All the reference cases share this refusal text; only the lock case has its own text.
    const QString uzyty = QStringLiteral("Wybrany kontrahent został już użyty.\n\nUsuwanie zablokowane.");
    // Member 50 is referred to by nothing until a case adds exactly one reference.
    exec(
        "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) VALUES (50, 'Wolny', 'Piotr', 1000, '2')");
    struct Przypadek {
        const char* nazwa;
        const char* przygotuj;
        QString tekst;
    };
    // Each case adds one kind of reference. The last one marks the row as locked (BLOKADA = 7), as
    // another workstation would.
    const Przypadek przypadki[] = {
        {"document", "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI) VALUES (900, 1, 2, 50, 1)",
         uzyty},
        {"settlement row", "INSERT INTO ROZRACHUNKI (ID_ROZRACHUNEK, ID_NAL, ID_KONTRAH) VALUES (900, 1, 50)", uzyty},
        {"owner of a sold parcel",
         "INSERT INTO DZIALKI (ID_DZIALKI, ID_KONTRAH_WL, ID_SPOLKI, SPRZEDANA) VALUES (900, 50, 1, 1)", uzyty},
        {"lessee", "INSERT INTO DZIALKI (ID_DZIALKI, ID_KONTRAH_WL, ID_KONTRAH_DZ, ID_SPOLKI) VALUES (900, 2, 50, 1)",
         uzyty},
        {"pending sale line",
         "INSERT INTO DZIALKI_SPRZ (ID_SPRZEDAZY, ID_DZIALKI_OLD, ID_DZIALKI_NEW, ID_KONTRAH_WL_NEW, WYKONANO) "
         "VALUES (900, 10, 901, 50, 0)",
         uzyty},
        {"locked elsewhere", "UPDATE KONTRAH SET BLOKADA = 7 WHERE ID_KONTRAH = 50",
         QStringLiteral("Rekord zablokowany przez innego użytkownika.")},
    };
    Tform_kontrah rejestr(dm->kontekst, nullptr);
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        exec(QString::fromLatin1(p.przygotuj));
        // The register is refreshed so it sees each case's change before member 50 is located.
        rejestr.odswiez();
        ASSERT_TRUE(rejestr.lista()->locate("ID_KONTRAH", Value(50)));
        msgs.clear();
        rejestr.AC_Usun->trigger();
        EXPECT_EQ(msgs.texts(), QStringList {p.tekst});
        EXPECT_EQ(ile("SELECT COUNT(*) FROM KONTRAH WHERE ID_KONTRAH = 50"), 1);
        // The cleanup undoes every case's setup whichever case ran, so each case starts with
        // member 50 unreferenced and unlocked.
        for (const char* sprzatanie :
             {"DELETE FROM DOK", "DELETE FROM ROZRACHUNKI", "DELETE FROM DZIALKI WHERE ID_DZIALKI = 900",
              "DELETE FROM DZIALKI_SPRZ", "UPDATE KONTRAH SET BLOKADA = 0 WHERE ID_KONTRAH = 50"})
            exec(QString::fromLatin1(sprzatanie));
    }

    // A carried-out sale line no longer holds the member.
    exec("INSERT INTO DZIALKI_SPRZ (ID_SPRZEDAZY, ID_DZIALKI_OLD, ID_DZIALKI_NEW, ID_KONTRAH_WL_NEW, WYKONANO) "
         "VALUES (901, 10, 902, 50, 1)");
    // Unused: the question names the member; No keeps it, Yes deletes and commits.
    rejestr.odswiez();
    ASSERT_TRUE(rejestr.lista()->locate("ID_KONTRAH", Value(50)));
    msgs.clear();
    // Answering No first shows the question with the member's name and a trailing newline, and
    // leaves the row in place.
    msgs.answer(ui::IDNO);
    rejestr.AC_Usun->trigger();
    EXPECT_EQ(msgs.texts(), QStringList {"Czy usunąć kontrahenta?\n\nWolny Piotr\n"});
    EXPECT_EQ(ile("SELECT COUNT(*) FROM KONTRAH WHERE ID_KONTRAH = 50"), 1);
    // Yes deletes and commits, and the row also leaves the register's list.
    msgs.answer(ui::IDYES);
    rejestr.AC_Usun->trigger();
    EXPECT_EQ(ile("SELECT COUNT(*) FROM KONTRAH WHERE ID_KONTRAH = 50"), 0);
    EXPECT_FALSE(rejestr.lista()->locate("ID_KONTRAH", Value(50)));

    // Gone meanwhile.
    ASSERT_TRUE(rejestr.lista()->locate("ID_KONTRAH", Value(3)));
    // Member 3 is deleted behind the register's back after it was located, so the delete meets a
    // stale row and reports that the form's data changed.
    exec("DELETE FROM KONTRAH WHERE ID_KONTRAH = 3");
    msgs.clear();
    rejestr.AC_Usun->trigger();
    EXPECT_EQ(msgs.texts(), QStringList {"Dane na formatce zostały zmienione."});
}

TEST_F(Czlonkowie, BadInputKeepsTheCardOpenAndStoresNothing)
{
    struct Przypadek {
        const char* nazwa;
        std::function<void(Tform_kontrah_edit*)> wpisz;
        QString komunikat;
    };
    // Only the first case leaves the house number empty. The other cases set it so that the street
    // or the surname is the only field that fails.
    const Przypadek przypadki[] = {
        {"no house number", [](Tform_kontrah_edit*) {}, QStringLiteral("Pole \"Nr domu\" nie może pozostać puste.")},
        {"outside WIN1250",
         [](Tform_kontrah_edit* k) {
             k->t_kth->setValue("ADR_NR_DOMU", Value(QStringLiteral("1")));
             // The check mark has no WIN1250 code, so the street cannot be stored in the
             // database's character set.
             wpisz(k->e_ulica, QStringLiteral("Łąkowa ✓"));
         },
         QStringLiteral("Pole \"Ulica\" zawiera znaki, których baza danych nie może zapisać.")},
        {"300 characters",
         [](Tform_kontrah_edit* k) {
             k->t_kth->setValue("ADR_NR_DOMU", Value(QStringLiteral("1")));
             // 300 characters is more than the 50 the surname allows. The check counts characters,
             // not bytes, even though 'ż' takes more than one byte.
             k->t_kth->setValue("NAZWISKO", Value(QString(300, QChar(u'ż'))));
         },
         QStringLiteral("Pole \"Nazwisko\" może mieć najwyżej 50 znaków.")},
    };
    const int kontrahentow = ile("SELECT COUNT(*) FROM KONTRAH");
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        msgs.clear();
        ui::ScriptedModal modal;
        modal.push([&](QDialog* d) -> int {
            auto* k = static_cast<Tform_kontrah_edit*>(d);
            wpisz(k->e_nazwisko, QStringLiteral("Nowy"));
            p.wpisz(k);
            // Parcel 700 is written through the card's transaction, so after "Rezygnuj" it must be
            // gone along with the new member.
            dodajDzialkePrzezKontekst(k, 700);
            k->BitBtn2->click();
            EXPECT_EQ(msgs.texts(), QStringList {p.komunikat});
            // Still adding: the card stays open with what was typed.
            EXPECT_EQ(k->t_kth->state(), Dataset::State::Insert);
            EXPECT_FALSE(k->t_kth->value("NAZWISKO").toString().isEmpty());
            k->BitBtn1->click();
            return k->result();
        });
        Tform_kontrah_edit karta(dm->kontekst, nullptr);
        karta.Otworz(TrybEdycji::Dodaj, Value(0));
        // After each case the member count is unchanged and parcel 700 is absent, so nothing from
        // the refused card was committed.
        EXPECT_EQ(ile("SELECT COUNT(*) FROM KONTRAH"), kontrahentow);
        EXPECT_EQ(ile("SELECT COUNT(*) FROM DZIALKI WHERE ID_DZIALKI = 700"), 0);
    }
}

TEST_F(Czlonkowie, PostalCodeOfTheDictionaryIsTakenAsItIs)
{
    // The dictionary holds "9530" for locality 1002: the card types no code and checks none.
    exec("UPDATE KONTRAH SET ID_KODY = 1002, KOR_ID_KODY = 1002 WHERE ID_KONTRAH = 2");
    ui::ScriptedModal modal;
    modal.push([&](QDialog* d) -> int {
        auto* k = static_cast<Tform_kontrah_edit*>(d);
        EXPECT_EQ(k->q_kody->value("KOD_POCZTOWY").toString(), QStringLiteral("9530"));
        // The phone field is found by its object name; saving must pass with the four-digit code
        // untouched.
        wpisz(k->findChild<QLineEdit*>("dbe_telefon"), QStringLiteral("600 100 200"));
        k->BitBtn2->click();
        return k->result();
    });
    {
        Tform_kontrah_edit karta(dm->kontekst, nullptr);
        karta.Otworz(TrybEdycji::Popraw, Value(2));
    }
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
    EXPECT_EQ(tekst("SELECT TELEFON FROM KONTRAH WHERE ID_KONTRAH = 2"), QStringLiteral("600 100 200"));
    // COALESCE makes a null BLOKADA count as released, the same as 0.
    EXPECT_EQ(ile("SELECT COALESCE(BLOKADA, 0) FROM KONTRAH WHERE ID_KONTRAH = 2"), 0);

    // A new member in that locality is stored as well.
    modal.push([&](QDialog* d) -> int {
        auto* k = static_cast<Tform_kontrah_edit*>(d);
        wpisz(k->e_nazwisko, QStringLiteral("Zielińska"));
        k->t_kth->setValue("ADR_NR_DOMU", Value(QStringLiteral("3")));
        // The new member is placed in locality 1002 through the card, with no postal code typed.
        k->karta->ustawMiejscowosc(false, 1002);
        k->BitBtn2->click();
        return k->result();
    });
    {
        Tform_kontrah_edit karta(dm->kontekst, nullptr);
        karta.Otworz(TrybEdycji::Dodaj, Value(0));
    }
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
    EXPECT_EQ(ile("SELECT COUNT(*) FROM KONTRAH WHERE NAZWISKO = 'Zielińska' AND ID_KODY = 1002"), 1);
}

// Typing in the card's grids searches the current column from the top, ignoring
// case, with the text in the status bar; a failed search keeps the row, the ending
// and navigation keys clear the text, and a numeric column just finds nothing.
TEST_F(Czlonkowie, CardGridsSearchAsTheyAreTypedIn)
{
    ui::ScriptedModal modal;
    modal.push([&](QDialog* d) -> int {
        auto* k = static_cast<Tform_kontrah_edit*>(d);
        // The card is shown so that key clicks reach the grid and the status label.
        k->show();
        auto* pasek = k->StatusBar1->findChild<QLabel*>(QStringLiteral("l_szukany"));
        // Without the label the test fails and ends the callback, returning 0 as the dialog
        // result.
        if (!pasek) {
            ADD_FAILURE() << "no search text in the status bar";
            return 0;
        }
        const auto nazwa = [k] { return k->q_spolki->value("NAZWA1").toString(); };

        k->DBGrid1->setCurrentIndex(k->DBGrid1->model()->index(0, 0));
        EXPECT_EQ(nazwa(), QStringLiteral("GSW Gąbin"));
        // "sw s" finds "SW Sokołów" although the case differs. The typed text is kept in
        // SzukanyTekst and shown in the status bar.
        QTest::keyClicks(k->DBGrid1, "sw s");
        EXPECT_EQ(nazwa(), QStringLiteral("SW Sokołów"));
        EXPECT_EQ(k->SzukanyTekst, QStringLiteral("sw s"));
        EXPECT_EQ(pasek->text(), QStringLiteral("sw s"));
        // Adding "x" gives "sw sx", which matches nothing: the row stays and the longer text is
        // still shown.
        QTest::keyClicks(k->DBGrid1, "x");
        EXPECT_EQ(nazwa(), QStringLiteral("SW Sokołów")); // no match: the row stays
        EXPECT_EQ(pasek->text(), QStringLiteral("sw sx"));
        // Backspace clears the whole search text rather than just its last character.
        QTest::keyClick(k->DBGrid1, Qt::Key_Backspace);
        EXPECT_TRUE(k->SzukanyTekst.isEmpty());
        EXPECT_TRUE(pasek->text().isEmpty());
        EXPECT_TRUE(k->isVisible());

        // The parcels of company 1 by number; the one search text goes across grids.
        EXPECT_TRUE(k->karta->wybierzSpolke(1));
        EXPECT_GE(k->q_dzialki->rowCount(), 2);
        k->DBGrid2->setCurrentIndex(k->DBGrid2->model()->index(0, 0));
        QTest::keyClicks(k->DBGrid2, "14");
        EXPECT_EQ(k->q_dzialki->value("NR_DZIALKI").toString(), QStringLiteral("14"));
        EXPECT_EQ(pasek->text(), QStringLiteral("14"));
        // An arrow key is a navigation key, so it clears the text.
        QTest::keyClick(k->DBGrid2, Qt::Key_Up);
        EXPECT_TRUE(pasek->text().isEmpty());
        // Column 1 holds an area. Typing "a" there moves nothing (recNo is unchanged) but the text
        // is still shown.
        k->DBGrid2->setCurrentIndex(k->DBGrid2->model()->index(0, 1)); // an area
        const int wiersz = k->q_dzialki->recNo();
        QTest::keyClicks(k->DBGrid2, "a");
        EXPECT_EQ(k->q_dzialki->recNo(), wiersz);
        EXPECT_EQ(pasek->text(), QStringLiteral("a"));
        k->hide();
        k->BitBtn2->click();
        return k->result();
    });
    {
        Tform_kontrah_edit karta(dm->kontekst, nullptr);
        karta.Otworz(TrybEdycji::Pokaz, Value(1));
    }
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
}

TEST_F(Czlonkowie, CloseThatKeepsFailingOffersToRollBack)
{
    // The release of the lock fails at every close, as with a lost connection.
    exec("CREATE EXCEPTION E_AWARIA 'awaria'");
    // The trigger refuses every update that clears a KONTRAH lock, so each attempt to release it
    // fails, as on a lost connection.
    exec("CREATE TRIGGER KONTRAH_AWARIA FOR KONTRAH BEFORE UPDATE AS BEGIN "
         "IF (NEW.BLOKADA = 0 AND OLD.BLOKADA <> 0) THEN EXCEPTION E_AWARIA; END");
    ui::ScriptedModal modal;
    modal.push([&](QDialog* d) -> int {
        auto* k = static_cast<Tform_kontrah_edit*>(d);
        wpisz(k->e_nazwisko, QStringLiteral("X"));
        // The first close fails and produces one message; the card stays open.
        k->reject(); // the close box, refused once: the card stays
        EXPECT_EQ(msgs.entries.size(), 1);
        // The Yes queued here is the answer to the question that the second failure brings up.
        msgs.answer(ui::Yes);
        k->reject(); // again: roll back and close
        return k->result();
    });
    Tform_kontrah_edit karta(dm->kontekst, nullptr);
    karta.Otworz(TrybEdycji::Popraw, Value(1));
    // There are three messages: the two failures and then the question. The surname stays
    // "Kowalski" because Yes rolls back.
    ASSERT_EQ(msgs.entries.size(), 3); // two failures, then the question
    EXPECT_EQ(msgs.entries[2].text, QStringLiteral("Nie można zapisać zmian.\n\nCzy wycofać zmiany i zamknąć okno?"));
    EXPECT_EQ(tekst("SELECT NAZWISKO FROM KONTRAH WHERE ID_KONTRAH = 1"), QStringLiteral("Kowalski"));
}

// A commit the engine refuses is told and the card stays open with its work and its
// lock; "Zapisz" once the cause is gone saves it, "Rezygnuj" gives it up.
TEST_F(Czlonkowie, FailedFinalCommitKeepsTheCardWithItsWorkAndLock)
{
    // While AWARIA has a row, the engine refuses the commit of any transaction that holds this name.
    exec("CREATE TABLE AWARIA (X INTEGER)");
    exec("CREATE EXCEPTION E_ODRZUCONY 'zapis odrzucony'");
    exec("CREATE TRIGGER T_ODRZUC ON TRANSACTION COMMIT AS BEGIN "
         "IF (EXISTS (SELECT 1 FROM AWARIA) AND EXISTS (SELECT 1 FROM KONTRAH WHERE NAZWISKO = 'Odrzucony')) THEN "
         "EXCEPTION E_ODRZUCONY; END");
    // ponow = true saves again once the cause is removed; false gives the change up with
    // "Rezygnuj".
    for (const bool ponow : {true, false}) {
        SCOPED_TRACE(ponow ? "Zapisz again" : "Rezygnuj");
        // Each pass first clears AWARIA so the surname can be reset, then inserts a row to arm the
        // trigger again.
        exec("DELETE FROM AWARIA");
        exec("UPDATE KONTRAH SET NAZWISKO = 'Kowalski' WHERE ID_KONTRAH = 1");
        exec("INSERT INTO AWARIA (X) VALUES (1)");
        msgs.clear();
        // The card is given a context whose connection sees the new trigger.
        Connection polaczenie;
        polaczenie.open(test::embeddedParams(orvenPath));
        Kontekst kontekst = dm->kontekst;
        kontekst.orven = &polaczenie;
        ui::ScriptedModal modal;
        modal.push([&](QDialog* d) -> int {
            auto* k = static_cast<Tform_kontrah_edit*>(d);
            bool zamknieta = false;
            // finished marks the card as closed. It must still be open after the refused save and
            // closed after the second click.
            QObject::connect(d, &QDialog::finished, [&] { zamknieta = true; });
            EXPECT_EQ(blokada("KONTRAH", "ID_KONTRAH", 1), 1);
            wyczysc(k->e_nazwisko);
            wpisz(k->e_nazwisko, QStringLiteral("Odrzucony"));
            k->BitBtn2->click();
            EXPECT_FALSE(zamknieta);
            EXPECT_EQ(msgs.entries.size(), 1);
            EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Zmiany nie zostały zapisane.")))
                << msgs.last().toStdString();
            // After the failed commit the lock is still held, so other workstations still cannot
            // take the member.
            EXPECT_EQ(blokada("KONTRAH", "ID_KONTRAH", 1), 1);
            EXPECT_EQ(k->e_nazwisko->text(), QStringLiteral("Odrzucony"));
            if (ponow)
                exec("DELETE FROM AWARIA");
            (ponow ? k->BitBtn2 : k->BitBtn1)->click();
            EXPECT_TRUE(zamknieta);
            return k->result();
        });
        {
            Tform_kontrah_edit karta(kontekst, nullptr);
            karta.Otworz(TrybEdycji::Popraw, Value(1));
        }
        // Both paths end with only the one failure message; neither asks the roll-back question.
        EXPECT_EQ(msgs.entries.size(), 1) << msgs.texts().join("|").toStdString();
        EXPECT_EQ(blokada("KONTRAH", "ID_KONTRAH", 1), 0);
        EXPECT_EQ(tekst("SELECT NAZWISKO FROM KONTRAH WHERE ID_KONTRAH = 1"),
                  ponow ? QStringLiteral("Odrzucony") : QStringLiteral("Kowalski"));
    }
    exec("DELETE FROM AWARIA");
}

TEST_F(Czlonkowie, RegisterFiltersAndSumsOnItsRows)
{
    // The main menu's entry opens the register (its factory, as the main window calls it).
    const auto fabryka = okna::rejestrOkien().fabrykaMdi(QStringLiteral("AC_MN_Mod_Kth"));
    ASSERT_TRUE(bool(fabryka));
    std::unique_ptr<QWidget> zMenu(fabryka(nullptr, DataModule1->kontekst));
    EXPECT_EQ(zMenu->objectName(), QStringLiteral("form_kontrah"));
    EXPECT_EQ(zMenu->windowTitle(), QStringLiteral("Rejestr kontrahentów"));
    // The window from the menu is destroyed before the register that the test works on is built.
    zMenu.reset();

    Tform_kontrah rejestr(dm->kontekst, nullptr);
    // The three members are the ones written by SetUp.
    ASSERT_EQ(rejestr.lista()->rowCount(), 3);
    // The toolbar in its order, with the filters and the sums at the end.
    QStringList pasek;
    for (QAction* a : rejestr.pasekNarzedzi()->actions())
        pasek << a->text();
    EXPECT_EQ(pasek,
              (QStringList {"Pokaż", "Dodaj", "Popraw", "Usuń", "Sortuj", "Odśwież", "Lista filtrów", "Wł. filtr",
                            "Obliczenia"}));
    // The parcels of the first member in the first company by code, this year.
    EXPECT_EQ(rejestr.l_okres->text(), QStringLiteral("Okres ") + QString::number(QDate::currentDate().year()));
    // A firm has no first name and keeps its name in the list.
    ASSERT_TRUE(rejestr.lista()->locate("ID_KONTRAH", Value(3)));
    // The firm's list name has no trailing blank, even though it has no first name.
    EXPECT_EQ(rejestr.lista()->value("NAZWISKO_IMIE").toString(), QStringLiteral("Agro-Rol Sp. z o.o."));
    EXPECT_EQ(rejestr.lista()->value("ADRES").toString(), QStringLiteral("Gąbin 1"));

    ui::ScriptedModal modal;
    modal.push([](QDialog* d) -> int {
        // The filter dialog is scripted: its first row asks for "Nazwisko Imię" equal to "Nowak
        // Anna", and its first button applies it.
        auto* f = qobject_cast<Tform_filtr*>(d);
        f->Wiersze[0].Pole->setCurrentIndex(f->Wiersze[0].Pole->findText("Nazwisko Imię"));
        f->Wiersze[0].Wartosc->setText("Nowak Anna");
        f->BitBtn1->click();
        return f->result();
    });
    rejestr.AC_Filtr->trigger();
    // While a filter is on, the action's text reads "Wył. filtr"; triggering it again switches the
    // filter off and brings back all three rows.
    EXPECT_EQ(rejestr.AC_Filtr->text(), QStringLiteral("Wył. filtr"));
    ASSERT_EQ(rejestr.lista()->rowCount(), 1);
    EXPECT_EQ(rejestr.lista()->value("ID_KONTRAH").toInt(), 2);
    rejestr.AC_Filtr->trigger();
    EXPECT_EQ(rejestr.lista()->rowCount(), 3);

    // Stored filters: one over a column of the list, one that is not a filter at all.
    PozycjaFiltru zgoda;
    // The stored filter works on S_ZGODA, and only member 1 has ZGODA = 1.
    zgoda.pole = "S_ZGODA";
    zgoda.nazwaPola = "RODO Zgoda";
    zgoda.wartosc = "Zgoda";
    FiltryZapisane(*dm->ADConnection1)
        .zapisz(0, "Zgoda", "S_ZGODA = 'Zgoda'", "1.0", "form_kontrah", "DBGrid1", {zgoda});
    modal.push([](QDialog* d) -> int {
        auto* l = qobject_cast<Tform_lista_filtrow*>(d);
        l->q_lista_filtrow->locate("NAZWA", Value(QStringLiteral("Zgoda")));
        l->BitBtn1->click();
        return l->result();
    });
    rejestr.AC_FiltrLista->trigger();
    ASSERT_EQ(rejestr.lista()->rowCount(), 1);
    EXPECT_EQ(rejestr.lista()->value("ID_KONTRAH").toInt(), 1);
    // The stored filter is switched off before the next one is tried.
    rejestr.AC_Filtr->trigger();

    FiltryZapisane(*dm->ADConnection1)
        .zapisz(0, "Zły", "1=1; DELETE FROM KONTRAH", "1.0", "form_kontrah", "DBGrid1", {zgoda});
    modal.push([](QDialog* d) -> int {
        auto* l = qobject_cast<Tform_lista_filtrow*>(d);
        l->q_lista_filtrow->locate("NAZWA", Value(QStringLiteral("Zły")));
        l->BitBtn1->click();
        return l->result();
    });
    msgs.clear();
    rejestr.AC_FiltrLista->trigger();
    EXPECT_EQ(msgs.texts(), QStringList {"Ustaw poprawnie filtr"});
    EXPECT_EQ(rejestr.lista()->rowCount(), 3);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM KONTRAH"), 3);

    // Sums: members counted per commune.
    rejestr.show();
    // The sums window is prepared from the register while it is shown with its grid focused.
    rejestr.siatka()->setFocus();
    QTemporaryDir d;
    Tform_zlicz z(rejestr.kontekst(), &rejestr);
    // The schema file lives in a temporary directory so the test writes no schemas anywhere else.
    z.PlikSchematow = d.filePath("s.ini");
    ASSERT_TRUE(z.Przygotuj(&rejestr));
    z.cbx_grup->setCurrentIndex(z.cbx_grup->findText("Gmina"));
    z.SpeedButton2->click();
    z.cbx_pola->setCurrentIndex(z.cbx_pola->findText("Nr kth."));
    emit z.cbx_pola->activated(z.cbx_pola->currentIndex());
    z.cbx_oper->setCurrentIndex(z.cbx_oper->findText("Ilość"));
    // If no operation named "Ilość" exists, the first operation is used instead.
    if (z.cbx_oper->currentIndex() < 0)
        z.cbx_oper->setCurrentIndex(0);
    z.SpeedButton1->click();
    z.BitBtn1->click();
    // Sorted by GMINA, the result has one row: all the members fall into commune Gąbin.
    z.q_wynik->setIndexFieldNames("GMINA");
    ASSERT_EQ(z.q_wynik->rowCount(), 1);
    EXPECT_EQ(z.q_wynik->valueAt(0, 0).toString(), QStringLiteral("Gąbin"));
}

// The members completed and ordered on the client read as the select joining their places
// and ordering them gave them: names that differ in case and Polish letters, a firm
// without a first name, a member without a place, blanks around a name, a street and a flat.
TEST_F(Czlonkowie, RegisterRowsReadAsTheJoinedOrderedSelect)
{
    // Member 2 gets a street, a flat, a phone, a remark and UZYTY, so the address, S_UZYTY and
    // remark columns carry values.
    exec("UPDATE KONTRAH SET ADR_ULICA = 'Polna', ADR_NR_LOKALU = '3', TELEFON = '123', UZYTY = 1, UWAGI = 'uwaga' "
         "WHERE ID_KONTRAH = 2");
    // The rows cover surnames that differ only in case ("lis" and "Lis"), surnames with Polish
    // letters, missing first names, member 5 with no locality, and " Żak " with blanks around it.
    for (auto [id, nazwisko, imie, kody] : {std::tuple {4, "Łukasik", "Ewa", "1000"},
                                            {5, "lis", "Olga", "NULL"},
                                            {6, "Lis", "Adam", "1002"},
                                            {7, " Żak ", "NULL", "1001"},
                                            {8, "Lis", "NULL", "1000"},
                                            {9, "Ćwik", "Zenon", "1000"},
                                            {10, "Nowak", "Ania", "1001"}})
        exec(QStringLiteral("INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) "
                            "VALUES (%1, '%2', %3, %4, '9')")
                 .arg(id)
                 .arg(QString::fromUtf8(nazwisko),
                      qstrcmp(imie, "NULL") ? QStringLiteral("'%1'").arg(QString::fromUtf8(imie)) : "NULL",
                      QLatin1String(kody)));
    Tform_kontrah rejestr(dm->kontekst, nullptr);
    // The reference select runs in the register's own transaction and orders by NAZWISKO and IMIE.
    // expectSameAsJoined then compares it row by row with the register's list.
    Query q(
        *rejestr.tr_kth,
        "SELECT k.ID_KONTRAH, CAST(TRIM(k.NAZWISKO || ' ' || COALESCE(k.IMIE, '')) AS VARCHAR(101)) NAZWISKO_IMIE, "
        "TRIM(CASE WHEN k.UZYTY = 1 THEN 'Tak' ELSE '' END) S_UZYTY, CAST("
            + rejestry::sql("k", "m")
            + " AS VARCHAR(208)) ADRES, CAST(g.GMINA AS VARCHAR(100)) GMINA, CAST(p.POWIAT AS VARCHAR(100)) POWIAT, "
              "CAST(w.WOJEWODZTWO AS VARCHAR(100)) WOJEWODZTWO, k.PESEL, k.NIP, k.IMIE_OJCA, k.TELEFON, k.UWAGI, "
              "TRIM(CASE WHEN k.ZGODA = 1 THEN 'Zgoda' ELSE '-' END) S_ZGODA FROM KONTRAH k "
              "LEFT JOIN REJ_MIEJSCOWOSCI m ON m.ID_KODY = k.ID_KODY LEFT JOIN REJ_GMIN g ON g.ID_GMINA = m.ID_GMINA "
              "LEFT JOIN REJ_POWIATOW p ON p.ID_POWIAT = g.ID_POWIAT "
              "LEFT JOIN REJ_WOJEWODZTW w ON w.ID_WOJEWODZTWO = p.ID_WOJEWODZTWO ORDER BY k.NAZWISKO, k.IMIE");
    const ResultSet oczekiwane = q.fetchAll();
    // There are ten rows: three from SetUp and seven inserted above.
    ASSERT_EQ(oczekiwane.rows.size(), 10);
    expectSameAsJoined(*rejestr.lista(), oczekiwane);
}

TEST_F(Czlonkowie, ParcelPrintoutThroughTheReportEngine)
{
    ui::ScriptedModal modal;
    QString strony;
    QByteArray pdf;
    modal.push([&](QDialog* d) -> int {
        auto* k = static_cast<Tform_kontrah_edit*>(d);
        k->AC_DrukujExecute(true);
        strony = k->frxReport1->textDump();
        pdf = k->frxReport1->pdfData();
        // The paper is wider than it is tall, so the template prints in landscape.
        EXPECT_GT(k->frxReport1->reportTemplate()->paper.width(), k->frxReport1->reportTemplate()->paper.height());
        k->BitBtn2->click();
        return k->result();
    });
    Tform_kontrah_edit karta(dm->kontekst, nullptr);
    karta.Otworz(TrybEdycji::Pokaz, Value(1));
    EXPECT_TRUE(strony.contains(QStringLiteral("GSW Gąbin"))) << strony.toStdString();
    EXPECT_TRUE(strony.contains(QStringLiteral("Kowalski Jan (Adam)")));
    EXPECT_TRUE(strony.contains(QStringLiteral("Sokołów 12/1")));
    // 1,50 ha is parcel 10's own area (POW_M).
    EXPECT_TRUE(strony.contains(QStringLiteral("1,50 ha")));
    // The sum is 2,50: parcel 10's total area of 1.75 (1.5 + 0.25) plus parcel 12's 0.75.
    EXPECT_TRUE(strony.contains(QStringLiteral("2,50 ha"))); // the sum of the areas: 1.75 + 0.75
    EXPECT_TRUE(pdf.startsWith("%PDF"));
}

} // namespace

namespace {

TEST_F(Czlonkowie, StoredSortKeysStayClientSideAndKnownColumnsOnly)
{
    {
        IniFile ini(dm->PlikIni);
        // The form's section is stamped with the program's own version, in the same way the stored
        // settings of this form are written.
        ini.writeString("form_kontrah", "Wersja", dm->WersjaProgramu);
        // A descending sort by NAZWISKO_IMIE puts "Nowak Anna" first, ahead of "Kowalski Jan" and
        // "Agro-Rol".
        ini.writeString("form_kontrah.DBGrid1", "Sort", "NAZWISKO_IMIE:D;");
        // The key for the company grid has a statement appended to the column name.
        ini.writeString("form_kontrah.DBGrid2", "Sort", "NAZWA1; DELETE FROM SPOLKI");
        ini.save();
    }
    Tform_kontrah rejestr(dm->kontekst, nullptr);
    // Both queries keep their built-in SQL; the stored sort never reaches the server's text.
    EXPECT_EQ(rejestr.q_kth->sql(), rejestry::sqlRejestrKontrahentow());
    EXPECT_EQ(rejestr.q_spolki->sql(), rejestry::sqlRejestrSpolki());
    rejestr.q_kth->first();
    EXPECT_EQ(rejestr.q_kth->value("NAZWISKO_IMIE").toString(), QStringLiteral("Nowak Anna"));
    // The bad key leaves no sort at all, both companies are listed, and SPOLKI still holds its two
    // rows.
    EXPECT_TRUE(rejestr.q_spolki->indexFieldNames().isEmpty()) << rejestr.q_spolki->indexFieldNames().toStdString();
    EXPECT_EQ(rejestr.q_spolki->rowCount(), 2);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM SPOLKI"), 2);
}

} // namespace
