// Sale and division windows driven from the member card through the scripted
// seams: a division carried out at once and kept by the card's "Zapisz", one left
// for the period's end after refusals that wrote nothing, and the sale shown
// again from a card that only shows.
#include "SpolkiFixture.h"
#include "platform/ui/Messages.h"
#include "registers/Fm_dost_okr.h"
#include "registers/Fm_dzialki_sprz.h"
#include "registers/Fm_kontah_dz_sprz.h"
#include "registers/Fm_kontrah_edit.h"
#include "registers/Fm_lista_kth.h"
#include "tests/support/WyjscieMysza.h"
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

using namespace orven;
using namespace orven::test;
using namespace orven::wspolne;

namespace {

// Parses a decimal area text into Money and dereferences the result unchecked, so every call here
// passes a literal that parses.
Money ha(const char* t) { return *Money::parse(QLatin1String(t)); }

// Parcel 1 of member 1 in company 1: 7.5 ha drained, 2.5 ha meliorated, leased to member 3.
class ParcelSale : public SpolkiTest {
protected:
    // Parcel 1 is inserted through the fixture's exec.
    void SetUp() override
    {
        SpolkiTest::SetUp();
        wstawDzialke([this](const char* sql) { exec(sql); });
    }

    // The card in modify mode on member 1, company 1, parcel 1 selected; `praca` runs
    // inside it, then the card is saved.
    void naKarcie(int tryb, const std::function<void(Tform_kontrah_edit*)>& praca)
    {
        // The card's handler is pushed before the card opens, since Otworz shows the card as a
        // dialog and returns only after this handler ends it; so by the time naKarcie returns, the
        // card's save has been committed.
        modal.push([&, praca](QDialog* d) -> int {
            auto* k = static_cast<Tform_kontrah_edit*>(d);
            // The company is chosen and the parcel list refreshed before parcel 1 is located, so
            // the card's parcel actions work on parcel 1.
            EXPECT_TRUE(k->karta->wybierzSpolke(1));
            k->karta->odswiezDzialki();
            EXPECT_TRUE(k->q_dzialki->locate("ID_DZIALKI", Value(1)));
            praca(k);
            k->BitBtn2->click();
            return k->result();
        });
        // The mode given here is 2 for a card that modifies and 1 for one that only shows.
        Tform_kontrah_edit karta(dm->kontekst, nullptr);
        karta.Otworz(trybEdycji(tryb), Value(1));
    }
    void wybierzOkres()
    {
        // Answers the period list by locating period 1; the dialog is accepted only if that period
        // is found.
        modal.push([](QDialog* d) -> int {
            auto* p = qobject_cast<Tform_dost_okr*>(d);
            EXPECT_NE(p, nullptr);
            return p && p->q_dost_okr->locate("ID_OKRES", Value(1)) ? QDialog::Accepted : QDialog::Rejected;
        });
    }
    void wybierzKontrahenta(int id)
    {
        // Answers the member list by setting its chosen flag and id directly, with no row picked.
        modal.push([id](QDialog* d) -> int {
            auto* p = qobject_cast<Tform_lista_kth*>(d);
            EXPECT_NE(p, nullptr);
            if (!p)
                return 0;
            p->Wybrano = true;
            p->IdKontrah = id;
            return QDialog::Accepted;
        });
    }
    // Emitting editingFinished runs the field's own check, as if the user had left the field.
    static void wpiszPow(QLineEdit* e, const char* t)
    {
        e->setText(QString::fromLatin1(t));
        emit e->editingFinished();
    }
    // Counts sale lines through the card's transaction, so lines written but not yet committed are
    // seen; 0 after a refusal shows that nothing was written.
    static int linieWKarcie(Tform_kontrah_edit* k)
    {
        Query q(k->karta->trs, QStringLiteral("SELECT COUNT(*) FROM DZIALKI_SPRZ"));
        return q.fetchOne()[0].toInt();
    }

    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
};

} // namespace

TEST_F(ParcelSale, DivisionCarriedOutAtOnceAndKeptByTheCard)
{
    // Handlers must be pushed in the order the dialogs open: the period list, then the sale
    // window, then each line window.
    naKarcie(2, [&](Tform_kontrah_edit* k) {
        wybierzOkres();
        modal.push([&](QDialog* d) -> int {
            auto* w = qobject_cast<Tform_kontrah_dz_sprz*>(d);
            EXPECT_NE(w, nullptr);
            if (!w)
                return 0;
            // With no contribution document, the immediate sale is offered.
            EXPECT_TRUE(w->AC_Sprzedaz->isVisible());
            EXPECT_EQ(w->IdSprzedazy, 101);
            EXPECT_EQ(w->DateTimePicker1->date(), QDate(2023, 1, 1));
            // The whole parcel, 7.5 + 2.5 = 10 ha.
            EXPECT_EQ(w->e_pow->text(), QStringLiteral("10,0000 ha"));

            // First line: the whole parcel by default; no owner is refused and writes nothing.
            modal.push([&](QDialog* d2) -> int {
                auto* l = static_cast<Tform_dzialki_sprz*>(d2);
                // A new line starts with the old parcel's areas and a proposed number.
                EXPECT_EQ(l->e_pow_d->text(), QStringLiteral("7,5000"));
                EXPECT_EQ(l->e_pow_m->text(), QStringLiteral("2,5000"));
                EXPECT_EQ(l->e_nr->text(), QStringLiteral("12/4"));
                l->BitBtn2->click();
                EXPECT_EQ(msgs.last(), QStringLiteral("Należy wprowadzić nowego właściciela."));
                EXPECT_EQ(linieWKarcie(k), 0);
                // The member list's answer is pushed before SpeedButton1, which opens that list.
                wybierzKontrahenta(2);
                l->SpeedButton1->click();
                EXPECT_TRUE(l->e_wl->text().startsWith(QStringLiteral("(Nr 2) Nowak Anna")));
                // A figure no area field takes is refused by the field's label and writes nothing.
                const QString pole = QStringLiteral("Pole \"Nowa pow. zdren.\": ");
                // Each text is refused with a message prefixed by the field's label, and the line
                // stays unwritten.
                const struct {
                    const char* tekst;
                    QString komunikat;
                } zle[] = {
                    {"1,23456", pole + "powierzchnia może mieć najwyżej 4 miejsca po przecinku."},
                    {"1e3", pole + "\"1e3\" nie jest poprawną powierzchnią."},
                    {"-0", pole + "\"-0\" nie jest poprawną powierzchnią."},
                    {"100000000000000",
                     pole + "powierzchnia może wynosić najwyżej 99\u00A0999\u00A0999\u00A0999,9999\u00A0ha."},
                    {"dwa", pole + "\"dwa\" nie jest poprawną powierzchnią."},
                };
                for (const auto& z : zle) {
                    wpiszPow(l->e_pow_d, z.tekst);
                    l->BitBtn2->click();
                    EXPECT_EQ(msgs.last(), z.komunikat) << z.tekst;
                    EXPECT_EQ(linieWKarcie(k), 0) << z.tekst;
                }
                // Drained 5 plus meliorated 2.5 gives the line's total of 7.5.
                wpiszPow(l->e_pow_d, "5");
                EXPECT_EQ(l->e_pow->text(), QStringLiteral("7,5000"));
                l->e_nr->setText(QStringLiteral("12/5"));
                l->BitBtn2->click();
                return l->result();
            });
            w->AC_Dodaj->trigger();
            EXPECT_EQ(w->q_kth_new->rowCount(), 1);

            // Second line: what remains; too much is cut back; owner equal to lessee refused.
            modal.push([&](QDialog* d2) -> int {
                auto* l = static_cast<Tform_dzialki_sprz*>(d2);
                // The second line starts from what remains: drained 7.5 - 5 = 2.5, meliorated 2.5
                // - 2.5 = 0.
                EXPECT_EQ(l->e_pow_d->text(), QStringLiteral("2,5000"));
                EXPECT_EQ(l->e_pow_m->text(), QStringLiteral("0,0000"));
                // 10 exceeds the 2.5 left, so the message appears at once and the field is set
                // back to 2.5.
                wpiszPow(l->e_pow_d, "10");
                EXPECT_EQ(msgs.last(),
                          QStringLiteral("Nowa powierzchnia działki nie może być większa niż stara powierzchnia."));
                EXPECT_EQ(l->e_pow_d->text(), QStringLiteral("2,5000"));
                // Member 3 is parcel 1's lessee, so as owner he is refused when the line is saved.
                wybierzKontrahenta(3);
                l->SpeedButton1->click();
                l->BitBtn2->click();
                EXPECT_EQ(msgs.last(), QStringLiteral("Właściciel i Dzierżawca nie może być ten sam."));
                // After SpeedButton3 the save passes; the stored parcel 12/6 checked at the end
                // has owner 3 and no lease.
                l->SpeedButton3->click();
                l->e_nr->setText(QStringLiteral("12/6"));
                l->BitBtn2->click();
                return l->result();
            });
            w->AC_Dodaj->trigger();
            EXPECT_EQ(w->q_kth_new->rowCount(), 2);
            // The division is carried out at once, within the card's transaction.
            w->AC_Sprzedaz->trigger();
            return w->result();
        });
        k->AC_Dz_Sprzedaz->trigger();
        EXPECT_TRUE(modal.shown.contains(QStringLiteral("form_kontrah_dz_sprz")));
        // Not committed yet: another workstation sees nothing.
        EXPECT_EQ(scalar("SELECT SPRZEDANA FROM DZIALKI WHERE ID_DZIALKI = 1").toInt(), 0);
    });
    // After the card's save: parcel 1 is sold, both lines are carried out, 12/5 holds drained 5
    // with member 3 still as lessee, and 12/6 totals 2.5 + 0 = 2.5.
    EXPECT_EQ(scalar("SELECT SPRZEDANA FROM DZIALKI WHERE ID_DZIALKI = 1").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DZIALKI_SPRZ WHERE WYKONANO = 1 AND ID_SPRZEDAZY = 101").toInt(), 2);
    EXPECT_EQ(scalar("SELECT POW_D FROM DZIALKI WHERE NR_DZIALKI = '12/5' AND ID_KONTRAH_WL = 2 AND ID_KONTRAH_DZ = 3")
                  .toMoney(),
              ha("5"));
    EXPECT_EQ(scalar("SELECT POW FROM DZIALKI WHERE NR_DZIALKI = '12/6' AND ID_KONTRAH_WL = 3 "
                     "AND COALESCE(DZIERZAWA, 0) = 0")
                  .toMoney(),
              ha("2.5"));
}

TEST_F(ParcelSale, LeftForThePeriodsEndAfterRefusalsThatWroteNothing)
{
    // On a contribution document of the sale period: only the sale at the period's end is offered.
    dokument(50, 1, 1, "10", "10");
    // Parcel 1 is put on document 50, which hides the immediate sale.
    exec("INSERT INTO DOK_POZ (ID_DOK, ID_DZIALKI, ID_DOK_TYP_DOK, ID_DOK_TYP_POZ, KWOTA) VALUES (50, 1, 1, 1, 10)");
    naKarcie(2, [&](Tform_kontrah_edit* k) {
        wybierzOkres();
        modal.push([&](QDialog* d) -> int {
            auto* w = static_cast<Tform_kontrah_dz_sprz*>(d);
            EXPECT_FALSE(w->AC_Sprzedaz->isVisible());
            // The first line takes the whole parcel, with member 2 as owner.
            modal.push([&](QDialog* d2) -> int {
                auto* l = static_cast<Tform_dzialki_sprz*>(d2);
                wybierzKontrahenta(2);
                l->SpeedButton1->click();
                l->BitBtn2->click();
                return l->result();
            });
            w->AC_Dodaj->trigger();
            // A second line has nothing left: refused, and cancelled.
            modal.push([&](QDialog* d2) -> int {
                auto* l = static_cast<Tform_dzialki_sprz*>(d2);
                // Nothing is left, so the area is zero.
                EXPECT_EQ(l->e_pow->text(), QStringLiteral("0,0000"));
                wybierzKontrahenta(2);
                l->SpeedButton1->click();
                l->SpeedButton3->click();
                l->BitBtn2->click();
                // The refusal leaves only the first line written; BitBtn1 then cancels.
                EXPECT_EQ(msgs.last(), QStringLiteral("Należy ustalić powieżchnię nowej działki."));
                EXPECT_EQ(linieWKarcie(k), 1);
                l->BitBtn1->click();
                return l->result();
            });
            w->AC_Dodaj->trigger();
            EXPECT_EQ(w->q_kth_new->rowCount(), 1);

            // Deleting a prepared line asks about the member; only Yes deletes.
            for (const int odpowiedz : {ui::IDCANCEL, ui::IDNO}) {
                msgs.clear();
                msgs.answer(odpowiedz);
                w->AC_Usun->trigger();
                EXPECT_EQ(msgs.texts(), QStringList {QStringLiteral("Czy usunąć kontrahenta?")});
                for (const auto& e : msgs.entries)
                    EXPECT_EQ(e.caption, QStringLiteral("Pytanie"));
                EXPECT_EQ(w->q_kth_new->rowCount(), 1);
            }

            // Short by 0.0001 ha: both sale buttons refuse.
            modal.push([&](QDialog* d2) -> int {
                auto* l = static_cast<Tform_dzialki_sprz*>(d2);
                // Drained 7.4999 plus meliorated 2.5 gives 9.9999, short of the 10 ha by 0.0001.
                wpiszPow(l->e_pow_d, "7.4999");
                l->BitBtn2->click();
                return l->result();
            });
            w->AC_Popraw->trigger();
            // The hidden sale button is triggered anyway, then saving for the period's end is
            // refused with the sums message, and the window stays open.
            w->AC_Sprzedaz->trigger();
            w->AC_ZapiszPodzialy->trigger();
            EXPECT_EQ(msgs.last(), rejestry::tekstSumyNiezgodne());
            EXPECT_EQ(w->result(), 0);
            modal.push([&](QDialog* d2) -> int {
                auto* l = static_cast<Tform_dzialki_sprz*>(d2);
                wpiszPow(l->e_pow_d, "7.5");
                l->BitBtn2->click();
                return l->result();
            });
            // Set back to 7.5, the line sums to 10 and is kept for the period's end, not carried
            // out.
            w->AC_Popraw->trigger();
            w->AC_ZapiszPodzialy->trigger();
            return w->result();
        });
        k->AC_Dz_Sprzedaz->trigger();
    });
    // Parcel 1 stays unsold, with one line not yet carried out, owned by member 2 with drained
    // 7.5.
    EXPECT_EQ(scalar("SELECT SPRZEDANA FROM DZIALKI WHERE ID_DZIALKI = 1").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DZIALKI_SPRZ").toInt(), 1);
    EXPECT_EQ(scalar("SELECT POW_D_NEW FROM DZIALKI_SPRZ WHERE WYKONANO = 0 AND ID_KONTRAH_WL_NEW = 2").toMoney(),
              ha("7.5"));

    // Shown again from a card that only shows: the same sale, nothing to change.
    naKarcie(1, [&](Tform_kontrah_edit* k) {
        modal.push([&](QDialog* d) -> int {
            auto* w = static_cast<Tform_kontrah_dz_sprz*>(d);
            EXPECT_EQ(w->IdSprzedazy, 101);
            EXPECT_FALSE(w->AC_Dodaj->isVisible());
            EXPECT_FALSE(w->AC_ZapiszPodzialy->isVisible());
            EXPECT_FALSE(w->DateTimePicker1->isEnabled());
            EXPECT_EQ(w->q_kth_new->rowCount(), 1);
            return 0;
        });
        k->AC_Dz_Sprzedaz->trigger();
    });
    EXPECT_EQ(modal.shown.count(QStringLiteral("form_dost_okr")), 1);
}

// Too large an area is cut back, with a word, when the user goes on to another field;
// a click on "Rezygnuj" leaves the new line at once and adds nothing.
TEST_F(ParcelSale, RezygnujClickedLeavesATooLargeArea)
{
    struct Przypadek {
        const char* dokad;
        bool rezygnuj;
    };
    // One case moves on to the number field, the other clicks "Rezygnuj".
    for (const Przypadek p : {Przypadek {"Nowy numer działki", false}, Przypadek {"Rezygnuj", true}}) {
        SCOPED_TRACE(p.dokad);
        msgs.clear();
        bool otwarte = false;
        // Starts at -1, so a sale window that never ran fails the zero check below.
        int linie = -1;
        naKarcie(2, [&](Tform_kontrah_edit* k) {
            wybierzOkres();
            modal.push([&](QDialog* d) -> int {
                auto* w = static_cast<Tform_kontrah_dz_sprz*>(d);
                modal.push([&](QDialog* d2) -> int {
                    auto* l = static_cast<Tform_dzialki_sprz*>(d2);
                    // Types 10 into the drained field, then clicks the case's target widget.
                    test::wpiszIKliknij(l, l->e_pow_d, QStringLiteral("10"),
                                        p.rezygnuj ? static_cast<QWidget*>(l->BitBtn1) : l->e_nr);
                    // If the line window is still open, it is cancelled so the sale window can go
                    // on.
                    otwarte = l->isVisible();
                    if (otwarte)
                        l->BitBtn1->click();
                    return l->result();
                });
                w->AC_Dodaj->trigger();
                linie = w->q_kth_new->rowCount();
                // The sale window closes with nothing sold.
                return 0;
            });
            k->AC_Dz_Sprzedaz->trigger();
        });
        // In both cases no line is added.
        EXPECT_EQ(linie, 0);
        if (p.rezygnuj) {
            EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join(u'|').toStdString();
            EXPECT_FALSE(otwarte);
        } else {
            EXPECT_EQ(
                msgs.texts(),
                QStringList {QStringLiteral("Nowa powierzchnia działki nie może być większa niż stara powierzchnia.")});
            EXPECT_TRUE(otwarte);
        }
    }
}
