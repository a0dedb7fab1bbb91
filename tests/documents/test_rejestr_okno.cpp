// The document register and the contribution run through their windows, offscreen,
// with the messages and modal windows scripted, on a real embedded database.
#include "core/Fm_main.h"
#include "core/Fm_identi.h"
#include "window/RejestrOkien.h"
#include "window/UslugiOkien.h"
#include "documents/Okna.h"
#include "documents/Fm_dok.h"
#include "documents/Fm_dekrety.h"
#include "documents/Fm_dekrety_edit.h"
#include "documents/Fm_dok_edit.h"
#include "documents/Fm_lista_typ_dok.h"
#include "documents/Fm_param_gen_skl.h"
#include "documents/Fm_pokaz_dekret.h"
#include "documents/rules/Dekrety.h"
#include "documents/rules/GenerowanieSkladek.h"
#include "tests/registers/RegistersFixture.h"
#include <QMdiArea>
#include <QTest>
#include <QToolButton>
#include <algorithm>

using namespace orven;
using namespace orven::powloka;
using namespace orven::test;

namespace {

// The year is read from today's date, so period 10 always covers the current year and period 11
// the year before, whichever year the suite runs in.
const int kRok = QDate::currentDate().year();
const QString kBiezacy = QString::number(kRok);
const QString kPoprzedni = QString::number(kRok - 1);

class RejestrOkno : public Stanowisko {
protected:
    // Order matters: the base fixture comes first, the document windows are registered before the
    // main window or the register can look them up, and the rows are inserted after login.
    void SetUp() override
    {
        Stanowisko::SetUp();
        dokumenty::zarejestrujOkna(okna::rejestrOkien());
        dm->DataModuleCreate();
        zaloguj();
        const QString od = QStringLiteral("%1-01-01").arg(kRok), do_ = QStringLiteral("%1-12-31").arg(kRok);
        const QString pOd = QStringLiteral("%1-01-01").arg(kRok - 1), pDo = QStringLiteral("%1-12-31").arg(kRok - 1);
        // Company 1 has the current period open and the previous one closed, while company 2 has
        // only the closed previous period. Three members each own one active parcel of company 1
        // and no tenant pays, so a run for company 1 writes exactly three documents, one per
        // member.
        const QStringList sql = {
            "INSERT INTO REJ_GMIN (ID_GMINA, GMINA) VALUES (1, 'Alfa')",
            "INSERT INTO REJ_MIEJSCOWOSCI (ID_KODY, KOD_POCZTOWY, POCZTA, MIEJSCOWOSC, ID_GMINA) VALUES (1, '00-001', 'Alfa', 'Alfa', 1)",
            "INSERT INTO SPOLKI (ID_SPOLKI, NAZWA1, KOD, ID_KODY, DATA_ODS_DZ, DATA_ODS_MC, ZAOKR_SKL, CZY_MIN_KWOTA, AKTYWNA, ID_GMINA_ZARZ) "
            "VALUES (1, 'Alfa', 'SWA', 1, 31, 3, -2, 0, 1, 1)",
            "INSERT INTO SPOLKI (ID_SPOLKI, NAZWA1, KOD, ID_KODY, DATA_ODS_DZ, DATA_ODS_MC, ZAOKR_SKL, CZY_MIN_KWOTA, AKTYWNA, ID_GMINA_ZARZ) "
            "VALUES (2, 'Beta', 'SWB', 1, 31, 3, -2, 0, 1, 1)",
            QStringLiteral("INSERT INTO DOK_OKRES (ID_OKRES, NAZWA, DATA_OD, DATA_DO) VALUES (10, '%1', '%2', '%3')")
                .arg(kBiezacy, od, do_),
            QStringLiteral("INSERT INTO DOK_OKRES (ID_OKRES, NAZWA, DATA_OD, DATA_DO) VALUES (11, '%1', '%2', '%3')")
                .arg(kPoprzedni, pOd, pDo),
            "INSERT INTO SPOLKI_OKR (ID_SPOLKI, ID_OKRES, KWOTA_M, KWOTA_D, ZAMKNIETY, MIN_KWOTA_SKL) VALUES (1, 10, 10, 5, 0, 0)",
            "INSERT INTO SPOLKI_OKR (ID_SPOLKI, ID_OKRES, KWOTA_M, KWOTA_D, ZAMKNIETY, MIN_KWOTA_SKL) VALUES (1, 11, 10, 5, 1, 0)",
            "INSERT INTO SPOLKI_OKR (ID_SPOLKI, ID_OKRES, KWOTA_M, KWOTA_D, ZAMKNIETY, MIN_KWOTA_SKL) VALUES (2, 11, 10, 5, 1, 0)",
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) VALUES (1, 'Kowalski', 'Jan', 1, '1')",
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) VALUES (2, 'Nowak', 'Anna', 1, '2')",
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) VALUES (3, 'Adamska', 'Ewa', 1, '3')",
            "INSERT INTO DZIALKI (ID_DZIALKI, ID_SPOLKI, ID_KONTRAH_WL, PLATNIK_DZIERZAWCA, POW_M, POW_D, AKTYWNA) VALUES (101, 1, 1, 0, 1, 0, 1)",
            "INSERT INTO DZIALKI (ID_DZIALKI, ID_SPOLKI, ID_KONTRAH_WL, PLATNIK_DZIERZAWCA, POW_M, POW_D, AKTYWNA) VALUES (102, 1, 2, 0, 2, 1, 1)",
            "INSERT INTO DZIALKI (ID_DZIALKI, ID_SPOLKI, ID_KONTRAH_WL, PLATNIK_DZIERZAWCA, POW_M, POW_D, AKTYWNA) VALUES (103, 1, 3, 0, 0.5, 0, 1)",
        };
        for (const QString& s : sql)
            exec(s);
        // The templates are written through their own transaction on `inna` and committed, so the
        // register and the generation run see them like any stored rows.
        Transaction tr(*inna);
        tr.start();
        // The posting line's description and debit account carry the [DOK_NR] and [KTH_NR]
        // placeholders. The template test counts this template among kind 1's defaults, along with
        // Alternatywny once that test marks it.
        skladki = dokumenty::DodajDekret(tr, QStringLiteral("Składki"), 1, true,
                                         {{0, QStringLiteral("Składka [DOK_NR]"), QStringLiteral("201-[KTH_NR]"),
                                           QStringLiteral("702"), QStringLiteral("Kwota")}});
        alternatywny = dokumenty::DodajDekret(tr, QStringLiteral("Alternatywny"), 1, false, {});
        tr.commit();
    }
    void TearDown() override
    {
        // One test replaces this static hook with a lambda that captures a local vector. Restoring
        // it here keeps later tests from calling into a destroyed frame.
        Tform_dok::oknoDokumentu = otworzDokumentRejestru;
        Stanowisko::TearDown();
    }
    // The contributions of the current period, made by the run itself.
    void wygeneruj()
    {
        // The run uses company 1, the open current period and the Składki template, with every
        // date set to 31 March of the current year. With the rows above, that gives three
        // documents.
        dokumenty::ParametrySkladek p;
        p.idSpolki = 1;
        p.idOkres = 10;
        p.dataDok = p.dataPlatnosci = p.dataOdsetek = QDate(kRok, 3, 31);
        p.idDekret = skladki;
        dokumenty::GenerowanieSkladek(*inna).generuj(p);
    }
    // Reads the first column of the query's first row as an integer.
    int ile(const QString& sql) { return scalar(sql).toInt(); }
    // The main window, logged in as ADMIN, with the MDI window of `akcja` opened from its menu.
    template <typename Okno>
    Okno* zMenu(std::unique_ptr<Tform_main>& main, ui::ScriptedModal& modal, const char* akcja, const char* nazwa)
    {
        // The main window is built only on the first call, after an ADMIN login that is scripted
        // through `modal`. Later calls reuse it and just open another window from its menu. The
        // caller owns the window through `main`.
        if (!main) {
            zalogujJakoAdmin(modal);
            main = std::make_unique<Tform_main>(nullptr, QStringList {}, "/opt/orven/Orven");
        }
        main->Wykonaj(QString::fromLatin1(akcja));
        // This yields null if the action opened nothing under `nazwa` or the window is of another
        // type. Callers assert on that.
        return qobject_cast<Okno*>(main->ZnajdzOkno(QString::fromLatin1(nazwa)));
    }
    // Both hold template ids returned by DodajDekret in SetUp and are compared with DOK.ID_DEKRET
    // after a run.
    int alternatywny = 0;
    int skladki = 0;
};

// Separators come out as "-", so a whole menu, separators included, can be compared with one
// string list.
QStringList teksty(const QList<QAction*>& akcje)
{
    QStringList t;
    for (QAction* a : akcje)
        t << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return t;
}

} // namespace

TEST_F(RejestrOkno, OpensFromTheMenuWithItsActionsAndLists)
{
    wygeneruj();
    // The factory is looked up by the menu action's name, just as the main window opens it. An
    // empty factory means the registration in SetUp did not happen.
    const auto fabryka = okna::rejestrOkien().fabrykaMdi(QStringLiteral("AC_MN_Dokumenty"));
    ASSERT_TRUE(bool(fabryka));
    std::unique_ptr<QWidget> okno(fabryka(nullptr, DataModule1->kontekst));
    auto* r = qobject_cast<Tform_dok*>(okno.get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->windowTitle(), QStringLiteral("Dokumenty składek"));
    // The main window and the stored grid layouts find the register by this name.
    EXPECT_EQ(r->objectName(), QStringLiteral("form_dok"));

    // The current period (today's), its state and the documents with their display columns.
    EXPECT_EQ(r->IdOkres, 10);
    // Period 10 is chosen because today's date falls inside its range.
    EXPECT_EQ(r->e_okres->text(), kBiezacy);
    EXPECT_EQ(r->l_zamk->text(), QStringLiteral("Okres"));
    ASSERT_EQ(r->q_dok->rowCount(), 3);
    // The counter reads as the current row over the row count, so three generated documents with
    // the first one current show "1/3".
    EXPECT_EQ(r->l_licznik->text(), QStringLiteral("1/3"));
    r->q_dok->first();
    EXPECT_EQ(r->q_dok->value("NAZWISKO_IMIE").toString(), QStringLiteral("Adamska Ewa")); // sorted by name
    EXPECT_TRUE(r->q_dok->value("NR_PELNY").toString().startsWith(QStringLiteral("SKL ")));
    EXPECT_EQ(r->q_dok->value("ROZ").toString(), QString());
    r->q_dok->next();
    EXPECT_EQ(r->l_licznik->text(), QStringLiteral("2/3"));
    // Rows are coloured by their kind.
    if (const auto kolor = okna::kolorTypuDokumentu(QStringLiteral("SKL"))) {
        EXPECT_EQ(r->siatka()->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), kolor->tlo);
    }

    // Actions with their keys; entries whose windows come later are present and disabled.
    struct Akcja {
        const char* nazwa;
        QKeySequence klawisz;
        bool czynna;
    };
    // Each entry gives the action's object name, its expected shortcut and whether it is enabled.
    // An empty QKeySequence means the action has no key.
    const Akcja akcje[] = {
        {"AC_Pokaz", QKeySequence(Qt::Key_F2), true},
        {"AC_Dodaj", QKeySequence(Qt::Key_F3), true},
        {"AC_Popraw", QKeySequence(Qt::Key_F5), true},
        {"AC_Usun", QKeySequence(Qt::Key_F8), true},
        {"AC_Sortuj", QKeySequence(Qt::Key_F4), true},
        {"AC_Odswiez", QKeySequence(Qt::Key_F11), true},
        {"AC_DrukujDOk", QKeySequence(Qt::Key_F9), true},
        {"AC_Zliczanie", QKeySequence(Qt::CTRL | Qt::Key_L), true},
        {"AC_PokazRozliczenia", QKeySequence(Qt::SHIFT | Qt::Key_F10), true},
        {"AC_PokazDekret", QKeySequence(Qt::SHIFT | Qt::Key_F7), true},
        {"AC_Dekretuj", QKeySequence(Qt::Key_F7), false},
        {"AC_Gen_Skl", QKeySequence(), true},
        {"AC_Gen_Odsetki", QKeySequence(), true},
        {"AC_Gen_Wezwania", QKeySequence(), true},
        {"AC_Gen_Upomnienia", QKeySequence(), true},
        {"AC_RozepnijSplaty", QKeySequence(), true},
        {"AC_Filtr", QKeySequence(), true},
    };
    // The `<<` streams the action name into any failure message, so a broken entry names itself.
    for (const Akcja& a : akcje) {
        auto* akcja = r->findChild<QAction*>(QLatin1String(a.nazwa));
        ASSERT_NE(akcja, nullptr) << a.nazwa;
        EXPECT_EQ(akcja->shortcut(), a.klawisz) << a.nazwa;
        EXPECT_EQ(akcja->isEnabled(), a.czynna) << a.nazwa;
    }
    EXPECT_EQ(
        teksty(r->PopupMenu1->actions()),
        (QStringList {"Pokaż", "Dodaj", "Popraw", "Usuń", "-", "Odsetki", "-", "Drukuj dokument", "Wydruki seryjne",
                      "Pokaż rozliczenia", "-", "Pokaż dekret", "Dekretuj", "-", "Rozepnij spłaty dokumentu"}));
    // The entry at index 8, "Wydruki seryjne", counting separators, carries a submenu with its own
    // three entries.
    EXPECT_EQ(teksty(r->PopupMenu1->actions()[8]->menu()->actions()),
              (QStringList {"Koperty", "Potwierdzenie odbioru", "Dokumenty"}));
    EXPECT_EQ(teksty(r->pm_generuj->actions()), (QStringList {"Składki", "Wezwania", "Upomnienia", "Odsetki"}));

    // The boxes feed the query: a group cleared lists nothing, ticked again lists all.
    r->findChild<QToolButton*>("b_wyczysc_typy")->click();
    EXPECT_EQ(r->q_dok->rowCount(), 0);
    EXPECT_EQ(r->l_licznik->text(), QStringLiteral("0/0"));
    r->findChild<QToolButton*>("b_zaznacz_typy")->click();
    EXPECT_EQ(r->q_dok->rowCount(), 3);
    // Unticking this state leaves nothing listed, because the three fresh documents all fall under
    // it. The second click restores the filter for the steps below.
    r->cbx_stan_nierozliczony->click();
    EXPECT_EQ(r->q_dok->rowCount(), 0);
    r->cbx_stan_nierozliczony->click();

    // The member panel: cleared, it stands on the current document's member and lists only theirs.
    ASSERT_TRUE(r->q_dok->locate("ID_KONTRAH", Value(2)));
    r->cbx_czy_all_kth->click();
    EXPECT_FALSE(r->p_kth->isHidden());
    EXPECT_EQ(r->q_kth->value("ID_KONTRAH").toInt(), 2);
    EXPECT_EQ(r->q_dok->rowCount(), 1);
    // Moving the panel's cursor requeries the documents, so the list follows the member and shows
    // only member 1's one document.
    ASSERT_TRUE(r->q_kth->locate("ID_KONTRAH", Value(1)));
    ASSERT_EQ(r->q_dok->rowCount(), 1);
    EXPECT_EQ(r->q_dok->value("ID_KONTRAH").toInt(), 1);
    // Closing the panel drops the member filter again, and all three documents come back.
    r->cbx_czy_all_kth->click();
    EXPECT_TRUE(r->p_kth->isHidden());
    EXPECT_EQ(r->q_dok->rowCount(), 3);

    // The current document's postings, from its template.
    ui::ScriptedModal modal;
    QStringList opisy;
    // The scripted modal answers the next dialog. It walks every posting row, collecting
    // "description|debit account", and accepts.
    modal.push([&](QDialog* d) {
        auto* p = qobject_cast<Tform_pokaz_dekret*>(d);
        EXPECT_EQ(p->windowTitle(), QStringLiteral("Pozycje dekretu"));
        for (p->q_dekret->first(); !p->q_dekret->eof(); p->q_dekret->next())
            opisy << p->q_dekret->value("OPIS").toString() + QStringLiteral("|")
                    + p->q_dekret->value("KONTO_WN").toString();
        return int(QDialog::Accepted);
    });
    r->AC_PokazDekret->trigger();
    // Only one posting is expected. Its placeholders are filled from the current document: for
    // document number N of member 1, the line reads "Składka N|201-1".
    EXPECT_EQ(opisy,
              QStringList {QStringLiteral("Składka %1|201-%2")
                               .arg(r->q_dok->value("NR_DOK").toString())
                               .arg(r->q_dok->value("ID_KONTRAH").toInt())});

    // Another company without the period: the notice, its closed period, the closed-period refusals.
    ui::ScriptedMessages msgs;
    // Company 2 has no current period, so the register falls back to its only one, period 11, and
    // reports the change from the current year to the previous one.
    ASSERT_TRUE(r->q_spolki->locate("ID_SPOLKI", Value(2)));
    EXPECT_EQ(
        msgs.texts(),
        QStringList {QStringLiteral("Uwaga !!!\n\nNastąpiła zmiana okresu z %1 na %2.").arg(kBiezacy, kPoprzedni)});
    EXPECT_EQ(r->IdOkres, 11);
    EXPECT_EQ(r->l_zamk->text(), QStringLiteral("Okres zamknięty"));
    EXPECT_EQ(r->e_data_od->date(), QDate(kRok - 1, 1, 1));
    EXPECT_EQ(r->q_dok->rowCount(), 0);
    msgs.clear();
    // The closing refusal is the second of the messages this trigger raises. The count still at 3
    // shows that nothing was generated for the closed period.
    r->AC_Gen_Skl->trigger();
    EXPECT_EQ(msgs.texts().value(1),
              QStringLiteral("Okres: %1 jest ZAMKNIĘTY.\n\nGenerowanie składek zablokowane.").arg(kPoprzedni));
    EXPECT_EQ(ile("SELECT COUNT(*) FROM DOK"), 3);
}

// Worked case: parcel 104 is paid by its tenant 4, parcel 105 by its owner 1 because the tenant
// flag is 0, and parcel 106 by owner 4. So 4 appears once and 5 never does. Parcel 107 belongs to
// company 2, so 6 is left out of company 1's list.
TEST_F(RejestrOkno, MemberPanelListsTheCompanysPayersOnce)
{
    // Payers: the owner, or the tenant where the tenant pays; each once however many
    // parcels, and none from another company's parcels.
    const QStringList sql = {
        "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_ULICA, ADR_NR_DOMU, ADR_NR_LOKALU) "
        "VALUES (4, 'Zięba', 'Olga', 1, 'Polna', '4', '2')",
        "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) VALUES (5, 'Bielski', 'Adam', 1, '5')",
        "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) VALUES (6, 'Cichy', 'Piotr', 1, '6')",
        "INSERT INTO DZIALKI (ID_DZIALKI, ID_SPOLKI, ID_KONTRAH_WL, ID_KONTRAH_DZ, DZIERZAWA, PLATNIK_DZIERZAWCA, POW_M, POW_D, AKTYWNA) "
        "VALUES (104, 1, 5, 4, 1, 1, 1, 0, 1)",
        "INSERT INTO DZIALKI (ID_DZIALKI, ID_SPOLKI, ID_KONTRAH_WL, ID_KONTRAH_DZ, DZIERZAWA, PLATNIK_DZIERZAWCA, POW_M, POW_D, AKTYWNA) "
        "VALUES (105, 1, 1, 5, 1, 0, 1, 0, 1)",
        "INSERT INTO DZIALKI (ID_DZIALKI, ID_SPOLKI, ID_KONTRAH_WL, ID_KONTRAH_DZ, DZIERZAWA, PLATNIK_DZIERZAWCA, POW_M, POW_D, AKTYWNA) "
        "VALUES (106, 1, 4, NULL, 0, 1, 1, 0, 1)",
        "INSERT INTO DZIALKI (ID_DZIALKI, ID_SPOLKI, ID_KONTRAH_WL, PLATNIK_DZIERZAWCA, POW_M, POW_D, AKTYWNA) VALUES (107, 2, 6, 0, 1, 0, 1)",
    };
    for (const QString& s : sql)
        exec(s);
    // The register is built directly, without the main window, on the data module's context.
    Tform_dok r(DataModule1->kontekst, nullptr);
    const auto platnicy = [&r] {
        QStringList out;
        for (r.q_kth->first(); !r.q_kth->eof(); r.q_kth->next())
            out << r.q_kth->value("ID_KONTRAH").toString() + QLatin1Char(' ')
                    + r.q_kth->value("NAZWISKO_IMIE").toString() + QLatin1Char(' ')
                    + r.q_kth->value("ADRES").toString();
        return out;
    };
    // Read when the panel is shown, not for the hidden one.
    EXPECT_FALSE(r.q_kth->isActive());
    r.cbx_czy_all_kth->click();
    // Rows are sorted by surname. The address shows only town and house number unless a street is
    // set, as for member 4 with its street and flat.
    EXPECT_EQ(platnicy(),
              (QStringList {"3 Adamska Ewa Alfa 3", "1 Kowalski Jan Alfa 1", "2 Nowak Anna Alfa 2",
                            QStringLiteral("4 Zięba Olga Alfa, ul. Polna 4/2")}));

    // Another company chosen while the panel is hidden: shown again, it lists that company's payers.
    r.cbx_czy_all_kth->click();
    // These are scripted so that the period-change notice from switching to company 2 does not
    // block the test.
    ui::ScriptedMessages msgs; // the notice of the other period
    ASSERT_TRUE(r.q_spolki->locate("ID_SPOLKI", Value(2)));
    // Reopening the panel rereads the payers for the company now current, not the one that was
    // current when it was last shown.
    r.cbx_czy_all_kth->click();
    EXPECT_EQ(platnicy(), QStringList {"6 Cichy Piotr Alfa 6"});
}

TEST_F(RejestrOkno, DeleteAsksCommitsAtOnceAndNamesWhatItRefuses)
{
    wygeneruj();
    Tform_dok r(DataModule1->kontekst, nullptr);
    ui::ScriptedMessages msgs;
    r.q_dok->first();
    // Ids are taken in list order so that the test can later check that, after a deletion, the
    // cursor lands on the row that followed.
    const int pierwszy = r.q_dok->value("ID_DOK").toInt();
    const QString nr = r.q_dok->value("NR_PELNY").toString();
    r.q_dok->next();
    const int drugi = r.q_dok->value("ID_DOK").toInt();
    r.q_dok->first();

    // "No" keeps it.
    msgs.answer(ui::IDNO);
    // Answering No produces exactly one message, the question, and the row stays in DOK.
    r.AC_Usun->trigger();
    ASSERT_EQ(msgs.entries.size(), 1);
    EXPECT_EQ(msgs.entries[0].text, QStringLiteral("Czy usunąć dokument ") + nr + QStringLiteral("?"));
    EXPECT_EQ(msgs.entries[0].caption, QStringLiteral("Pytanie"));
    EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM DOK WHERE ID_DOK = %1").arg(pierwszy)), 1);

    // Refusals: the document stays current and is named.
    struct Przypadek {
        const char* sql;
        const char* komunikat;
    };
    // ROZLICZONY 1 and 2 each block deletion with their own text. Each text names the document by
    // its full number.
    const Przypadek odmowy[] = {
        {"UPDATE DOK SET ROZLICZONY = 1 WHERE ID_DOK = %1",
         "Dokument %1 jest częściowo rozliczany.\n\nUsuwanie zablokowane."},
        {"UPDATE DOK SET ROZLICZONY = 2 WHERE ID_DOK = %1", "Dokument %1 jest rozliczany.\n\nUsuwanie zablokowane."},
    };
    for (const Przypadek& p : odmowy) {
        exec(QString::fromUtf8(p.sql).arg(pierwszy));
        msgs.clear();
        r.q_dok->locate("ID_DOK", Value(pierwszy));
        r.AC_Usun->trigger();
        // The refusal is the second of the two messages recorded for each case, and the cursor
        // must not move off the refused document.
        ASSERT_EQ(msgs.entries.size(), 2) << p.sql;
        EXPECT_EQ(msgs.entries[1].text, QString::fromUtf8(p.komunikat).arg(nr));
        EXPECT_EQ(msgs.entries[1].caption, QStringLiteral("Informacja"));
        EXPECT_EQ(r.q_dok->value("ID_DOK").toInt(), pierwszy);
    }

    // Deleted: the list stands on the next document, and the deletion stays whatever
    // the register's reading transaction does afterwards.
    exec(QStringLiteral("UPDATE DOK SET ROZLICZONY = 0 WHERE ID_DOK = %1").arg(pierwszy));
    msgs.clear();
    r.q_dok->locate("ID_DOK", Value(pierwszy));
    r.AC_Usun->trigger();
    EXPECT_EQ(msgs.entries.size(), 1);
    // After the deletion, two rows remain and the cursor stands on the former second one, so the
    // counter reads "1/2".
    EXPECT_EQ(r.q_dok->rowCount(), 2);
    EXPECT_EQ(r.q_dok->value("ID_DOK").toInt(), drugi);
    EXPECT_EQ(r.l_licznik->text(), QStringLiteral("1/2"));
    // Refreshing the register's reading transaction must not undo the deletion. The count of 0
    // shows the delete was committed on its own, not left pending in that transaction.
    r.transakcjaOdczytu().refresh();
    EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM DOK WHERE ID_DOK = %1").arg(pierwszy)), 0);

    // A closed period: the procedure refuses.
    exec("UPDATE SPOLKI_OKR SET ZAMKNIETY = 1 WHERE ID_SPOLKI = 1 AND ID_OKRES = 10");
    msgs.clear();
    r.AC_Usun->trigger();
    EXPECT_EQ(msgs.last(), QStringLiteral("Okres jest zamknięty.\n\nUsuwanie zablokowane."));
}

TEST_F(RejestrOkno, UnpinningAndTheDocumentWindowEntries)
{
    wygeneruj();
    QVector<QVector<int>> wywolania;
    // Unpinning runs in the real document window; the other modes are recorded.
    Tform_dok::oknoDokumentu
        = [&](Tform_dok& rejestr, wspolne::TrybEdycji tryb, const Value& idDok, const Tform_dok_edit::Otwarcie& o) {
              if (o.rozepnijSplaty)
                  otworzDokumentRejestru(rejestr, tryb, idDok, o);
              else
                  wywolania << QVector<int> {int(tryb), idDok.toInt(), o.idDokTyp};
          };
    Tform_dok r(DataModule1->kontekst, nullptr);
    EXPECT_TRUE(r.AC_Dodaj->isEnabled());
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    r.q_dok->first();
    const int id = r.q_dok->value("ID_DOK").toInt();
    const QString nr = r.q_dok->value("NR_PELNY").toString();

    // An open document needs no unpinning; a settled one is asked about and opened again, committed.
    r.AC_RozepnijSplaty->trigger();
    EXPECT_EQ(msgs.last(), QStringLiteral("Dokument ") + nr + QStringLiteral(" nie wymaga rozpięcia spłat."));
    // This builds a settled document by hand: the charge is set to state 2 with nothing left to
    // settle, repayment 900 of type 102 copies its amount, and one ROZRACHUNKI row links the two.
    exec(QStringLiteral("UPDATE DOK SET ROZLICZONY = 2, KWOTA_DO_ROZL = 0 WHERE ID_DOK = %1").arg(id));
    exec(
        QStringLiteral("INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_KONTRAH, ID_SPOLKI, ID_OKRES, DATA_DOK, NR_DOK, KWOTA, "
                       "KWOTA_DO_ROZL, ROZLICZONY, CZY_KWOTA, CZY_ODSETKI, CZY_KOSZTY_UPOMNIENIA) "
                       "SELECT 900, 102, ID_KONTRAH, ID_SPOLKI, ID_OKRES, DATA_DOK, '1/K', KWOTA, 0, 2, 1, 0, 0 "
                       "FROM DOK WHERE ID_DOK = %1")
            .arg(id));
    exec(QStringLiteral("INSERT INTO ROZRACHUNKI (ID_ROZRACHUNEK, ID_NAL, ID_SPLATA, KWOTA) "
                        "SELECT 1, ID_DOK, 900, KWOTA FROM DOK WHERE ID_DOK = %1")
             .arg(id));
    r.q_dok->locate("ID_DOK", Value(id));
    // After Yes, the charge must be back at state 0 and the link row must be gone, both read
    // straight from the database.
    msgs.answer(ui::Yes);
    r.AC_RozepnijSplaty->trigger();
    EXPECT_EQ(msgs.last(), QStringLiteral("Czy rozpiąć spłaty dokumentu?\n\n") + nr);
    EXPECT_EQ(ile(QStringLiteral("SELECT ROZLICZONY FROM DOK WHERE ID_DOK = %1").arg(id)), 0);
    EXPECT_EQ(ile("SELECT COUNT(*) FROM ROZRACHUNKI"), 0);

    // "Dodaj" chooses the kind first from the group's kinds, by code, without interest documents.
    QStringList kody;
    // The kind list is shown so its query is live. It is walked to collect the codes, then SKL is
    // chosen and confirmed with BitBtn2.
    modal.push([&](QDialog* d) {
        auto* p = qobject_cast<Tform_lista_typ_dok*>(d);
        p->show();
        for (p->q_typ_dok->first(); !p->q_typ_dok->eof(); p->q_typ_dok->next())
            kody << p->q_typ_dok->value("KOD").toString();
        p->q_typ_dok->locate("KOD", Value(QStringLiteral("SKL")));
        p->BitBtn2->click();
        return p->result();
    });
    r.AC_Dodaj->trigger();
    EXPECT_FALSE(kody.isEmpty());
    EXPECT_FALSE(kody.contains(QStringLiteral("ODS")));
    EXPECT_TRUE(std::is_sorted(kody.begin(), kody.end()));
    r.AC_Pokaz->trigger();
    // Adding records mode 3 with no id and type 1, the SKL just chosen. Showing records mode 1
    // with the current document's id and type 0.
    EXPECT_EQ(wywolania, (QVector<QVector<int>> {{3, 0, 1}, {1, r.q_dok->value("ID_DOK").toInt(), 0}}));

    // A closed period refuses adding, changing and unpinning with the window's texts.
    exec("UPDATE SPOLKI_OKR SET ZAMKNIETY = 1 WHERE ID_SPOLKI = 1 AND ID_OKRES = 10");
    // Both the register and its period query are refreshed, so the window sees the period closed
    // by the UPDATE above.
    r.AC_Odswiez->trigger();
    r.q_okr->refresh();
    msgs.clear();
    r.AC_Dodaj->trigger();
    r.AC_Popraw->trigger();
    r.AC_RozepnijSplaty->trigger();
    EXPECT_EQ(msgs.texts(),
              (QStringList {QStringLiteral("Okres został zamknięty.\nWprowadzanie dokumentów zablokowane."),
                            QStringLiteral("Okres został zamknięty.\nModyfikacja dokumentów zablokowane."),
                            QStringLiteral("Okres został zamknięty.\nModyfikacja dokumentów zablokowane.")}));
    // Still two calls: none of the three refused actions reached the document window.
    EXPECT_EQ(wywolania.size(), 2);
}

TEST_F(RejestrOkno, GenerationThroughTheDialogBehindItsGate)
{
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    // The main window, logged in as ADMIN.
    std::unique_ptr<Tform_main> main;
    auto* r = zMenu<Tform_dok>(main, modal, "AC_MN_Dokumenty", "form_dok");
    ASSERT_NE(r, nullptr);

    // "Generowanie dokumentów" gates nothing: a clerk without it generates all the same.
    exec("UPDATE UPRAWNIENIA SET UPR = 0 WHERE ID_UZYTKOWNIK = 1 AND ID_UPRAWNIENIA = 5");
    zaloguj();

    // The dialog's defaults and templates; a date outside the period is refused.
    const QString pytanie
        = QStringLiteral("Czy wygenerować dokumenty składek dla wszystkich nierozliczonych działek?.\n\n"
                         "Spółka: Alfa\nOkres: ")
        + kBiezacy;
    // This pushes the answer for the next parameter dialog. It checks the defaults, sets the
    // document date and template index, and confirms. The expected 31 March matches the day 31 and
    // month 3 stored for company 1.
    auto dialog = [&](const QString& dataDok, int szablon, bool przerwij = false) {
        modal.push([=, &r](QDialog* d) {
            auto* p = qobject_cast<Tform_param_gen_skl*>(d);
            EXPECT_EQ(p->windowTitle(), QStringLiteral("Podaj parametry generowania składek"));
            EXPECT_EQ(p->e_data_ods->text(), QStringLiteral("%1-03-31").arg(kRok));
            EXPECT_EQ(p->e_data_plat->text(), QStringLiteral("%1-03-31").arg(kRok));
            EXPECT_EQ(p->e_data_dok->text(), QDate::currentDate().toString("yyyy-MM-dd"));
            EXPECT_EQ(p->cbx_dekret->count(), 2);
            EXPECT_EQ(p->cbx_dekret->itemText(0), QStringLiteral("Składki"));
            p->e_data_dok->setText(dataDok);
            p->e_data_plat->setText(QStringLiteral("%1-03-31").arg(kRok));
            p->e_data_ods->setText(QStringLiteral("%1-03-31").arg(kRok));
            p->cbx_dekret->setCurrentIndex(szablon);
            // When `przerwij` is set, the first progress step of 1 or more tries to close the
            // register, which is expected to fail while running, and then clicks stop.
            // `b_przerwij` is used as the connection's context.
            if (przerwij)
                QObject::connect(r->ProgressBar1, &QProgressBar::valueChanged, r->b_przerwij, [r](int v) {
                    if (v < 1)
                        return;
                    EXPECT_FALSE(r->close()); // a running run is stopped, not closed
                    r->b_przerwij->click();
                });
            p->Button1->click();
            return p->result();
        });
    };
    msgs.clear();
    msgs.answer(ui::Yes);
    // 31 December of the previous year lies outside period 10, so the run stops after the
    // question. DOK stays empty, since this test never calls wygeneruj.
    dialog(QStringLiteral("%1-12-31").arg(kRok - 1), 0);
    r->AC_Gen_Skl->trigger();
    EXPECT_EQ(msgs.texts(),
              (QStringList {pytanie,
                            QStringLiteral("Podana data dokumentu nie zawiera się w wybranym okresie.\n\n"
                                           "Generowanie dokumenów składek przerwane.")}));
    EXPECT_EQ(ile("SELECT COUNT(*) FROM DOK"), 0);

    // Cancelled from the progress bar: nothing written.
    msgs.clear();
    msgs.answer(ui::Yes);
    dialog(QStringLiteral("%1-03-01").arg(kRok), 1, true);
    r->AC_Gen_Skl->trigger();
    // A stopped run writes nothing and hides the progress bar again.
    EXPECT_EQ(msgs.last(), QStringLiteral("Generowanie dokumenów składek przerwane.\n\nNic nie zostało zapisane."));
    EXPECT_EQ(ile("SELECT COUNT(*) FROM DOK"), 0);
    EXPECT_TRUE(r->ProgressBar1->isHidden());
    // The stop handler is removed so that the next two runs are not interrupted.
    QObject::disconnect(r->ProgressBar1, &QProgressBar::valueChanged, r->b_przerwij, nullptr);

    // The run: one document per member with the chosen template, listed at once.
    msgs.clear();
    msgs.answer(ui::Yes);
    // Index 1 is Alternatywny, since Składki comes first. All three documents must carry that
    // template's id.
    dialog(QStringLiteral("%1-03-01").arg(kRok), 1);
    r->AC_Gen_Skl->trigger();
    EXPECT_EQ(msgs.last(), QStringLiteral("Wygenerowano 3 dokumentów składek."));
    EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM DOK WHERE ID_DEKRET = %1").arg(alternatywny)), 3);
    EXPECT_EQ(r->q_dok->rowCount(), 3);

    // Again: nothing left to charge.
    msgs.clear();
    msgs.answer(ui::Yes);
    // With every parcel already charged for the period, the second run writes nothing, and the
    // count stays at 3.
    dialog(QStringLiteral("%1-03-01").arg(kRok), 0);
    r->AC_Gen_Skl->trigger();
    EXPECT_EQ(msgs.last(), QStringLiteral("Dla wszystkich działek zostały już wystawione dokumenty składek."));
    EXPECT_EQ(ile("SELECT COUNT(*) FROM DOK"), 3);
    main.reset();
}

// The clerk makes another template the kind's default in its window, key by key: the
// kind's other defaults (two, left by earlier saves) lose the tick in the same save, those
// of another kind keep theirs; the contribution dialog lists it first and preselects it,
// and the run posts with it.
TEST_F(RejestrOkno, DefaultTemplateChosenInItsWindowLeadsTheGenerationDialog)
{
    Transaction tr(*inna);
    tr.start();
    // Zimowy is a non-default template of kind 1, and Odsetki a default of kind 2. Together with
    // Alternatywny marked below, kind 1 starts with two defaults: Składki and Alternatywny.
    const int zimowy = dokumenty::DodajDekret(tr, QStringLiteral("Zimowy"), 1, false, {});
    const int odsetki = dokumenty::DodajDekret(tr, QStringLiteral("Odsetki"), 2, true, {});
    tr.commit();
    exec(QStringLiteral("UPDATE DEKRETY SET DOMYSLNY = 1 WHERE ID_DEKRET = %1").arg(alternatywny));

    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    std::unique_ptr<Tform_main> main;
    auto* d = zMenu<Tform_dekrety>(main, modal, "AC_MN_Dekrety", "form_dekrety");
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->q_grupy->locate("ID_DOK_GRUPY", Value(1)));
    ASSERT_TRUE(d->q_typy->locate("ID_DOK_TYP", Value(1)));
    ASSERT_TRUE(d->q_dekrety->locate("ID_DEKRET", Value(zimowy)));
    // The editor is scripted to tick the default box with the space key, not with setChecked, and
    // then to save with BitBtn2.
    modal.push([](QDialog* dlg) {
        auto* e = qobject_cast<Tform_dekrety_edit*>(dlg);
        EXPECT_TRUE(e->cbx_domyslny->isEnabled());
        EXPECT_FALSE(e->cbx_domyslny->isChecked());
        e->cbx_domyslny->setFocus();
        QTest::keyClick(e->cbx_domyslny, Qt::Key_Space);
        EXPECT_TRUE(e->cbx_domyslny->isChecked());
        e->BitBtn2->click();
        return e->result();
    });
    d->AC_Popraw->trigger();
    // Reads what another connection sees as committed, so the check covers the saved state, not
    // the editor's own view.
    auto domyslne = [&](int typ) {
        QVector<int> id;
        const QString sql = QStringLiteral("SELECT ID_DEKRET FROM DEKRETY WHERE ID_DOK_TYP = %1 AND DOMYSLNY <> 0");
        for (const Row& w : rowsCommitted(*inna, sql.arg(typ)).rows)
            id << w[0].toInt();
        return id;
    };
    // After the save, only Zimowy is a default of kind 1, while kind 2 keeps Odsetki.
    EXPECT_EQ(domyslne(1), QVector<int> {zimowy});
    EXPECT_EQ(domyslne(2), QVector<int> {odsetki});
    EXPECT_EQ(ile(QStringLiteral("SELECT BLOKADA FROM DEKRETY WHERE ID_DEKRET = %1").arg(zimowy)), 0);

    // Shown, the template's box only shows.
    ASSERT_TRUE(d->q_dekrety->locate("ID_DEKRET", Value(zimowy)));
    // In show mode, the box reflects the stored default but cannot be changed. No message may
    // appear along the way.
    modal.push([](QDialog* dlg) {
        auto* e = qobject_cast<Tform_dekrety_edit*>(dlg);
        EXPECT_TRUE(e->cbx_domyslny->isChecked());
        EXPECT_FALSE(e->cbx_domyslny->isEnabled());
        e->BitBtn2->click();
        return e->result();
    });
    d->AC_Pokaz->trigger();
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();

    // The same main window is reused, now with the register opened from its own menu.
    auto* r = zMenu<Tform_dok>(main, modal, "AC_MN_Dokumenty", "form_dok");
    ASSERT_NE(r, nullptr);
    // Kind 1 now has three templates. The default, Zimowy, is listed first and preselected, so the
    // run below uses it without any choice being made.
    modal.push([](QDialog* dlg) {
        auto* p = qobject_cast<Tform_param_gen_skl*>(dlg);
        EXPECT_EQ(p->cbx_dekret->count(), 3);
        EXPECT_EQ(p->cbx_dekret->itemText(0), QStringLiteral("Zimowy"));
        EXPECT_EQ(p->cbx_dekret->currentIndex(), 0);
        p->e_data_dok->setFocus();
        p->e_data_dok->selectAll();
        // Eight digits typed over the selection come out as a dashed date, so the field itself
        // must insert the separators.
        QTest::keyClicks(p->e_data_dok, kBiezacy + QStringLiteral("0301"));
        EXPECT_EQ(p->e_data_dok->text(), kBiezacy + QStringLiteral("-03-01"));
        p->Button1->click();
        return p->result();
    });
    msgs.answer(ui::Yes);
    r->AC_Gen_Skl->trigger();
    EXPECT_EQ(msgs.last(), QStringLiteral("Wygenerowano 3 dokumentów składek."));
    EXPECT_EQ(ile(QStringLiteral("SELECT COUNT(*) FROM DOK WHERE ID_DEKRET = %1").arg(zimowy)), 3);
    main.reset();
}
