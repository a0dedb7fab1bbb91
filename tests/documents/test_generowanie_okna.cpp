// The interest, demand-letter and reminder runs through the document register,
// offscreen, with the messages and modal windows scripted, on a real embedded database.
#include "core/Fm_identi.h"
#include "core/Fm_main.h"
#include "documents/Okna.h"
#include "documents/Fm_dok.h"
#include "documents/Fm_param_gen_ods.h"
#include "documents/Fm_param_gen_wezw.h"
#include "documents/rules/GenerowanieSkladek.h"
#include "documents/rules/GenerowanieWezwan.h"
#include "registers/Fm_lista_kth.h"
#include "tests/registers/RegistersFixture.h"
#include <QFormLayout>
#include <QRegularExpression>
#include <QTest>
#include <QLabel>

using namespace orven;
using namespace orven::powloka;
using namespace orven::test;

namespace {

// Period 10 is built from the current year, so the dialogs' defaults of today's date fall inside
// it; kKoniec, its last day, serves as the document and payment date of the runs below.
const int kRok = QDate::currentDate().year();
const QDate kKoniec(kRok, 12, 31);

// Each test starts from one company with its own period rates (100 meliorated, 50 drained,
// interest 10, reminder costs 7.5), three members with one parcel each, and their contributions
// already generated.
class GenerowanieOkna : public Stanowisko {
protected:
    void SetUp() override
    {
        Stanowisko::SetUp();
        dokumenty::zarejestrujOkna(okna::rejestrOkien());
        dm->DataModuleCreate();
        zaloguj();
        const QStringList sql = {
            "INSERT INTO REJ_GMIN (ID_GMINA, GMINA) VALUES (1, 'Alfa')",
            "INSERT INTO REJ_MIEJSCOWOSCI (ID_KODY, KOD_POCZTOWY, POCZTA, MIEJSCOWOSC, ID_GMINA) VALUES (1, '00-001', 'Alfa', 'Alfa', 1)",
            "INSERT INTO SPOLKI (ID_SPOLKI, NAZWA1, KOD, ID_KODY, DATA_ODS_DZ, DATA_ODS_MC, ZAOKR_SKL, CZY_MIN_KWOTA, AKTYWNA, ID_GMINA_ZARZ) "
            "VALUES (1, 'Alfa', 'SWA', 1, 1, 1, -2, 0, 1, 1)",
            QStringLiteral(
                "INSERT INTO DOK_OKRES (ID_OKRES, NAZWA, DATA_OD, DATA_DO) VALUES (10, '%1', '%1-01-01', '%1-12-31')")
                .arg(kRok),
            "INSERT INTO SPOLKI_OKR (ID_SPOLKI, ID_OKRES, KWOTA_M, KWOTA_D, ZAMKNIETY, MIN_KWOTA_SKL, ODSETKI, KOSZTY_UPOMNIENIA) "
            "VALUES (1, 10, 100, 50, 0, 0, 10, 7.5)",
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, IMIE_OJCA, ID_KODY, ADR_ULICA, ADR_NR_DOMU, ADR_NR_LOKALU) "
            "VALUES (1, 'Kowalski', 'Jan', NULL, 1, NULL, '1', NULL)",
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, IMIE_OJCA, ID_KODY, ADR_ULICA, ADR_NR_DOMU, ADR_NR_LOKALU) "
            "VALUES (2, 'Nowak', 'Anna', 'Piotr', 1, 'Polna', '2', '5')",
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) VALUES (3, 'Adamska', 'Ewa', 1, '3')",
            "INSERT INTO DZIALKI (ID_DZIALKI, ID_SPOLKI, ID_KONTRAH_WL, PLATNIK_DZIERZAWCA, POW_M, POW_D, AKTYWNA) VALUES (101, 1, 1, 0, 1, 0, 1)",
            "INSERT INTO DZIALKI (ID_DZIALKI, ID_SPOLKI, ID_KONTRAH_WL, PLATNIK_DZIERZAWCA, POW_M, POW_D, AKTYWNA) VALUES (102, 1, 2, 0, 2, 1, 1)",
            "INSERT INTO DZIALKI (ID_DZIALKI, ID_SPOLKI, ID_KONTRAH_WL, PLATNIK_DZIERZAWCA, POW_M, POW_D, AKTYWNA) VALUES (103, 1, 3, 0, 0.5, 0, 1)",
        };
        // Every statement is run in list order, so the locality exists before the company and
        // members that refer to it, and the members before their parcels.
        for (const QString& s : sql)
            exec(s);
        // Contributions due on 1 January: the receivables of the runs.
        dokumenty::ParametrySkladek p;
        p.idSpolki = 1;
        p.idOkres = 10;
        // All three dates are 1 January, so by 31 December every contribution is about 364 days
        // overdue.
        p.dataDok = p.dataPlatnosci = p.dataOdsetek = QDate(kRok, 1, 1);
        // At 100 per meliorated ha and 50 per drained ha the contributions come to 1×100 = 100 for
        // member 1, 2×100 + 1×50 = 250 for member 2 and 0.5×100 = 50 for member 3; the thresholds
        // below rest on these sums.
        dokumenty::GenerowanieSkladek(*inna).generuj(p);
    }
    // Reads the first value of a single-value query as an integer, used for row counts.
    int ile(const QString& sql) { return scalar(sql).toInt(); }

    // The register opened from the main menu, logged in as ADMIN.
    Tform_dok* rejestr(ui::ScriptedModal& modal)
    {
        // The admin login goes through the scripted modal, so the caller's ScriptedModal must
        // already exist.
        zalogujJakoAdmin(modal);
        // The main window is held by the fixture so the register stays open; each test resets it
        // at its end, before the fixture's own teardown runs.
        main = std::make_unique<Tform_main>(nullptr, QStringList {}, "/opt/orven/Orven");
        main->Wykonaj(QStringLiteral("AC_MN_Dokumenty"));
        // Gives null when the menu action opened no form_dok, which is why each test asserts the
        // result before using it.
        return qobject_cast<Tform_dok*>(main->ZnajdzOkno(QStringLiteral("form_dok")));
    }
    std::unique_ptr<Tform_main> main;
};

QString etykieta(QWidget* pole)
{
    // Finds a QFormLayout among the field's parent's children and returns the text of the label
    // paired with the field, or an empty string when either is missing.
    auto* form = pole->parentWidget()->findChild<QFormLayout*>();
    auto* l = form ? qobject_cast<QLabel*>(form->labelForField(pole)) : nullptr;
    return l ? l->text() : QString();
}

} // namespace

TEST_F(GenerowanieOkna, InterestThroughItsDialog)
{
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    Tform_dok* r = rejestr(modal);
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->AC_Gen_Odsetki->isEnabled());
    EXPECT_TRUE(r->PopupMenu1->actions().contains(r->AC_Gen_Odsetki));

    // "Generowanie dokumentów" gates nothing: a clerk without it generates all the same.
    exec("UPDATE UPRAWNIENIA SET UPR = 0 WHERE ID_UZYTKOWNIK = 1 AND ID_UPRAWNIENIA = 5");
    zaloguj();

    // Defaults, the member picker, one member.
    const int przed = r->q_dok->rowCount();
    // The handler runs when the action opens the dialog; it checks the defaults, then switches to
    // one member.
    modal.push([&](QDialog* d) {
        auto* p = qobject_cast<Tform_param_gen_ods*>(d);
        EXPECT_EQ(p->windowTitle(), QStringLiteral("Wyliczanie odsetek"));
        EXPECT_TRUE(p->rb_wszyscy->isChecked());
        EXPECT_FALSE(p->SpeedButton1->isEnabled());
        EXPECT_EQ(p->d_data_wp->date(), QDate::currentDate());
        EXPECT_EQ(p->d_data_plat->date(), QDate::currentDate());
        EXPECT_EQ(etykieta(p->d_data_wp), QStringLiteral("Data, na którą zostaną wygenerowane odsetki"));
        EXPECT_EQ(etykieta(p->d_data_plat), QStringLiteral("Data płatności dokumentu odsetkowego"));
        p->rb_wybrany->setChecked(true);
        EXPECT_TRUE(p->SpeedButton1->isEnabled());
        // The picker's handler is queued inside the dialog's handler, before the button that opens
        // the picker is clicked, so it is waiting when that modal window appears.
        modal.push([](QDialog* k) {
            auto* lista = qobject_cast<Tform_lista_kth*>(k);
            EXPECT_TRUE(lista->q_kth->locate("ID_KONTRAH", Value(2)));
            lista->AC_WybierzExecute();
            return lista->result();
        });
        p->SpeedButton1->click();
        EXPECT_EQ(p->DBText1->text(), QStringLiteral("2"));
        EXPECT_EQ(p->DBText2->text(), QStringLiteral("Nowak Anna(Piotr)"));
        EXPECT_EQ(p->DBText3->text(), QStringLiteral("Alfa, ul. Polna 2/5"));
        p->d_data_wp->setDate(kKoniec);
        p->d_data_plat->setDate(kKoniec);
        p->BitBtn1->click();
        return p->result();
    });
    msgs.clear();
    r->AC_Gen_Odsetki->trigger();
    EXPECT_EQ(msgs.texts(), QStringList {QStringLiteral("Wygenerowano 1 dokumentów odsetkowych.")});
    EXPECT_EQ(ile("SELECT COUNT(*) FROM DOK WHERE ID_DOK_TYP = 2 AND ID_KONTRAH = 2"), 1);
    // The register's list grows by the new interest document without being reopened.
    EXPECT_EQ(r->q_dok->rowCount(), przed + 1); // listed at once
    EXPECT_TRUE(r->ProgressBar1->isHidden());

    // "Wybrany" chosen again after "Wszyscy": every member; the date outside the period is refused first.
    auto wszyscy = [&](const QDate& data, const QDate& plat) {
        // The handler runs later, when the action opens the dialog, so the dates are captured by
        // value and not by reference to the lambda's parameters.
        modal.push([=](QDialog* d) {
            auto* p = qobject_cast<Tform_param_gen_ods*>(d);
            p->d_data_wp->setDate(data);
            p->d_data_plat->setDate(plat);
            p->BitBtn1->click();
            return p->result();
        });
    };
    msgs.clear();
    // A date in the next year lies outside period 10 and is refused before anything is written.
    wszyscy(QDate(kRok + 1, 1, 1), QDate(kRok + 1, 1, 1));
    r->AC_Gen_Odsetki->trigger();
    // The payment date a day before the document date is refused the same way; the count stays at
    // the one document of member 2.
    wszyscy(kKoniec, kKoniec.addDays(-1));
    r->AC_Gen_Odsetki->trigger();
    EXPECT_EQ(msgs.texts(),
              (QStringList {QStringLiteral("Podana data dokumentu nie zawiera się w wybranym okresie.\n\n"
                                           "Generowanie dokumenów odsetek przerwane."),
                            QStringLiteral("Podana data płatności musi być większa lub równa dacie dokumentu.\n\n"
                                           "Generowanie dokumenów odsetek przerwane.")}));
    EXPECT_EQ(ile("SELECT COUNT(*) FROM DOK WHERE ID_DOK_TYP = 2"), 1);

    msgs.clear();
    // The first full run adds interest for members 1 and 3 only; the second finds nothing more to
    // generate, leaving three interest documents in all.
    wszyscy(kKoniec, kKoniec);
    r->AC_Gen_Odsetki->trigger();
    wszyscy(kKoniec, kKoniec);
    r->AC_Gen_Odsetki->trigger();
    EXPECT_EQ(msgs.texts(),
              (QStringList {QStringLiteral("Wygenerowano 2 dokumentów odsetkowych."),
                            QStringLiteral("Wygenerowano 0 dokumentów odsetkowych.")}));

    // "Rezygnuj": nothing.
    modal.push([](QDialog* d) {
        qobject_cast<Tform_param_gen_ods*>(d)->BitBtn2->click();
        return d->result();
    });
    msgs.clear();
    r->AC_Gen_Odsetki->trigger();
    EXPECT_TRUE(msgs.texts().isEmpty());
    EXPECT_EQ(ile("SELECT COUNT(*) FROM DOK WHERE ID_DOK_TYP = 2"), 3);
    main.reset();
}

TEST_F(GenerowanieOkna, RemindersAndDemandLettersThroughTheirDialog)
{
    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    Tform_dok* r = rejestr(modal);
    ASSERT_NE(r, nullptr);
    const QString okres = QString::number(kRok);

    // Scripts one opening of the reminder or demand-letter dialog: it checks the title, button
    // text and defaults per kind, sets both dates to 31 December and types the day count and the
    // threshold.
    auto dialog = [&](bool wezwania, const QString& dni, const QString& kwota) {
        modal.push([=](QDialog* d) {
            auto* p = qobject_cast<Tform_param_gen_wezw*>(d);
            EXPECT_EQ(p->windowTitle(),
                      wezwania ? QStringLiteral("Podaj parametry generowania wezwań")
                               : QStringLiteral("Podaj parametry generowania upomnień"));
            EXPECT_EQ(p->Button1->text(),
                      wezwania ? QStringLiteral("Generuj wezwania") : QStringLiteral("Generuj upomnienia"));
            EXPECT_EQ(p->e_data_dok->date(), QDate::currentDate());
            EXPECT_EQ(p->e_data_plat->date(), QDate::currentDate().addDays(7));
            EXPECT_EQ(p->e_il_dni->text(), QStringLiteral("0"));
            EXPECT_EQ(p->e_kwota->text(), QStringLiteral("0"));
            EXPECT_EQ(etykieta(p->e_il_dni), QStringLiteral("Przeterminowane więcej niż (dni)"));
            EXPECT_EQ(etykieta(p->e_kwota), QStringLiteral("Kwota zaległości większa niż"));
            EXPECT_EQ(p->cbx_dekret->count(), 0);
            p->e_data_dok->setDate(kKoniec);
            p->e_data_plat->setDate(kKoniec);
            // Typed key by key, as a clerk types them.
            for (auto [pole, tekst] : {std::pair {p->e_il_dni, dni}, std::pair {p->e_kwota, kwota}}) {
                pole->selectAll();
                QTest::keyClick(pole, Qt::Key_Backspace);
                // A '\b' in the text is sent as a Backspace key, so "3\b" types 3 and then erases
                // it, leaving the field empty.
                for (const QChar c : tekst)
                    if (c == QLatin1Char('\b'))
                        QTest::keyClick(pole, Qt::Key_Backspace);
                    else
                        QTest::keyClicks(pole, QString(c));
                // The expected text drops each character followed by '\b', matching what the keys
                // left in the field.
                EXPECT_EQ(pole->text(), QString(tekst).remove(QRegularExpression(QStringLiteral(".\\x{8}"))));
            }
            p->Button1->click();
            return p->result();
        });
    };
    const QString pytanie
        = QStringLiteral("Czy wygenerować dokumenty upomnień dla wszystkich nierozliczonych składek?.\n\n"
                         "Spółka: Alfa\nOkres: ")
        + okres;

    // Refused: the confirmation answered no; an empty count.
    msgs.answer(ui::No);
    r->AC_Gen_Upomnienia->trigger();
    EXPECT_EQ(msgs.texts(), QStringList {pytanie});
    EXPECT_TRUE(modal.shown.filter(QStringLiteral("form_param_gen_wezw")).isEmpty());
    msgs.clear();
    // An empty day count is refused, naming the field's label.
    dialog(false, QString(), QStringLiteral("0"));
    r->AC_Gen_Upomnienia->trigger();
    EXPECT_EQ(msgs.last(),
              QStringLiteral("Pole \"Przeterminowane więcej niż (dni)\" nie może pozostać puste.\n\n"
                             "Generowanie dokumenów upomnień przerwane."));
    EXPECT_EQ(ile("SELECT COUNT(*) FROM DOK WHERE ID_DOK_TYP = 0"), 0);

    // A figure that is no whole number stays as typed and is refused by its field's
    // label before anything is written ("5,555" is no 5555); Backspace takes its key back.
    const QString przerwane = QStringLiteral("\n\nGenerowanie dokumenów upomnień przerwane.");
    // Each bad figure is tried in each field, with the other field holding a valid value (30 days
    // or 50 zł), so the message can only come from the field under test.
    for (const char* zly : {"5,555", "1e3", "-0", "100000000000000", "12 345,678", "abc", "3\b"}) {
        for (const char* etykieta : {dokumenty::kEtykietaDni, dokumenty::kEtykietaProgu}) {
            SCOPED_TRACE(std::string(etykieta) + " \"" + zly + '"');
            const bool dni = etykieta == dokumenty::kEtykietaDni;
            msgs.clear();
            dialog(false, dni ? QString::fromUtf8(zly) : QStringLiteral("30"),
                   dni ? QStringLiteral("50") : QString::fromUtf8(zly));
            r->AC_Gen_Upomnienia->trigger();
            EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Pole \"%1\"").arg(QString::fromUtf8(etykieta))))
                << msgs.last().toStdString();
            EXPECT_TRUE(msgs.last().endsWith(przerwane)) << msgs.last().toStdString();
            EXPECT_EQ(ile("SELECT COUNT(*) FROM DOK WHERE ID_DOK_TYP = 0"), 0);
        }
    }

    // Member 3 owes 50 zł: above a threshold of 49, not of 50.
    msgs.clear();
    // With threshold 50 only members 1 (100) and 2 (250) qualify, giving 2 reminders; the register
    // then lists 3 contributions + 2 reminders = 5 rows.
    dialog(false, QStringLiteral("30"), QStringLiteral("50"));
    r->AC_Gen_Upomnienia->trigger();
    EXPECT_EQ(msgs.texts(), (QStringList {pytanie, QStringLiteral("Wygenerowano 2 dokumentów upomnień.")}));
    EXPECT_EQ(r->q_dok->rowCount(), 5);

    // The same date again: the question about a new round, answered no, then yes.
    msgs.clear();
    // The answers are used in order: Yes to the confirmation, No to the question about members who
    // already have a reminder dated 31 December.
    msgs.answer(ui::Yes);
    msgs.answer(ui::No);
    // Threshold 49 now also takes member 3 (50); members 1 and 2 are skipped, so only 1 reminder
    // is generated.
    dialog(false, QStringLiteral("30"), QStringLiteral("49"));
    r->AC_Gen_Upomnienia->trigger();
    ASSERT_EQ(msgs.texts().size(), 3);
    EXPECT_TRUE(msgs.texts()[1].startsWith(
        QStringLiteral("Kontrahenci, którzy mają już upomnienie z datą %1-12-31: 2.").arg(kRok)));
    EXPECT_EQ(msgs.last(),
              QStringLiteral("Wygenerowano 1 dokumentów upomnień.\n\n"
                             "Pominięto kontrahentów, którzy mają już upomnienie z tą datą: 2."));
    msgs.clear();
    // Answering Yes to both questions generates reminders for all three members again.
    msgs.answer(ui::Yes);
    msgs.answer(ui::Yes);
    dialog(false, QStringLiteral("30"), QStringLiteral("49"));
    r->AC_Gen_Upomnienia->trigger();
    EXPECT_EQ(msgs.last(), QStringLiteral("Wygenerowano 3 dokumentów upomnień."));
    // 2 + 1 + 3 = 6 reminders, each with costs of 7.5, so 6 × 7.50 = 45.00.
    EXPECT_EQ(ile("SELECT COUNT(*) FROM DOK WHERE ID_DOK_TYP = 0"), 6);
    EXPECT_EQ(scalar("SELECT SUM(KOSZTY_UPOMNIENIA) FROM DOK WHERE ID_DOK_TYP = 0").toMoney().toString(2),
              QStringLiteral("45.00"));

    // Demand letters: the other kind, asked no question about earlier rounds.
    msgs.clear();
    dialog(true, QStringLiteral("30"), QStringLiteral("0"));
    // The same dialog opened through the demand-letter action leaves the register's CzyWezwania
    // flag set.
    r->AC_Gen_Wezwania->trigger();
    EXPECT_TRUE(r->CzyWezwania);
    // Two messages in all: one before the run and the result.
    EXPECT_EQ(msgs.texts().size(), 2);
    EXPECT_EQ(msgs.last(), QStringLiteral("Wygenerowano 3 dokumentów wezwań."));
    EXPECT_EQ(ile("SELECT COUNT(*) FROM DOK WHERE ID_DOK_TYP = 3"), 3);

    // Nobody overdue that long.
    msgs.clear();
    // 400 days exceeds the roughly 364 days between the 1 January payment date and the 31 December
    // document date, so no member qualifies.
    dialog(true, QStringLiteral("400"), QStringLiteral("0"));
    r->AC_Gen_Wezwania->trigger();
    EXPECT_EQ(msgs.last(), QStringLiteral("Dla wszystkich działek zostały już wystawione dokumenty wezwań."));
    // The main window goes before the fixture's teardown, as in the interest test.
    main.reset();
}
