// The parcel windows on a real database: the parcel work in the member card's
// transaction, the window's modes, and the window opened from the member card
// (the parcel rules are tested in rules/).
#include "SpolkiFixture.h"
#include "platform/data/Dataset.h"
#include "registers/rules/Dzialki.h"
#include "registers/rules/EdycjaDzialki.h"
#include "registers/rules/KartaKontrahenta.h"
#include "registers/Fm_kontrah_dzialki_edit.h"
#include "registers/Fm_kontrah_edit.h"
#include "platform/ui/Messages.h"
#include <QLabel>

using namespace orven;
using namespace orven::test;
using namespace orven::rejestry;
using namespace orven::wspolne;

namespace {

Money ha(const char* t) { return *Money::parse(QLatin1String(t)); }

// Parcel 1 of member 1 in company 1: 7.5 ha drained, 2.5 ha meliorated, leased to member 3.
class Parcels : public SpolkiTest {
protected:
    void SetUp() override
    {
        SpolkiTest::SetUp();
        exec(
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) VALUES (2, 'Nowak', 'Anna', 1000, '7')");
        exec(
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) VALUES (3, 'Wiśniewski', 'Piotr', 1000, '9')");
        exec(
            "INSERT INTO DZIALKI (ID_DZIALKI, ID_KONTRAH_WL, ID_KONTRAH_DZ, DZIERZAWA, PLATNIK_DZIERZAWCA, NR_DZIALKI, "
            "ID_KODY, ID_SPOLKI, AKTYWNA, POW_M, POW_D, POW, UZYTA, DATA_ZAKUPU, SPRZEDANA) "
            "VALUES (1, 1, 3, 1, 1, '12/4', 1000, 1, 1, 2.5, 7.5, 10, 0, '2020-05-01', 0)");
        exec("SET GENERATOR GEN_DZIALKI_ID TO 100");
        exec("SET GENERATOR GEN_DZIALKI_SPRZ_ID TO 100");
        tr = std::make_unique<Transaction>(*dm->ADConnection1);
        tr->start();
    }
    void TearDown() override
    {
        if (tr && tr->active())
            tr->rollback();
        tr.reset();
        SpolkiTest::TearDown();
    }
    Value wTr(const QString& sql)
    {
        Query q(*tr, sql);
        const Row r = q.fetchOne();
        return r.isEmpty() ? Value() : r[0];
    }
    std::unique_ptr<Transaction> tr;
};

} // namespace

// The parcel window's work done in the member card's lent transaction: kept by
// the card's save, gone with its cancel, in every mode that writes.
TEST_F(Parcels, ParcelWorkFollowsTheCardsTransaction)
{
    tr->rollback();
    enum Praca { DodajWl, DodajDz, Popraw, Usun };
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
    };
    for (const T& t : przypadki) {
        SCOPED_TRACE(t.opis);
        exec("DELETE FROM DZIALKI WHERE ID_DZIALKI <> 1");
        exec(
            "INSERT INTO DZIALKI (ID_DZIALKI, ID_KONTRAH_WL, NR_DZIALKI, ID_SPOLKI, AKTYWNA, POW_M, POW_D, POW, UZYTA) "
            "VALUES (2, 1, 'W2', 1, 1, 1, 1, 2, 0)");
        KartaKontrahenta karta(*dm->ADConnection1, 1);
        ASSERT_EQ(karta.otworz(TrybEdycji::Popraw, 1), KartaKontrahenta::Otwarcie::Pokaz);
        ASSERT_TRUE(karta.wybierzSpolke(1));
        const KontekstKarty kx = karta.kontekst();
        EdycjaDzialki e(kx.sesja());
        QStringList pytania;
        switch (t.praca) {
        case DodajWl:
        case DodajDz: {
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
            EXPECT_EQ(pytania, QStringList {QStringLiteral("Czy usunąć działkę o numerze: W2?")});
            break;
        }
        if (t.zapisz)
            karta.zapisz();
        else
            karta.rezygnuj();
        karta.zamknij();

        const int nowych = scalar("SELECT COUNT(*) FROM DZIALKI WHERE NR_DZIALKI = 'N1'").toInt();
        const Money powW2 = scalar("SELECT COALESCE(MAX(POW), 0) FROM DZIALKI WHERE ID_DZIALKI = 2").toMoney();
        const int w2 = scalar("SELECT COUNT(*) FROM DZIALKI WHERE ID_DZIALKI = 2").toInt();
        switch (t.praca) {
        case DodajWl:
        case DodajDz:
            EXPECT_EQ(nowych, t.zapisz ? 1 : 0);
            if (t.zapisz && t.praca == DodajDz) {
                EXPECT_EQ(scalar("SELECT ID_KONTRAH_DZ * 10 + PLATNIK_DZIERZAWCA FROM DZIALKI WHERE NR_DZIALKI = 'N1'")
                              .toInt(),
                          11);
            }
            break;
        case Popraw: EXPECT_EQ(powW2, t.zapisz ? ha("4.2501") : ha("2")); break;
        case Usun: EXPECT_EQ(w2, t.zapisz ? 0 : 1); break;
        }
        EXPECT_EQ(blokada("KONTRAH", "ID_KONTRAH", 1), 0);
    }
}

TEST_F(Parcels, WindowModesRefuseWhatTheyMust)
{
    EdycjaDzialki e(*tr);
    EXPECT_EQ(e.otworz(TrybEdycji::Pokaz, 77), EdycjaDzialki::Otwarcie::Nic);
    EXPECT_EQ(e.otworz(TrybEdycji::Popraw, 77), EdycjaDzialki::Otwarcie::Zmieniony);
    EXPECT_EQ(e.komunikat(), QStringLiteral("Dane na formatce zostały zmienione."));

    // A leased parcel saved without a lessee stays unsaved.
    ASSERT_EQ(e.otworz(TrybEdycji::Popraw, 1), EdycjaDzialki::Otwarcie::Pokaz);
    EXPECT_EQ(e.nazwaSpolki(), QStringLiteral("Spółka Wodna Gąbin"));
    e.wiersz().idDz = 0;
    EXPECT_EQ(e.zapisz(), rejestry::tekstBrakDzierzawcy());
    // "Wyczyść" clears the lessee, lease and payer.
    EXPECT_EQ(e.wyczyscDzierzawce(), QString());
    EXPECT_EQ(e.wiersz().dzierzawa, 0);
    EXPECT_EQ(e.wiersz().platnik, 0);
    EXPECT_EQ(e.zapisz(), QString());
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

// The parcel window opened from the member card: bad input refused with the
// window kept open, then the parcel saved into the card's transaction and kept
// by the card's "Zapisz"; "Popraw" refused on a parcel on a contribution document.
TEST_F(Parcels, ParcelWindowFromTheMemberCard)
{
    tr->rollback();
    ensureApp();
    dokument(50, 1, 1, "10", "10");
    exec("INSERT INTO DOK_POZ (ID_DOK, ID_DZIALKI, ID_DOK_TYP_DOK, ID_DOK_TYP_POZ, KWOTA) VALUES (50, 1, 1, 1, 10)");
    exec("UPDATE DOK SET ID_KONTRAH = 3 WHERE ID_DOK = 50");
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    QStringList zapisane;
    modal.push([&](QDialog* d) -> int {
        auto* k = static_cast<Tform_kontrah_edit*>(d);
        EXPECT_TRUE(k->karta->wybierzSpolke(1));
        k->karta->odswiezDzialki();
        // Parcel 1 is on member 3's contribution document of the period: no modify, no delete.
        EXPECT_TRUE(k->q_dzialki->locate("ID_DZIALKI", Value(1)));
        k->AC_Dz_Popraw->trigger();
        EXPECT_EQ(msgs.last(), rejestry::tekstDokumentSkladkowy(false, k->q_dzialki->value("NR_DOK").toString()));
        k->AC_Dz_Usun->trigger();
        EXPECT_EQ(msgs.last(), rejestry::tekstDokumentSkladkowy(true, k->q_dzialki->value("NR_DOK").toString()));
        msgs.clear();

        modal.push([&](QDialog* d2) -> int {
            auto* o = static_cast<Tform_kth_dzialki*>(d2);
            EXPECT_EQ(o->e_spolka->text(), QStringLiteral("Spółka Wodna Gąbin"));
            EXPECT_FALSE(o->DBCheckBox1->isEnabled());
            wpisz(o->e_nr, QStringLiteral("77/1"));
            for (const char* zle : {"1.23456", "-2", "dużo", "1e3", "-0", "100000000000000"}) {
                wyczysc(o->e_pow_d);
                wpisz(o->e_pow_d, QString::fromUtf8(zle));
                o->BitBtn2->click();
                EXPECT_TRUE(o->isVisible() || o->result() == 0) << zle;
                zapisane << msgs.last();
            }
            wyczysc(o->e_pow_d);
            wpisz(o->e_pow_d, QStringLiteral("1,2345"));
            wyczysc(o->e_pow_m);
            wpisz(o->e_pow_m, QStringLiteral("0.5"));
            EXPECT_EQ(o->e_pow->text(), QStringLiteral("1,7345 ha"));
            o->BitBtn2->click();
            return o->result();
        });
        k->AC_Dz_DodajJakoWl->trigger();
        EXPECT_TRUE(k->q_dzialki->locate("NR_DZIALKI", Value(QStringLiteral("77/1"))));
        k->BitBtn2->click();
        return k->result();
    });
    {
        Tform_kontrah_edit karta(dm->kontekst, nullptr);
        karta.Otworz(TrybEdycji::Popraw, Value(1));
    }
    EXPECT_EQ(zapisane.join("|").toStdString(),
              (QStringList {QStringLiteral(
                                "Pole \"Powierzchnia dreny\": powierzchnia może mieć najwyżej 4 miejsca po przecinku."),
                            QStringLiteral("Pole \"Powierzchnia dreny\": powierzchnia nie może być ujemna."),
                            QStringLiteral("Pole \"Powierzchnia dreny\": \"dużo\" nie jest poprawną powierzchnią."),
                            QStringLiteral("Pole \"Powierzchnia dreny\": \"1e3\" nie jest poprawną powierzchnią."),
                            QStringLiteral("Pole \"Powierzchnia dreny\": \"-0\" nie jest poprawną powierzchnią."),
                            QStringLiteral("Pole \"Powierzchnia dreny\": powierzchnia może wynosić najwyżej "
                                           "99 999 999 999,9999 ha.")})
                  .join("|")
                  .toStdString());
    EXPECT_EQ(msgs.texts().size(), 6) << msgs.texts().join("|").toStdString();
    EXPECT_EQ(
        scalar("SELECT POW FROM DZIALKI WHERE NR_DZIALKI = '77/1' AND ID_KONTRAH_WL = 1 AND ID_SPOLKI = 1").toMoney(),
        ha("1.7345"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DZIALKI").toInt(), 2);
}

// The person groups of the parcel window: a stored member from the database in
// every mode, first name included; a member the card is still adding from the
// card's own data, as owner (mode 3) or as lessee (mode 4).
TEST_F(Parcels, PersonGroupsShowTheStoredOrTheCardsOwnMember)
{
    tr->rollback();
    ensureApp();
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    struct Grupa {
        QString nazwisko, imie, imie2, poczta, adres, woj;
    };
    const auto grupa = [](Tform_kth_dzialki* o, bool wlasciciel) {
        return wlasciciel ? Grupa {o->e_wl_nazwisko->text(), o->e_wl_imie->text(),  o->e_wl_imie2->text(),
                                   o->e_wl_poczta->text(),   o->e_wl_adres->text(), o->e_wl_woj->text()}
                          : Grupa {o->e_dz_nazwisko->text(), o->e_dz_imie->text(),  o->e_dz_imie2->text(),
                                   o->e_dz_poczta->text(),   o->e_dz_adres->text(), o->e_dz_woj->text()};
    };
    // Second names told apart from the first ones: the owner has one, the lessee not.
    exec("UPDATE KONTRAH SET IMIE2 = 'Maria' WHERE ID_KONTRAH = 1");
    const auto etykiety = [](QDialog* d) {
        QStringList t;
        for (QLabel* l : d->findChildren<QLabel*>())
            t << l->text();
        return t;
    };

    // A stored member: the same in show and modify.
    for (QAction* Tform_kontrah_edit::*akcja : {&Tform_kontrah_edit::AC_Dz_Pokaz, &Tform_kontrah_edit::AC_Dz_Popraw}) {
        modal.push([&](QDialog* d) -> int {
            auto* k = static_cast<Tform_kontrah_edit*>(d);
            EXPECT_TRUE(k->karta->wybierzSpolke(1));
            EXPECT_TRUE(k->q_dzialki->locate("ID_DZIALKI", Value(1)));
            modal.push([&](QDialog* d2) -> int {
                auto* o = static_cast<Tform_kth_dzialki*>(d2);
                const Grupa wl = grupa(o, true), dz = grupa(o, false);
                EXPECT_EQ(wl.nazwisko, QStringLiteral("Kowalski"));
                EXPECT_EQ(wl.imie, QStringLiteral("Jan"));
                EXPECT_EQ(wl.imie2, QStringLiteral("Maria"));
                EXPECT_EQ(wl.poczta, QStringLiteral("09-530 Gąbin"));
                EXPECT_EQ(wl.adres, QStringLiteral("Gąbin 5"));
                EXPECT_EQ(wl.woj, QStringLiteral("mazowieckie płocki Gąbin"));
                EXPECT_EQ(dz.nazwisko, QStringLiteral("Wiśniewski"));
                EXPECT_EQ(dz.imie, QStringLiteral("Piotr"));
                EXPECT_EQ(dz.imie2, QString());
                EXPECT_EQ(etykiety(d2).count(QStringLiteral("Drugie imię")), 2);
                EXPECT_FALSE(etykiety(d2).contains(QStringLiteral("Miejscowość")));
                return int(QDialog::Rejected);
            });
            (k->*akcja)->trigger();
            k->BitBtn1->isVisible() ? k->BitBtn1->click() : k->BitBtn2->click();
            return k->result();
        });
        Tform_kontrah_edit karta(dm->kontekst, nullptr);
        karta.Otworz(akcja == &Tform_kontrah_edit::AC_Dz_Pokaz ? TrybEdycji::Pokaz : TrybEdycji::Popraw, Value(1));
    }

    // A member being added: shown from the card as owner and as lessee.
    modal.push([&](QDialog* d) -> int {
        auto* k = static_cast<Tform_kontrah_edit*>(d);
        EXPECT_TRUE(k->karta->wybierzSpolke(1));
        wpisz(k->e_nazwisko, QStringLiteral("Nowicki"));
        k->t_kth->setValue("IMIE", Value(QStringLiteral("Jerzy")));
        k->t_kth->setValue("IMIE2", Value(QStringLiteral("Stefan")));
        k->karta->ustawMiejscowosc(false, 1001);
        const Grupa karty {QStringLiteral("Nowicki"), QStringLiteral("Jerzy"),    QStringLiteral("Stefan"),
                           QStringLiteral("09-500"),  QStringLiteral("Gostynin"), QStringLiteral("Sokołów")};
        for (bool wlasciciel : {true, false}) {
            modal.push([&, wlasciciel](QDialog* d2) -> int {
                auto* o = static_cast<Tform_kth_dzialki*>(d2);
                const Grupa g = grupa(o, wlasciciel), inna = grupa(o, !wlasciciel);
                EXPECT_EQ(g.nazwisko, karty.nazwisko);
                EXPECT_EQ(g.imie, karty.imie);
                EXPECT_EQ(g.imie2, karty.imie2);
                EXPECT_EQ(g.poczta, karty.poczta);
                EXPECT_EQ(g.adres, karty.adres);
                EXPECT_EQ(g.woj, karty.woj);
                EXPECT_TRUE(inna.nazwisko.isEmpty());
                const QStringList e = etykiety(d2);
                for (const char* t : {"Kod pocztowy", "Poczta", "Miejscowość"})
                    EXPECT_TRUE(e.contains(QString::fromUtf8(t))) << t;
                return int(QDialog::Rejected);
            });
            (wlasciciel ? k->AC_Dz_DodajJakoWl : k->AC_Dz_DodajJakoDz)->trigger();
        }
        k->BitBtn1->click();
        return k->result();
    });
    {
        Tform_kontrah_edit karta(dm->kontekst, nullptr);
        karta.Otworz(TrybEdycji::Dodaj, Value(0));
    }
    EXPECT_EQ(modal.shown.count(QStringLiteral("form_kth_dzialki")), 4);
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KONTRAH WHERE NAZWISKO = 'Nowicki'").toInt(), 0);
}
