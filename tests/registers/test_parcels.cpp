// The parcel windows on a real database: the window opened from the member card, its
// work kept or undone with the card's, and the person groups (the parcel rules, the
// parcel work in the card's transaction and the window's modes are tested in rules/).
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
        wstawDzialke([this](const char* sql) { exec(sql); });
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
    std::unique_ptr<Transaction> tr;
};

} // namespace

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
                                           "99\u00A0999\u00A0999\u00A0999,9999\u00A0ha.")})
                  .join("|")
                  .toStdString());
    EXPECT_EQ(msgs.texts().size(), 6) << msgs.texts().join("|").toStdString();
    EXPECT_EQ(
        scalar("SELECT POW FROM DZIALKI WHERE NR_DZIALKI = '77/1' AND ID_KONTRAH_WL = 1 AND ID_SPOLKI = 1").toMoney(),
        ha("1.7345"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DZIALKI").toInt(), 2);
}

// The parcel window opened from a member card being modified works in the card's
// transaction: what it keeps (a change saved, a delete confirmed) is committed by
// the card's "Zapisz"; a change given up, a delete declined or refused leaves the
// parcel as it was.
TEST_F(Parcels, ParcelWindowKeepsOrUndoesItsWorkInTheCardsTransaction)
{
    tr->rollback();
    ensureApp();
    enum Koniec { Zapisz, Rezygnuj, Zamkniecie, Tak, Nie };
    const QString pytanie = rejestry::pytanieUsuniecia(QStringLiteral("W2"));
    const struct {
        const char* nazwa;
        TrybEdycji tryb;
        Koniec koniec;
        bool uzyta;
        const char* pow; // the parcel's area once the card is saved; null: deleted
        QStringList komunikaty;
    } przypadki[] = {
        {"modify, saved", TrybEdycji::Popraw, Zapisz, false, "3.5", {rejestry::tekstZmianaPowierzchni()}},
        {"modify, cancelled", TrybEdycji::Popraw, Rezygnuj, false, "2", {}},
        {"modify, close box", TrybEdycji::Popraw, Zamkniecie, false, "2", {}},
        {"delete, confirmed", TrybEdycji::Usun, Tak, false, nullptr, {pytanie}},
        {"delete, declined", TrybEdycji::Usun, Nie, false, "2", {pytanie}},
        {"delete of a used parcel",
         TrybEdycji::Usun,
         Tak,
         true,
         "2",
         {rejestry::tekstOdmowyUsuniecia(rejestry::UsuwanieDzialki::Uzyta)}},
        // Another workstation deleted it after the card listed it: gone, without a word.
        {"delete of a parcel deleted elsewhere", TrybEdycji::Usun, Zamkniecie, false, nullptr, {}},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        exec("DELETE FROM DZIALKI WHERE ID_DZIALKI <> 1");
        exec(QStringLiteral("INSERT INTO DZIALKI (ID_DZIALKI, ID_KONTRAH_WL, NR_DZIALKI, ID_SPOLKI, AKTYWNA, POW_M, "
                            "POW_D, POW, UZYTA, DATA_ZAKUPU) VALUES (2, 1, 'W2', 1, 1, 1, 1, 2, %1, '2020-01-01')")
                 .arg(p.uzyta ? 1 : 0));
        ui::ScriptedMessages msgs;
        ui::ScriptedModal modal;
        modal.push([&](QDialog* d) -> int {
            auto* k = static_cast<Tform_kontrah_edit*>(d);
            EXPECT_TRUE(k->karta->wybierzSpolke(1));
            EXPECT_TRUE(k->q_dzialki->locate("ID_DZIALKI", Value(2)));
            if (p.tryb == TrybEdycji::Popraw) {
                modal.push([&](QDialog* d2) -> int {
                    auto* o = static_cast<Tform_kth_dzialki*>(d2);
                    wyczysc(o->e_pow_d);
                    wpisz(o->e_pow_d, QStringLiteral("2,5"));
                    switch (p.koniec) {
                    case Zapisz: o->BitBtn2->click(); break;
                    case Rezygnuj: o->BitBtn1->click(); break;
                    default: o->reject(); break; // what the close box does
                    }
                    return o->result();
                });
                k->AC_Dz_Popraw->trigger();
            } else if (p.koniec == Zamkniecie) {
                exec("DELETE FROM DZIALKI WHERE ID_DZIALKI = 2");
                k->AC_Dz_Usun->trigger();
            } else {
                if (!p.uzyta)
                    msgs.answer(p.koniec == Tak ? ui::IDYES : ui::IDNO);
                k->AC_Dz_Usun->trigger();
            }
            EXPECT_EQ(msgs.texts(), p.komunikaty);
            // The card's list follows what the window kept.
            EXPECT_EQ(k->q_dzialki->locate("ID_DZIALKI", Value(2)), p.pow != nullptr);
            k->BitBtn2->click();
            return k->result();
        });
        {
            Tform_kontrah_edit karta(dm->kontekst, nullptr);
            karta.Otworz(TrybEdycji::Popraw, Value(1));
        }
        EXPECT_EQ(modal.shown.size(), p.tryb == TrybEdycji::Popraw ? 2 : 1);
        if (p.pow) {
            EXPECT_EQ(scalar("SELECT POW FROM DZIALKI WHERE ID_DZIALKI = 2").toMoney(), ha(p.pow));
        } else {
            EXPECT_EQ(scalar("SELECT COUNT(*) FROM DZIALKI WHERE ID_DZIALKI = 2").toInt(), 0);
        }
        EXPECT_EQ(blokada("KONTRAH", "ID_KONTRAH", 1), 0);
    }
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
