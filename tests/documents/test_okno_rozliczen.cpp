// The settle window and the amounts dialog driven through the scripted seams:
// settling as proposed, the dialog's buttons and refusals, the caller's values,
// and two workstations settling one receivable.
#include "RozliczeniaFixture.h"
#include "documents/Fm_dok.h"
#include "documents/Fm_dok_edit.h"
#include "documents/Fm_rozlicz_dokument.h"
#include "documents/Fm_rozliczenia.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestApp.h"
#include "window/KontekstOkien.h"
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <functional>

using namespace orven;
using namespace orven::dokumenty;
using namespace orven::test;
using namespace orven::wspolne;

namespace {

// Tests drive the receivables window Tform_pozycje_roz and its amounts dialog Tform_rozlicz_dok
// with no user. ScriptedModal handlers run when each dialog is shown and click its buttons, and
// ScriptedMessages collects every message shown so it can be compared. Each test creates payments
// with wplata, runs the windows inside an explicit Transaction, and checks the database after the
// commit. The seams must exist before Pokaz, and the handler for the amounts dialog is pushed only
// once the outer window is up. kZablokowany is the text expected when a second connection finds
// the documents held.
const QString kZablokowany = QStringLiteral("Dokument zablokowany przez innego użytkownika.");

class OknoRozliczen : public RozliczeniaDb {
protected:
    void SetUp() override
    {
        test::ensureApp();
        RozliczeniaDb::SetUp();
        // conn is set by the base SetUp, so this must follow it; every window built from kontekst
        // uses this connection.
        kontekst.orven = conn.get();
        // The shared context keeps ukladySiatek off; SettlesAsProposed builds its own context with
        // a layouts file instead.
        kontekst.wyglad.ukladySiatek = false;
    }

    // The receivables view's way in: the source from the database.
    void przygotuj(Tform_pozycje_roz& okno, Transaction& tr, int idSplaty, const char* kwota)
    {
        // User 7 is the value later found in BLOKADA of both documents while the amounts dialog is
        // open.
        okno.IdUzytkownika = 7;
        okno.ustawTransakcje(&tr);
        okno.OtworzPozycje(idSplaty, 1, 1, 0);
        // kwota is parsed by kw, so callers pass plain figures such as "300" or "0"; with "0",
        // Pokaz refuses with kKwotaZero.
        okno.KwotaDoRozliczenia = kw(kwota);
        okno.OtworzDokument(idSplaty);
    }
    // From a clean slate (the receivable of 730 zł open, nothing settled), a payment of
    // 1000 zł settled in a window whose amounts dialog `dialog` drives; committed. Returns
    // whether it settled, with the messages shown in `komunikaty`.
    bool rozliczWplate1000(std::function<void(Tform_rozlicz_dok*)> dialog, QStringList& komunikaty)
    {
        // Everything but receivable 101 is cleared, so each case in a loop starts from the same
        // state, whatever the previous case settled or refused.
        execCommitted(*conn, QStringLiteral("DELETE FROM DOK WHERE ID_DOK <> 101"));
        execCommitted(*conn, QStringLiteral("DELETE FROM ROZRACHUNKI"));
        execCommitted(*conn, QStringLiteral("DELETE FROM DOK_POZ"));
        // Receivable 101 is reset to 730 open and not settled; with the 1000 payment the dialog
        // proposes 730 repayment plus 12 interest.
        execCommitted(*conn, QStringLiteral("UPDATE DOK SET KWOTA_DO_ROZL = 730, ROZLICZONY = 0"));
        wplata(201, "1000", "2026-05-31");
        // The transaction is started before the seams and the window, and all the window's work
        // runs inside it.
        Transaction tr(*conn);
        tr.start();
        ui::ScriptedMessages msgs;
        ui::ScriptedModal modal;
        bool rozliczono = false;
        {
            // The window lives in its own block, so it is destroyed before the commit; rozliczono
            // is read while it still exists.
            Tform_pozycje_roz okno(kontekst);
            przygotuj(okno, tr, 201, "1000");
            rozlicz(okno, modal, std::move(dialog));
            rozliczono = okno.rozliczono();
        }
        tr.commit();
        // msgs is read last, after the window is gone and the transaction committed, so the list
        // holds everything shown during the run.
        komunikaty = msgs.texts();
        return rozliczono;
    }
    // Shows the window; `dialog` drives the amounts dialog of the first row.
    void rozlicz(Tform_pozycje_roz& okno, ui::ScriptedModal& modal, std::function<void(Tform_rozlicz_dok*)> dialog)
    {
        // The first handler answers the receivables window and only then pushes the handler for
        // the amounts dialog, so that dialog, opened by BitBtn1, is the next one the seam serves.
        // modal is captured by reference and dialog is copied into each handler.
        modal.push([&modal, dialog](QDialog* d) {
            auto* w = static_cast<Tform_pozycje_roz*>(d);
            modal.push([dialog](QDialog* dd) {
                auto* r = static_cast<Tform_rozlicz_dok*>(dd);
                dialog(r);
                // Returning the dialog's own result lets the script's accept or reject decide what
                // the window sees.
                return r->result();
            });
            w->BitBtn1->click();
            return w->result();
        });
        // The checks after rozlicz rely on both handlers having run by the time Pokaz returns.
        okno.Pokaz();
    }

    // Shared by every window the fixture builds; SetUp points it at the fixture's connection.
    Kontekst kontekst;
};

TEST_F(OknoRozliczen, SettlesAsProposed)
{
    // A 300 payment against the 730 receivable 101: the proposal splits it into 288 repayment and
    // 12 interest, and 288 + 12 = 300.
    wplata(201, "300", "2026-05-31");
    Transaction tr(*conn);
    tr.start();
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    // As in the program: styling, the document colours and the stored grid layouts.
    QTemporaryDir katalog;
    // A separate context with user 7 and a layouts file in a temporary directory, so the stored
    // layouts go to a file removed with katalog.
    Kontekst k;
    k.orven = conn.get();
    k.uzytkownik.id = 7;
    k.ustawienia.plikUkladow = katalog.filePath(QStringLiteral("ORVEN.INI"));
    Tform_pozycje_roz okno(k);
    przygotuj(okno, tr, 201, "300");
    EXPECT_EQ(okno.windowTitle(), QStringLiteral("Rozliczanie dokumentu"));
    EXPECT_EQ(okno.E_Typ->text(), QStringLiteral("BP"));
    EXPECT_EQ(okno.E_Numer->text(), QStringLiteral("201/2026"));
    EXPECT_EQ(okno.E_DataDok->text(), QStringLiteral("2026-05-31"));
    EXPECT_EQ(okno.E_Pozostalo->text(), QStringLiteral("300,00 zł"));
    // ASSERT, because the script opens the dialog for the first row; with no row there is nothing
    // to drive.
    ASSERT_EQ(okno.q_pozycje_roz->rowCount(), 1);

    rozlicz(okno, modal, [&](Tform_rozlicz_dok* r) {
        EXPECT_EQ(r->windowTitle(), QStringLiteral("Nr dok.: SKL 1/2026"));
        // The first proposal in plain form; what the dialog writes later has two decimals.
        EXPECT_EQ(r->e_kwota_sp->text(), QStringLiteral("288"));
        EXPECT_EQ(r->e_odsetki->text(), QStringLiteral("12"));
        EXPECT_EQ(r->e_suma_splaty->text(), QStringLiteral("300"));
        EXPECT_EQ(r->e_data_sp->text(), QStringLiteral("2026-05-31"));
        EXPECT_EQ(r->OdsetkiWyliczone, kw("12"));
        EXPECT_EQ(r->KwotaDokSplaty, kw("300"));
        EXPECT_EQ(r->KwotaDokNaleznosci, kw("730"));
        EXPECT_EQ(r->poleDokumentu(QStringLiteral("Kwota do rozliczeń"))->text(), QStringLiteral("730,00 zł"));
        EXPECT_EQ(r->poleDokumentu(QStringLiteral("Data odsetek"))->text(), QStringLiteral("2026-03-31"));
        // Both documents are held while the dialog is open.
        EXPECT_EQ(Query(tr, "SELECT BLOKADA FROM DOK WHERE ID_DOK = 101").fetchOne().value(0).toInt(), 7);
        EXPECT_EQ(Query(tr, "SELECT BLOKADA FROM DOK WHERE ID_DOK = 201").fetchOne().value(0).toInt(), 7);
        r->B_Rozlicz->click();
    });
    // The last message is streamed so that a failure shows what was said.
    EXPECT_TRUE(msgs.entries.isEmpty()) << msgs.last().toStdString();
    EXPECT_EQ(modal.shown, (QStringList {"form_pozycje_roz", "form_rozlicz_dok"}));
    EXPECT_TRUE(okno.rozliczono());
    EXPECT_NE(okno.idDokOdsetek(), 0);
    // After settling, KwotaDoRozliczenia holds the repayment part, 288, not the 300 paid.
    EXPECT_EQ(okno.KwotaDoRozliczenia, kw("288"));
    EXPECT_EQ(okno.KwotaNaleznosci, kw("730"));
    EXPECT_EQ(okno.PodstawaOdsetek, kw("730"));
    EXPECT_EQ(okno.DataRozliczenia, QDate(2026, 5, 31));
    EXPECT_EQ(okno.DataOdsetekOd, QDate(2026, 3, 31));
    EXPECT_EQ(okno.IdOkres, kOkres);
    // Nothing is committed by the window.
    EXPECT_EQ(stan(kNaleznosc).otwarte, kw("730"));
    tr.commit();
    // 730 - 288 = 442 stays open; the 12 went to the interest document, so payment 201 is used up.
    EXPECT_EQ(stan(kNaleznosc).otwarte, kw("442"));
    EXPECT_EQ(stan(kNaleznosc).rozliczony, 1);
    EXPECT_EQ(stan(201).otwarte, Money());
    // No BLOKADA hold taken while the dialog was open is left after the commit.
    EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM DOK WHERE BLOKADA <> 0")), 0);
}

TEST_F(OknoRozliczen, DialogButtonsAndBadInput)
{
    // Each case scripts one dialog session on the clean slate of rozliczWplate1000 and lists the
    // expected messages in order.
    struct Case {
        const char* name;
        std::function<void(Tform_rozlicz_dok*)> dialog;
        QStringList komunikaty;
        const char* splata; // repayment row written, nullptr: nothing written
        const char* odsetki; // interest document, nullptr: none
    };
    const Case cases[] = {
        {"Zeruj odsetki, then Rozlicz",
         [](Tform_rozlicz_dok* r) {
             // Zeroing the interest puts the whole 730 into repayment; with no interest no type-2
             // document is written.
             r->B_ZerujOdsetki->click();
             EXPECT_EQ(r->e_odsetki->text(), QStringLiteral("0,00"));
             EXPECT_EQ(r->e_kwota_sp->text(), QStringLiteral("730,00"));
             EXPECT_EQ(r->e_suma_splaty->text(), QStringLiteral("730,00"));
             r->B_Rozlicz->click();
         },
         {},
         "730",
         nullptr},
        {"typed repayment and interest",
         [](Tform_rozlicz_dok* r) {
             r->e_kwota_sp->setText(QStringLiteral("100"));
             r->e_odsetki->setText(QStringLiteral("5,5"));
             // e_odsetkiExit is called directly, as leaving the field would call it; only then is
             // the sum 100 + 5,50 = 105,50 written.
             r->e_odsetkiExit();
             EXPECT_EQ(r->e_suma_splaty->text(), QStringLiteral("105,50"));
             r->B_Rozlicz->click();
         },
         {},
         "100",
         "5.50"},
        {"Wylicz odsetki after a change",
         [](Tform_rozlicz_dok* r) {
             r->e_kwota_sp->setText(QStringLiteral("1"));
             r->e_odsetki->setText(QStringLiteral("0"));
             // Wylicz odsetki drops both typed values and restores the proposal 730 + 12 = 742.
             r->B_WyliczOdsetki->click();
             EXPECT_EQ(r->e_kwota_sp->text(), QStringLiteral("730,00"));
             EXPECT_EQ(r->e_odsetki->text(), QStringLiteral("12,00"));
             EXPECT_EQ(r->e_suma_splaty->text(), QStringLiteral("742,00"));
             r->B_Rozlicz->click();
         },
         {},
         "730",
         "12"},
        {"repayment above the open amount",
         [](Tform_rozlicz_dok* r) {
             r->e_kwota_sp->setText(QStringLiteral("800"));
             // Leaving the field caps 800 at the 730 still open and shows the first message;
             // typing 800 again makes Rozlicz refuse with the second.
             r->e_kwota_spExit();
             EXPECT_EQ(r->e_kwota_sp->text(), QStringLiteral("730,00"));
             r->e_kwota_sp->setText(QStringLiteral("800"));
             r->B_Rozlicz->click();
             EXPECT_FALSE(r->Rozliczono);
             r->reject(); // the title bar's close box
         },
         {QString::fromUtf8(komunikatRozliczenia::kSplataPonadNaleznosc),
          QString::fromUtf8(komunikatRozliczenia::kSplataWieksza)},
         nullptr,
         nullptr},
        {"negative amount",
         [](Tform_rozlicz_dok* r) {
             // A negative interest is refused under the field's label, and nothing is written.
             r->e_odsetki->setText(QStringLiteral("-12"));
             r->B_Rozlicz->click();
             EXPECT_FALSE(r->Rozliczono);
             r->reject();
         },
         {QStringLiteral("Pole \"Odsetki\": Nieprawidłowa wartość.")},
         nullptr,
         nullptr},
        {"not a number",
         [](Tform_rozlicz_dok* r) {
             r->e_kwota_sp->setText(QStringLiteral("abc"));
             // The same message comes twice: once on leaving the field and once from Rozlicz.
             r->e_kwota_spExit();
             r->B_Rozlicz->click();
             r->reject();
         },
         {QStringLiteral("Pole \"Kwota spłaty\": Nieprawidłowa wartość."),
          QStringLiteral("Pole \"Kwota spłaty\": Nieprawidłowa wartość.")},
         nullptr,
         nullptr},
        {"interest typed with more decimals is rounded to grosze",
         [](Tform_rozlicz_dok* r) {
             r->e_kwota_sp->setText(QStringLiteral("100"));
             r->e_odsetki->setText(QStringLiteral("5,555"));
             r->e_odsetkiExit();
             // 5,555 rounds to 5,56, so the sum is 100 + 5,56 = 105,56 and the interest document
             // stores 5.56.
             EXPECT_EQ(r->e_suma_splaty->text(), QStringLiteral("105,56"));
             r->B_Rozlicz->click();
         },
         {},
         "100",
         "5.56"},
        {"a repayment below a grosz stays refused",
         [](Tform_rozlicz_dok* r) {
             // For a repayment a third decimal is refused, not rounded as interest is.
             r->e_kwota_sp->setText(QStringLiteral("100,001"));
             r->B_Rozlicz->click();
             EXPECT_FALSE(r->Rozliczono);
             r->reject();
         },
         {QStringLiteral("Pole \"Kwota spłaty\": Nieprawidłowa wartość.")},
         nullptr,
         nullptr},
        {"a sum field left stale is not trusted",
         [](Tform_rozlicz_dok* r) {
             r->e_odsetki->setText(QStringLiteral("300")); // never left: the sum still shows 742
             // The refusal comes while the shown sum is still 742, below the 1000 paid, so Rozlicz
             // does not go by that field; 730 + 300 = 1030 would exceed the payment.
             r->B_Rozlicz->click();
             EXPECT_FALSE(r->Rozliczono);
             r->reject();
         },
         {QString::fromUtf8(komunikatRozliczenia::kSumaWieksza)},
         nullptr,
         nullptr},
    };
    // The cases share the fixture's database; rozliczWplate1000 resets it at the start of each
    // one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList komunikaty;
        // A case settles exactly when it names a repayment.
        EXPECT_EQ(rozliczWplate1000(c.dialog, komunikaty), c.splata != nullptr);
        EXPECT_EQ(komunikaty, c.komunikaty);
        if (c.splata)
            EXPECT_EQ(
                scalarCommitted(*conn, QStringLiteral("SELECT KWOTA FROM ROZRACHUNKI WHERE ID_NAL = 101")).toMoney(),
                kw(c.splata));
        else
            EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM ROZRACHUNKI")), 0);
        // In these cases the type-2 document appears only when a settlement carries non-zero
        // interest.
        if (c.odsetki)
            EXPECT_EQ(scalarCommitted(*conn, QStringLiteral("SELECT ODSETKI FROM DOK WHERE ID_DOK_TYP = 2")).toMoney(),
                      kw(c.odsetki));
        else
            EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM DOK WHERE ID_DOK_TYP = 2")), 0);
        // A refused case leaves both documents as the reset put them.
        if (!c.splata) {
            EXPECT_EQ(stan(kNaleznosc).otwarte, kw("730"));
            EXPECT_EQ(stan(201).otwarte, kw("1000"));
        }
        // No case may leave a document held, refused ones included.
        EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM DOK WHERE BLOKADA <> 0")), 0);
    }
}

// Bad figures typed key by key into "Kwota spłaty" and "Odsetki": every key lands as
// typed (Backspace and Ctrl+A edit as anywhere), and "Rozlicz" either refuses naming the
// field, nothing settled, or settles what was typed ("1e3" is never 13).
TEST_F(OknoRozliczen, AmountFieldsKeepEveryKeyAndRefuseByTheirLabel)
{
    const QString splaty = QStringLiteral("Pole \"Kwota spłaty\": Nieprawidłowa wartość.");
    const QString odsetek = QStringLiteral("Pole \"Odsetki\": Nieprawidłowa wartość.");
    struct Case {
        bool odsetki; // typed into "Odsetki", else into "Kwota spłaty"
        const char* wpis; // "\b" is Backspace
        QString komunikat; // empty: settled
        // Repayment row expected; nullptr means nothing was settled.
        const char* splata;
    };
    // A repayment must be a plain amount with at most two decimals; 5,555, 1e3, -0, a figure too
    // large, grouped digits, letters and an empty field are each refused under the label.
    const Case cases[] = {
        {false, "5,555", splaty, nullptr},
        {false, "1e3", splaty, nullptr},
        {false, "-0", splaty, nullptr},
        {false, "100000000000000", splaty, nullptr},
        {false, "12 345,678", splaty, nullptr},
        {false, "abc", splaty, nullptr},
        {false, "12\b", {}, "1"},
        {false, "", splaty, nullptr},
        // Interest is rounded to grosze, as the rule takes it.
        {true, "5,555", {}, "730"},
        {true, "1e3", odsetek, nullptr},
        {true, "-0", odsetek, nullptr},
        {true, "100000000000000", odsetek, nullptr},
        {true, "12 345,678", QString::fromUtf8(komunikatRozliczenia::kSumaWieksza), nullptr},
        {true, "abc", odsetek, nullptr},
        {true, "12\b", {}, "730"},
        {true, "", odsetek, nullptr},
    };
    // Interest "12 345,678" is refused by kSumaWieksza, not under its label, with 730 still in the
    // repayment field; interest "5,555" and "1" settle with that 730.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.odsetki ? "Odsetki" : "Kwota spłaty") + " \"" + c.wpis + '"');
        QStringList komunikaty;
        const bool rozliczono = rozliczWplate1000(
            [&](Tform_rozlicz_dok* r) {
                QLineEdit* e = c.odsetki ? r->e_odsetki : r->e_kwota_sp;
                // Focus comes first so the key events reach the field; Ctrl+A then Backspace
                // clears the proposal.
                e->setFocus();
                QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(e, Qt::Key_Backspace);
                EXPECT_EQ(e->text(), QString());
                // Each character is sent as its own key click, so the field sees the same key
                // stream as typing.
                for (const QChar ch : QString::fromUtf8(c.wpis))
                    if (ch == QLatin1Char('\b'))
                        QTest::keyClick(e, Qt::Key_Backspace);
                    else
                        QTest::keyClicks(e, QString(ch));
                // The expected text models Backspace only for the "2\b" in "12\b", which leaves
                // "1"; no other input holds a Backspace.
                EXPECT_EQ(e->text(), QString::fromUtf8(c.wpis).remove(QStringLiteral("2\b")));
                r->B_Rozlicz->click();
                // A refused dialog stays open, so the script closes it as the close box would.
                if (!r->Rozliczono)
                    r->reject();
            },
            komunikaty);
        EXPECT_EQ(rozliczono, c.splata != nullptr);
        // This script calls no Exit handler, so each case expects one message or none.
        EXPECT_EQ(komunikaty, c.komunikat.isEmpty() ? QStringList() : QStringList {c.komunikat});
        if (c.splata)
            EXPECT_EQ(
                scalarCommitted(*conn, QStringLiteral("SELECT KWOTA FROM ROZRACHUNKI WHERE ID_NAL = 101")).toMoney(),
                kw(c.splata));
        else
            EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM ROZRACHUNKI")), 0);
    }
}

TEST_F(OknoRozliczen, NothingToSettleOrNothingChosen)
{
    // Payment 201 is for 300, but each block passes its own amount to settle to the window.
    wplata(201, "300", "2026-05-31");
    Transaction tr(*conn);
    tr.start();
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    {
        // A source whose open amount is 0: the message, and the window is not shown.
        Tform_pozycje_roz okno(kontekst);
        // With 0 to settle, Pokaz shows kKwotaZero and returns without opening the window, so no
        // handler is pushed.
        przygotuj(okno, tr, 201, "0");
        okno.Pokaz();
        EXPECT_EQ(msgs.texts(), QStringList {QString::fromUtf8(komunikatRozliczenia::kKwotaZero)});
        EXPECT_TRUE(modal.shown.isEmpty());
    }
    {
        // A member without counter-documents: the empty list closes the window.
        msgs.clear();
        Tform_pozycje_roz okno(kontekst);
        okno.ustawTransakcje(&tr);
        // 99 in place of 1 is the only change from przygotuj, apart from no user id being set.
        okno.OtworzPozycje(201, 99, 1, 0);
        okno.KwotaDoRozliczenia = kw("300");
        okno.OtworzDokument(201);
        modal.push([](QDialog* d) {
            // Double-clicking the empty grid closes the window with no settlement and no message.
            static_cast<Tform_pozycje_roz*>(d)->DBGrid1DblClick();
            return d->result();
        });
        okno.Pokaz();
        EXPECT_EQ(modal.shown, QStringList {"form_pozycje_roz"});
        EXPECT_FALSE(okno.rozliczono());
        EXPECT_TRUE(msgs.entries.isEmpty());
    }
    tr.commit();
    EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM ROZRACHUNKI")), 0);
}

TEST_F(OknoRozliczen, CallersValuesAndAClosedPeriod)
{
    // The cash-document window's way in: its own values, its period.
    wplata(201, "1000", "2026-05-31");
    struct Case {
        const char* name;
        int idOkres;
        bool rozliczono;
    } cases[] = {{"closed period refused", kOkresZamkniety, false}, {"open period", kOkres, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transaction tr(*conn);
        tr.start();
        ui::ScriptedMessages msgs;
        ui::ScriptedModal modal;
        Tform_pozycje_roz okno(kontekst);
        okno.IdUzytkownika = 7;
        okno.ustawTransakcje(&tr);
        okno.OtworzPozycje(201, 1, 1, 0);
        // The source is read from the database and then flagged zBazy = false, after which the
        // window reports ZRaportu.
        DokumentRozliczany z = *WczytajDokumentRozliczany(tr, 201);
        z.zBazy = false;
        okno.UstawZrodlo(z);
        okno.KwotaDoRozliczenia = z.kwotaDoRozl;
        // The caller's period decides: the closed one is refused with kOkresZamkniety, and the
        // open one is written to the interest document.
        okno.IdOkres = c.idOkres;
        EXPECT_TRUE(okno.ZRaportu);
        rozlicz(okno, modal, [](Tform_rozlicz_dok* r) { r->B_Rozlicz->click(); });
        EXPECT_EQ(okno.rozliczono(), c.rozliczono);
        tr.commit();
        if (c.rozliczono) {
            EXPECT_TRUE(msgs.entries.isEmpty()) << msgs.last().toStdString();
            EXPECT_EQ(scalarCommitted(*conn, QStringLiteral("SELECT ID_OKRES FROM DOK WHERE ID_DOK_TYP = 2")).toInt(),
                      kOkres);
            // 1000 - 730 - 12 = 258 is left of the payment.
            EXPECT_EQ(stan(201).otwarte, kw("258"));
        } else {
            EXPECT_EQ(msgs.texts(), QStringList {QString::fromUtf8(komunikatRozliczenia::kOkresZamkniety)});
            EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM ROZRACHUNKI")), 0);
            EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM DOK WHERE ID_DOK_TYP = 2")), 0);
        }
    }
}

TEST_F(OknoRozliczen, TwoWorkstationsCannotOverSettleOneReceivable)
{
    wplata(201, "300", "2026-05-31");
    // 202 is B's own payment, so the two workstations differ in the payment, not in the
    // receivable.
    wplata(202, "1000", "2026-05-31");
    Connection b;
    // A second connection to the same database stands for the other workstation, and each side has
    // its own transaction.
    b.open(test::embeddedParams(sciezka));
    Transaction ta(*conn), tb(b);
    ta.start();
    tb.start();
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;

    // B tries the same receivable with its own payment; true when B was let in.
    auto probaB = [&]() {
        // msgs is shared with A, so it is cleared before each try and checked by the caller right
        // after.
        msgs.clear();
        // B's own seam: the amounts dialog it never gets to is not left queued.
        ui::ScriptedModal modalB;
        Tform_pozycje_roz oknoB(kontekst);
        przygotuj(oknoB, tb, 202, "1000");
        QElapsedTimer t;
        t.start();
        // If B's amounts dialog ever opened, this script would click Rozlicz, and the returned
        // rozliczono would show it.
        modalB.push([&modalB](QDialog* d) {
            auto* w = static_cast<Tform_pozycje_roz*>(d);
            modalB.push([](QDialog* dd) {
                static_cast<Tform_rozlicz_dok*>(dd)->B_Rozlicz->click();
                return dd->result();
            });
            w->BitBtn1->click();
            return w->result();
        });
        oknoB.Pokaz();
        EXPECT_LT(t.elapsed(), 3000); // answered at once, not after the lock timeout
        return oknoB.rozliczono();
    };

    Tform_pozycje_roz oknoA(kontekst);
    przygotuj(oknoA, ta, 201, "300");
    // Starts true, so the test fails if A's dialog script never runs probaB.
    bool bWpuszczony = true;
    rozlicz(oknoA, modal, [&](Tform_rozlicz_dok* r) {
        // A's dialog is open: B is refused.
        bWpuszczony = probaB();
        EXPECT_EQ(msgs.texts(), QStringList {kZablokowany});
        r->B_Rozlicz->click();
    });
    EXPECT_FALSE(bWpuszczony);
    EXPECT_TRUE(oknoA.rozliczono());

    // A's window is closed but its caller has not committed: still refused.
    EXPECT_FALSE(probaB());
    EXPECT_EQ(msgs.texts(), QStringList {kZablokowany});
    // B's refused attempt is rolled back and a fresh transaction is started before A commits.
    tb.rollback();
    tb.start();

    ta.commit();
    // Now B settles what is really open.
    EXPECT_TRUE(probaB());
    EXPECT_TRUE(msgs.entries.isEmpty()) << msgs.last().toStdString();
    tb.commit();
    EXPECT_EQ(stan(kNaleznosc).otwarte, Money());
    EXPECT_EQ(stan(kNaleznosc).rozliczony, 2);
    // 1000 - 558 = 442, the part of 730 that A's 288 left open; the settlements on 101 sum to 288
    // + 442 = 730.
    EXPECT_EQ(stan(202).otwarte, kw("558"));
    EXPECT_EQ(scalarCommitted(*conn, QStringLiteral("SELECT SUM(KWOTA) FROM ROZRACHUNKI WHERE ID_NAL = 101")).toMoney(),
              kw("730"));
    EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM DOK WHERE BLOKADA <> 0")), 0);
}

TEST_F(OknoRozliczen, DocumentWindowsUnpinningTakesTheInterestDocumentBack)
{
    // The pair is settled directly through RozliczeniePary, with no window: 288 repayment and 12
    // interest from the 300 payment.
    wplata(201, "300", "2026-05-31");
    {
        Transaction tr(*conn);
        tr.start();
        RozliczeniePary para(tr);
        para.przygotuj(*WczytajDokumentRozliczany(tr, 201), *WczytajDokumentRozliczany(tr, kNaleznosc), 0);
        para.rozlicz(kw("288"), kw("12"));
        tr.commit();
    }
    // ASSERT, because unpinning can only be checked if the automatic interest document exists.
    ASSERT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM DOK WHERE AUTO_ODSETKI = 1")), 1);
    Transaction tr(*conn);
    tr.start();
    ui::ScriptedMessages msgs; // "Czy rozpiąć spłaty dokumentu?": yes
    Tform_dok_edit okno(kontekst);
    okno.ustawTransakcje(&tr);
    // rozepnijSplaty makes Otworz unpin; the period spans the year of both documents.
    okno.ustawOtwarcie({.rozepnijSplaty = true,
                        .okresOd = QDate(2026, 1, 1),
                        .okresDo = QDate(2026, 12, 31),
                        .dataOdsetekOd = QDate(2026, 3, 31)});
    // The document window opens the payment 201 here; the parameterised test below opens the
    // receivable.
    okno.Otworz(TrybEdycji::Pokaz, 201);
    tr.commit();
    EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM DOK WHERE AUTO_ODSETKI = 1")), 0);
    EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM ROZRACHUNKI")), 0);
    // Both documents are wholly open again: 730 on the receivable and 300 on the payment.
    EXPECT_EQ(stan(kNaleznosc).otwarte, kw("730"));
    EXPECT_EQ(stan(201).otwarte, kw("300"));
}

// The register's "Rozepnij spłaty dokumentu" and the document window's unpinning are
// one rule: over the same settled contribution both take back the automatic interest
// document with its settlement and leave the payment wholly open.
struct DrogaRozpiecia {
    // Also used as the instantiated test's name suffix.
    const char* nazwa;
    // True goes through the register's AC_RozepnijSplaty action, false through the document window
    // on the receivable.
    bool zRejestru;
};

// Reuses the fixture's SetUp and helpers, with a DrogaRozpiecia parameter.
class Rozpinanie : public OknoRozliczen, public ::testing::WithParamInterface<DrogaRozpiecia> { };

TEST_P(Rozpinanie, TakesTheInterestDocumentBackWhicheverWayIn)
{
    // 300,00 paid: 288,00 of the contribution and 12,00 of interest, on its own document.
    wplata(201, "300", "2026-05-31");
    {
        Transaction tr(*conn);
        tr.start();
        RozliczeniePary para(tr);
        para.przygotuj(*WczytajDokumentRozliczany(tr, 201), *WczytajDokumentRozliczany(tr, kNaleznosc), 0);
        para.rozlicz(kw("288"), kw("12"));
        tr.commit();
    }
    ASSERT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM DOK WHERE AUTO_ODSETKI = 1")), 1);
    // ASSERT that payment 201 is used up before unpinning, so the later 300 shows it was given
    // back.
    ASSERT_EQ(stan(201).otwarte, Money());

    ui::ScriptedMessages msgs; // "Czy rozpiąć spłaty dokumentu?": yes
    if (GetParam().zRejestru) {
        // The register runs without a transaction from the test; the row for kNaleznosc must be
        // current before the action is triggered.
        Tform_dok rejestr(kontekst);
        ASSERT_TRUE(rejestr.q_dok->locate(QStringLiteral("ID_DOK"), Value(kNaleznosc)));
        rejestr.AC_RozepnijSplaty->trigger();
    } else {
        Transaction tr(*conn);
        tr.start();
        Tform_dok_edit okno(kontekst);
        okno.ustawTransakcje(&tr);
        okno.ustawOtwarcie({.rozepnijSplaty = true,
                            .okresOd = QDate(2026, 1, 1),
                            .okresDo = QDate(2026, 12, 31),
                            .dataOdsetekOd = QDate(2026, 3, 31)});
        // Unlike the previous test, the document window opens the receivable kNaleznosc.
        okno.Otworz(TrybEdycji::Pokaz, kNaleznosc);
        tr.commit();
    }
    // Both ways ask the same question, naming the receivable SKL 1/2026.
    EXPECT_EQ(msgs.texts(), QStringList {QStringLiteral("Czy rozpiąć spłaty dokumentu?\n\nSKL 1/2026")});
    EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM DOK WHERE AUTO_ODSETKI = 1")), 0);
    EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM ROZRACHUNKI")), 0);
    EXPECT_EQ(stan(201).otwarte, kw("300"));
    // The settled flags drop back to 0 on both sides.
    EXPECT_EQ(stan(201).rozliczony, 0);
    EXPECT_EQ(stan(kNaleznosc).otwarte, kw("730"));
    EXPECT_EQ(stan(kNaleznosc).rozliczony, 0);
    EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM DOK WHERE BLOKADA <> 0")), 0);
}

// The test names use nazwa, giving DocumentWindow and Register.
INSTANTIATE_TEST_SUITE_P(ObieDrogi, Rozpinanie,
                         ::testing::Values(DrogaRozpiecia {"DocumentWindow", false}, DrogaRozpiecia {"Register", true}),
                         [](const auto& i) { return std::string(i.param.nazwa); });

} // namespace
