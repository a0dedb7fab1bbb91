// The receivables view, a member's payments, a document's settlements and the
// member card's settlement and document tabs, offscreen on a real embedded
// database with hand-checked amounts.
#include "core/Fm_main.h"
#include "documents/Okna.h"
#include "documents/FM_Raporty_Edit.h"
#include "documents/Fm_dok_edit.h"
#include "documents/Fm_pokazrozliczenia.h"
#include "documents/Fm_rozliczenia.h"
#include "documents/Fm_rozlicz_dokument.h"
#include "documents/Fm_rozrachunki.h"
#include "documents/Fm_wplaty.h"
#include "documents/rules/Rozrachunki.h"
#include "platform/report/Report.h"
#include "registers/Fm_kontrah_edit.h"
#include "registers/rules/DokumentyKontrahenta.h"
#include "tests/registers/RegistersFixture.h"
#include "window/RejestrOkien.h"
#include "window/UslugiOkien.h"
#include <QToolBar>

using namespace orven;
using namespace orven::test;
using namespace orven::wspolne;

namespace {

const int kRok = QDate::currentDate().year();
const QString kBiezacy = QString::number(kRok);
const QString kPoprzedni = QString::number(kRok - 1);

// Closes a document window opened to show: cash and bank documents come in the
// cash-document window, the others in the document window. Notes "id:button".
int zamknijPokazany(QDialog* d, QStringList& pokazane)
{
    if (auto* r = qobject_cast<Tform_rap_edit*>(d)) {
        EXPECT_EQ(r->tryb(), TrybEdycji::Pokaz);
        pokazane << QString::number(r->pozycja().idDok) + ":" + r->BitBtn2->text();
        r->BitBtn2->click();
        return r->result();
    }
    auto* o = qobject_cast<Tform_dok_edit*>(d);
    EXPECT_NE(o, nullptr);
    if (!o)
        return 0;
    EXPECT_EQ(o->tryb(), TrybEdycji::Pokaz);
    pokazane << QString::number(o->dokument().idDok) + ":" + o->B_Zapisz->text();
    o->B_Zapisz->click();
    return o->result();
}

class Rozrachunki : public Stanowisko {
protected:
    void SetUp() override
    {
        Stanowisko::SetUp();
        dokumenty::zarejestrujOkna(okna::rejestrOkien());
        const QStringList sql = {
            "INSERT INTO REJ_GMIN (ID_GMINA, GMINA) VALUES (1, 'Alfa')",
            "INSERT INTO REJ_MIEJSCOWOSCI (ID_KODY, KOD_POCZTOWY, POCZTA, MIEJSCOWOSC, ID_GMINA) VALUES (1, '00-001', "
            "'Alfa', 'Alfa', 1)",
            "INSERT INTO SPOLKI (ID_SPOLKI, NAZWA1, KOD, ID_KODY, ADR_ULICA, ADR_NR_DOMU, DATA_ODS_DZ, DATA_ODS_MC, "
            "AKTYWNA, ID_GMINA_ZARZ) "
            "VALUES (1, 'Alfa', 'SWA', 1, 'Wodna', '3', 31, 3, 1, 1)",
            "INSERT INTO SPOLKI (ID_SPOLKI, NAZWA1, KOD, ID_KODY, DATA_ODS_DZ, DATA_ODS_MC, AKTYWNA, ID_GMINA_ZARZ) "
            "VALUES (2, 'Beta', 'SWB', 1, 31, 3, 1, 1)",
            "INSERT INTO SPOLKI (ID_SPOLKI, NAZWA1, KOD, ID_KODY, DATA_ODS_DZ, DATA_ODS_MC, AKTYWNA, ID_GMINA_ZARZ) "
            "VALUES (3, 'Gamma', 'SWG', 1, 31, 3, 0, 1)",
            QStringLiteral(
                "INSERT INTO DOK_OKRES (ID_OKRES, NAZWA, DATA_OD, DATA_DO) VALUES (10, '%1', '%1-01-01', '%1-12-31')")
                .arg(kRok),
            QStringLiteral(
                "INSERT INTO DOK_OKRES (ID_OKRES, NAZWA, DATA_OD, DATA_DO) VALUES (11, '%1', '%1-01-01', '%1-12-31')")
                .arg(kRok - 1),
            "INSERT INTO SPOLKI_OKR (ID_SPOLKI, ID_OKRES, ZAMKNIETY) VALUES (1, 10, 0)",
            "INSERT INTO SPOLKI_OKR (ID_SPOLKI, ID_OKRES, ZAMKNIETY) VALUES (1, 11, 1)",
            "INSERT INTO SPOLKI_OKR (ID_SPOLKI, ID_OKRES, ZAMKNIETY) VALUES (2, 11, 1)",
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_ULICA, ADR_NR_DOMU) VALUES (1, 'Kowalski', "
            "'Jan', 1, 'Polna', '1')",
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) VALUES (2, 'Nowak', 'Anna', 1, "
            "'2')",
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) VALUES (3, 'Adamska', 'Ewa', 1, "
            "'3')",
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) VALUES (4, 'Wiśniewski', 'Piotr', "
            "1, '4')",
            "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU) VALUES (5, 'Zieliński', 'Marek', "
            "1, '5')",
        };
        for (const QString& s : sql)
            exec(s);
        // Member 1: a partly settled contribution and the payment that did it, an opening
        // balance, last year's contribution, a settled pair and a demand letter.
        dok(101, 1, 1, 10, 600, 500, 1, QDate(kRok, 3, 31));
        dok(102, 100, 1, 10, 300, 200, 1, QDate(kRok, 4, 2));
        dok(103, 10, 1, 10, 50, 50, 0, QDate(kRok, 1, 1));
        dok(104, 1, 1, 11, 40, 40, 0, QDate(kRok - 1, 3, 31));
        dok(105, 1, 1, 10, 70, 0, 2, QDate(kRok, 3, 31));
        dok(106, 102, 1, 10, 70, 0, 2, QDate(kRok, 2, 1));
        dok(107, 3, 1, 10, 590, 0, 0, QDate(kRok, 5, 1));
        rozliczenie(1, 101, 102, 100, QDate(kRok, 4, 2), 1);
        rozliczenie(2, 105, 106, 70, QDate(kRok, 2, 1), 1);
        // The rows above took their keys by hand: settling draws from the generator after them.
        exec("ALTER SEQUENCE GEN_ROZRACHUNKI_ID RESTART WITH 100");
        // Member 2 overpaid, member 3 even, member 4 all settled, member 5 nothing.
        dok(201, 1, 2, 10, 500, 500, 0, QDate(kRok, 3, 31));
        dok(202, 102, 2, 10, 700, 700, 0, QDate(kRok, 2, 3));
        dok(301, 1, 3, 10, 150, 150, 0, QDate(kRok, 3, 31));
        dok(302, 100, 3, 10, 150, 150, 0, QDate(kRok, 2, 4));
        dok(401, 1, 4, 10, 80, 0, 2, QDate(kRok, 3, 31));
    }

    // A document with its value in the field its kind carries.
    void dok(int id, int typ, int kth, int okres, int kwota, int doRozl, int stan, const QDate& platnosc,
             int spolka = 1)
    {
        const bool czyKwota = typ != 0;
        exec("INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, NR_DOK, NR_DOK_L, DATA_DOK, "
             "DATA_PLATNOSCI, DATA_ODSETEK, KWOTA, KOSZTY_UPOMNIENIA, ODSETKI, KWOTA_DO_ROZL, CZY_KWOTA, "
             "CZY_KOSZTY_UPOMNIENIA, CZY_ODSETKI, ROZLICZONY) VALUES (:ID, :T, :O, :K, :S, :NR, :NRL, :DD, :DP, :DP, "
             ":KW, 0, 0, :DR, :CK, 0, 0, :R)",
             {{"ID", id},
              {"T", typ},
              {"O", okres},
              {"K", kth},
              {"S", spolka},
              {"NR", QStringLiteral("%1/%2").arg(id).arg(okres == 10 ? kRok : kRok - 1)},
              {"NRL", id},
              {"DD", platnosc.addDays(-14)},
              {"DP", platnosc},
              {"KW", Money::fromInt(kwota)},
              {"DR", Money::fromInt(doRozl)},
              {"CK", czyKwota ? 1 : 0},
              {"R", stan}});
    }
    void rozliczenie(int id, int nal, int splata, int kwota, const QDate& data, int kth)
    {
        exec("INSERT INTO ROZRACHUNKI (ID_ROZRACHUNEK, ID_NAL, ID_SPLATA, KWOTA, DATA, ID_KONTRAH, ID_SPOLKI) "
             "VALUES (:ID, :N, :S, :K, :D, :KTH, 1)",
             {{"ID", id}, {"N", nal}, {"S", splata}, {"K", Money::fromInt(kwota)}, {"D", data}, {"KTH", kth}});
    }
    static QString tekst(const QLabel* l) { return l->text(); }
    static QStringList kolumna(Dataset* d, const char* pole)
    {
        QStringList out;
        for (int i = 0; i < d->rowCount(); ++i)
            out << d->valueAt(i, d->fieldIndex(QLatin1String(pole))).toString();
        return out;
    }
};

} // namespace

// Days after the due date: the first day after it counts 0, a document not yet due 0.
TEST_F(Rozrachunki, DaysOverdueAsATableOfDates)
{
    const QDate dzis(2026, 5, 10);
    struct Przypadek {
        const char* nazwa;
        QDate termin;
        QDate dzis;
        std::optional<int> dni;
    };
    const Przypadek przypadki[] = {
        {"due yesterday", QDate(2026, 5, 9), dzis, 0},
        {"due three days ago", QDate(2026, 5, 7), dzis, 2},
        {"due today", dzis, dzis, 0},
        {"due later", QDate(2026, 5, 20), dzis, 0},
        {"since new year", QDate(2026, 1, 1), dzis, 128},
        {"over the year's end", QDate(2025, 12, 31), QDate(2026, 1, 2), 1},
        {"over a leap day", QDate(2028, 2, 28), QDate(2028, 3, 1), 1},
        {"no due date", QDate(), dzis, std::nullopt},
    };
    exec("DELETE FROM ROZRACHUNKI");
    exec("DELETE FROM DOK");
    Transaction tr(*inna);
    tr.start();
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        Query u(
            tr,
            "UPDATE OR INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, NR_DOK, DATA_PLATNOSCI, "
            "KWOTA, KWOTA_DO_ROZL, ROZLICZONY) VALUES (1, 1, 10, 1, 1, '1', :DP, 10, 10, 0) MATCHING (ID_DOK)");
        u.bind("DP", p.termin.isValid() ? Value(p.termin) : Value::null(FieldType::Date));
        u.exec();
        Dataset d;
        d.setSession(&tr);
        d.setSql(dokumenty::SqlRozNierozliczone());
        d.params().set("ID_KONTRAH", 1).set("ID_SPOLKI", 1).set("DZIS", p.dzis);
        d.open();
        ASSERT_EQ(d.rowCount(), 1);
        const Value dni = d.value("DNI_PO_TERMINIE");
        EXPECT_EQ(dni.isNull(), !p.dni.has_value());
        if (p.dni) {
            EXPECT_EQ(dni.toInt64(), *p.dni);
        }
    }
    // Without a bound date the database server's date counts: due yesterday 0, three days ago 2.
    for (auto [wstecz, oczekiwane] : {std::pair {1, 0}, std::pair {3, 2}, std::pair {0, 0}}) {
        Query u(tr, "UPDATE DOK SET DATA_PLATNOSCI = CURRENT_DATE - CAST(:N AS INTEGER) WHERE ID_DOK = 1");
        u.bind("N", wstecz);
        u.exec();
        Dataset d;
        d.setSession(&tr);
        d.setSql(dokumenty::SqlRozNierozliczone());
        d.params().set("ID_KONTRAH", 1).set("ID_SPOLKI", 1).set("DZIS", Value::null(FieldType::Date));
        d.open();
        EXPECT_EQ(d.value("DNI_PO_TERMINIE").toInt64(), oczekiwane) << wstecz;
    }
}

// Filters, lists and sums of the view over the fixture, checked by hand.
TEST_F(Rozrachunki, ViewFiltersListsAndSums)
{
    const auto fabryka = okna::rejestrOkien().fabrykaMdi(QStringLiteral("AC_MN_Rozrachunki"));
    ASSERT_TRUE(bool(fabryka));
    std::unique_ptr<QWidget> okno(fabryka(nullptr, DataModule1->kontekst));
    auto* v = qobject_cast<Tform_rozrachunki*>(okno.get());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Rozrachunki"));
    EXPECT_EQ(v->objectName(), QStringLiteral("form_rozrachunki"));

    // Active companies by name, the current period selected and open.
    EXPECT_EQ(kolumna(v->q_spolki, "NAZWA1"), (QStringList {"Alfa", "Beta"}));
    EXPECT_EQ(v->IdOkres, 10);
    EXPECT_EQ(tekst(v->l_z_zamk_r), QStringLiteral("Okres %1 (otwarty)").arg(kBiezacy));
    EXPECT_EQ(v->l_z_zamk_r->palette().color(QPalette::WindowText), QColor(0, 128, 0));

    // "Tylko nierozliczeni": member 4 (all settled) and 5 (nothing) are not listed.
    v->q_kth->setIndexFieldNames("ID_KONTRAH");
    EXPECT_EQ(kolumna(v->q_kth, "ID_KONTRAH"), (QStringList {"1", "2", "3"}));
    ASSERT_TRUE(v->q_kth->locate("ID_KONTRAH", Value(1)));
    EXPECT_EQ(v->q_kth->value("NAL").toMoney(), Money::fromInt(590));
    EXPECT_EQ(v->q_kth->value("SPL").toMoney(), Money::fromInt(200));
    v->cbx_nierozliczeni->click();
    EXPECT_EQ(kolumna(v->q_kth, "ID_KONTRAH"), (QStringList {"1", "2", "3", "4", "5"}));
    EXPECT_EQ(v->q_kth->value("ID_KONTRAH").toInt64(), 1); // the member stays current
    v->cbx_nierozliczeni->click();

    // Member 1: the unsettled documents of every period, their columns and the totals.
    v->q_roz->setIndexFieldNames("ID_DOK");
    EXPECT_EQ(kolumna(v->q_roz, "ID_DOK"), (QStringList {"101", "102", "103", "104"}));
    ASSERT_TRUE(v->q_roz->locate("ID_DOK", Value(101)));
    EXPECT_EQ(v->q_roz->value("S_ROZ").toString(), QStringLiteral("Częściowo"));
    EXPECT_EQ(v->q_roz->value("NAL").toMoney(), Money::fromInt(500));
    EXPECT_TRUE(v->q_roz->value("SPL").isNull());
    EXPECT_EQ(v->q_roz->value("NR_PELNY").toString(), QStringLiteral("SKL 101/%1").arg(kRok));
    EXPECT_EQ(v->q_roz->value("OKRES").toString(), kBiezacy);
    ASSERT_TRUE(v->q_roz->locate("ID_DOK", Value(102)));
    EXPECT_EQ(v->q_roz->value("SPL").toMoney(), Money::fromInt(200));
    EXPECT_TRUE(v->q_roz->value("NAL").isNull());
    ASSERT_TRUE(v->q_roz->locate("ID_DOK", Value(104)));
    EXPECT_EQ(v->q_roz->value("OKRES").toString(), kPoprzedni);
    EXPECT_EQ(v->q_roz->value("S_ROZ").toString(), QString());
    EXPECT_EQ(tekst(v->l_nal), QStringLiteral("590,00 zł"));
    EXPECT_EQ(tekst(v->l_spl), QStringLiteral("200,00 zł"));
    EXPECT_EQ(tekst(v->l_nal_all), QStringLiteral("670,00 zł")); // 600 + 70, the opening balance left out
    EXPECT_EQ(tekst(v->l_spl_all), QStringLiteral("370,00 zł")); // 300 + 70
    EXPECT_EQ(tekst(v->l_saldo), QStringLiteral("Do zapłaty:"));
    EXPECT_EQ(tekst(v->l_abs_saldo), QStringLiteral("390,00 zł"));
    EXPECT_EQ(v->l_saldo->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_FALSE(v->l_saldo->isHidden());
    // Rows are coloured by their kind.
    if (const auto kolor = okna::kolorTypuDokumentu(QStringLiteral("SKL"))) {
        v->q_roz->first();
        EXPECT_EQ(v->DBGrid_roz->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), kolor->tlo);
    }

    // The settled page: this period's settled pair and what settled the receivable.
    v->PageControl1->setCurrentIndex(1);
    v->q_rozliczone->setIndexFieldNames("ID_DOK");
    EXPECT_EQ(kolumna(v->q_rozliczone, "ID_DOK"), (QStringList {"105", "106"}));
    ASSERT_TRUE(v->q_rozliczone->locate("ID_DOK", Value(105)));
    EXPECT_EQ(v->q_rozliczone->value("SUM_NAL").toMoney(), Money::fromInt(70));
    EXPECT_EQ(v->q_rozliczone->value("KWOTA_DOK_NAL").toMoney(), Money::fromInt(70));
    EXPECT_EQ(v->q_rozliczone->value("KWOTA_DOK_SP").toMoney(), Money());
    EXPECT_EQ(kolumna(v->q_rozliczone_poz, "DOK_NR"), QStringList {QStringLiteral("KP 106/%1").arg(kRok)});
    ASSERT_TRUE(v->q_rozliczone->locate("ID_DOK", Value(106)));
    EXPECT_EQ(v->q_rozliczone->value("SUM_SP").toMoney(), Money::fromInt(70));
    EXPECT_EQ(kolumna(v->q_rozliczone_poz, "DOK_NR"), QStringList {QStringLiteral("SKL 105/%1").arg(kRok)});
    // Last year: nothing settled.
    EXPECT_TRUE(v->wybierzOkres(11));
    EXPECT_EQ(v->q_rozliczone->rowCount(), 0);
    EXPECT_EQ(tekst(v->l_szamk), QStringLiteral("Okres zamknięty"));
    EXPECT_EQ(v->l_z_zamk_r->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    EXPECT_TRUE(v->wybierzOkres(10));
    v->PageControl1->setCurrentIndex(0);

    // Member 2 overpaid, member 3 even.
    ASSERT_TRUE(v->q_kth->locate("ID_KONTRAH", Value(2)));
    EXPECT_EQ(tekst(v->l_saldo), QStringLiteral("Nadpłata:"));
    EXPECT_EQ(tekst(v->l_abs_saldo), QStringLiteral("200,00 zł"));
    EXPECT_EQ(v->l_abs_saldo->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    ASSERT_TRUE(v->q_kth->locate("ID_KONTRAH", Value(3)));
    EXPECT_TRUE(v->l_saldo->isHidden());
    EXPECT_TRUE(v->l_abs_saldo->isHidden());

    // Another company without this period: the notice with both names.
    ui::ScriptedMessages msgs;
    ASSERT_TRUE(v->q_spolki->locate("ID_SPOLKI", Value(2)));
    EXPECT_EQ(
        msgs.texts(),
        QStringList {QStringLiteral("Uwaga !!!\n\nNastąpiła zmiana okresu z %1 na %2.").arg(kBiezacy, kPoprzedni)});
    EXPECT_EQ(v->IdOkres, 11);
    EXPECT_EQ(v->q_kth->rowCount(), 0);
    EXPECT_EQ(v->q_roz->rowCount(), 0);
    // Back to a company that has the period: silently.
    msgs.clear();
    ASSERT_TRUE(v->q_spolki->locate("ID_SPOLKI", Value(1)));
    EXPECT_TRUE(msgs.texts().isEmpty());
    EXPECT_EQ(v->IdOkres, 11);

    // F10 with the focus in the members grid does nothing.
    int rozliczen = 0;
    auto domyslne = std::move(Tform_rozrachunki::oknoRozliczenia);
    Tform_rozrachunki::oknoRozliczenia = [&](Tform_rozrachunki&) { ++rozliczen; };
    v->AktywnaSiatka = v->DBGrid_kth;
    v->AC_Rozlicz->trigger();
    EXPECT_EQ(rozliczen, 0);
    Tform_rozrachunki::oknoRozliczenia = std::move(domyslne);
}

// F10 on an unsettled receivable opens the settle window over the member's payments;
// the accepted pair is written in the view's transaction and committed by the view.
TEST_F(Rozrachunki, SettlesTheCurrentReceivableThroughTheSettleWindow)
{
    Tform_rozrachunki v(DataModule1->kontekst, nullptr);
    ASSERT_TRUE(v.q_kth->locate("ID_KONTRAH", Value(2)));
    ASSERT_TRUE(v.q_roz->locate("ID_DOK", Value(201)));
    v.AktywnaSiatka = v.DBGrid_roz;

    ui::ScriptedMessages msgs;
    ui::ScriptedModal modal;
    modal.push([&modal](QDialog* d) {
        auto* w = qobject_cast<Tform_pozycje_roz*>(d);
        EXPECT_NE(w, nullptr);
        if (!w)
            return 0;
        EXPECT_EQ(w->q_pozycje_roz->rowCount(), 1);
        modal.push([](QDialog* dd) {
            auto* r = static_cast<Tform_rozlicz_dok*>(dd);
            r->B_Rozlicz->click();
            return r->result();
        });
        w->BitBtn1->click();
        return w->result();
    });
    v.AC_Rozlicz->trigger();

    EXPECT_EQ(modal.shown, (QStringList {"form_pozycje_roz", "form_rozlicz_dok"}));
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
    // Committed: another transaction sees both sides brought up to date.
    EXPECT_EQ(scalar("SELECT CAST(KWOTA_DO_ROZL AS INTEGER) FROM DOK WHERE ID_DOK = 201").toInt(), 0);
    EXPECT_EQ(scalar("SELECT ROZLICZONY FROM DOK WHERE ID_DOK = 201").toInt(), 2);
    EXPECT_EQ(scalar("SELECT CAST(KWOTA_DO_ROZL AS INTEGER) FROM DOK WHERE ID_DOK = 202").toInt(), 200);
    EXPECT_EQ(scalar("SELECT ROZLICZONY FROM DOK WHERE ID_DOK = 202").toInt(), 1);
    EXPECT_EQ(
        scalar("SELECT CAST(SUM(KWOTA) AS INTEGER) FROM ROZRACHUNKI WHERE ID_NAL = 201 AND ID_SPLATA = 202").toInt(),
        500);
}

// What the view's transaction holds stays pending while documents are only shown;
// the next refresh commits it.
TEST_F(Rozrachunki, ShowingDocumentsCommitsNothingLent)
{
    Tform_rozrachunki v(DataModule1->kontekst, nullptr);
    ASSERT_TRUE(v.q_kth->locate("ID_KONTRAH", Value(1)));
    // Work a settle window left in the view's transaction.
    v.trs->ensureActive();
    Query(*v.trs, "UPDATE DOK SET OPIS = 'w toku' WHERE ID_DOK = 103").exec();

    ui::ScriptedModal modal;
    QStringList pokazane;
    auto zamknijDokument = [&](QDialog* d) { return zamknijPokazany(d, pokazane); };
    for (int i = 0; i < 3; ++i)
        modal.push(zamknijDokument);
    // A contribution and a cash document from the unsettled grid, a cash document from the settled one.
    ASSERT_TRUE(v.q_roz->locate("ID_DOK", Value(101)));
    v.AktywnaSiatka = v.DBGrid_roz;
    v.AC_PokazDok->trigger();
    ASSERT_TRUE(v.q_roz->locate("ID_DOK", Value(102)));
    v.AC_PokazDok->trigger();
    v.PageControl1->setCurrentIndex(1);
    ASSERT_TRUE(v.q_rozliczone->locate("ID_DOK", Value(106)));
    v.AC_PokazDok->trigger();
    EXPECT_EQ(pokazane, (QStringList {"101:Zamknij", "102:Zamknij", "106:Zamknij"}));
    // Nothing of the view's work was committed by the windows that only showed.
    EXPECT_EQ(scalar("SELECT COALESCE(OPIS, '') FROM DOK WHERE ID_DOK = 103").toString(), QString());
    // The settlements window of a receivable lists its payment; that of the payment its receivable.
    QStringList rozliczone;
    modal.push([&](QDialog* d) -> int {
        auto* p = qobject_cast<Tform_pokaz_roz*>(d);
        EXPECT_EQ(p->windowTitle(), QStringLiteral("Rozliczenia"));
        rozliczone << p->q_dok->value("NR_DOK_STR").toString() + "=" + kolumna(p->q_poz, "KOD").join(",") + "/"
                + p->q_poz->value("KWOTA_ROZ").toMoney().toDisplay();
        return int(QDialog::Accepted);
    });
    v.PageControl1->setCurrentIndex(0);
    ASSERT_TRUE(v.q_roz->locate("ID_DOK", Value(101)));
    v.AC_PokazRoz->trigger();
    EXPECT_EQ(rozliczone, QStringList {QStringLiteral("SKL 101/%1=BP/100,00").arg(kRok)});
    EXPECT_EQ(scalar("SELECT COALESCE(OPIS, '') FROM DOK WHERE ID_DOK = 103").toString(), QString());

    // "Odśwież" commits what the view's transaction holds.
    v.AC_Odswiez->trigger();
    EXPECT_EQ(scalar("SELECT OPIS FROM DOK WHERE ID_DOK = 103").toString(), QStringLiteral("w toku"));
    EXPECT_EQ(v.q_roz->value("ID_DOK").toInt64(), 101); // the refresh returns to the document
}

// The member's payments with what each settled, and both printouts.
TEST_F(Rozrachunki, PaymentsWindowAndPrintouts)
{
    // A payment of 150.00 that settled 120.00, and one fully used, part of it carried over
    // to a closing balance that the window does not list.
    dok(501, 1, 1, 10, 120, 0, 2, QDate(kRok, 3, 31));
    dok(502, 100, 1, 10, 150, 30, 1, QDate(kRok, 4, 10));
    dok(503, 1, 1, 10, 60, 0, 2, QDate(kRok, 3, 31));
    dok(504, 12, 1, 10, 40, 0, 2, QDate(kRok, 12, 31));
    dok(505, 102, 1, 10, 100, 0, 2, QDate(kRok, 4, 20));
    rozliczenie(10, 501, 502, 120, QDate(kRok, 4, 10), 1);
    rozliczenie(11, 503, 505, 60, QDate(kRok, 4, 20), 1);
    rozliczenie(12, 504, 505, 40, QDate(kRok, 12, 31), 1);

    Tform_rozrachunki v(DataModule1->kontekst, nullptr);
    ASSERT_TRUE(v.q_kth->locate("ID_KONTRAH", Value(1)));
    ui::ScriptedModal modal;
    QString strony;
    QStringList wplaty;
    modal.push([&](QDialog* d) -> int {
        auto* w = qobject_cast<Tform_wplaty*>(d);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Wpłaty kontrahenta"));
        for (w->q_wplaty->first(); !w->q_wplaty->eof(); w->q_wplaty->next())
            wplaty << w->q_wplaty->value("ID_DOK").toString() + ":" + kolumna(w->q_roz, "DOK_NR").join(",");
        w->BitBtn1Click(true);
        strony = w->frxRep_wplaty->textDump();
        return int(QDialog::Accepted);
    });
    v.AC_PokazWplaty->trigger();
    // Payments of kinds 100, 102 and 11 by date; settlements of closing balances left out.
    EXPECT_EQ(wplaty,
              (QStringList {QStringLiteral("106:105/%1").arg(kRok), QStringLiteral("102:101/%1").arg(kRok),
                            QStringLiteral("502:501/%1").arg(kRok), QStringLiteral("505:503/%1").arg(kRok)}));
    EXPECT_TRUE(strony.contains(QStringLiteral("Zestawienie wpłat dokonanych przez Kontrahenta do Spółki")))
        << strony.toStdString();
    EXPECT_TRUE(strony.contains(QStringLiteral("Jan Kowalski")));
    EXPECT_TRUE(strony.contains(QStringLiteral("Alfa, ul. Wodna 3")));
    // The payment's own open amount is what is left: 30.00 of 150.00, and nothing of the
    // payment whose rest went to the closing balance.
    const int i502 = strony.indexOf(QStringLiteral("BP 502/"));
    const int i505 = strony.indexOf(QStringLiteral("KP 505/"));
    ASSERT_GE(i502, 0);
    ASSERT_GT(i505, i502);
    const QString przy502 = strony.mid(i502, i505 - i502);
    EXPECT_TRUE(przy502.contains(QStringLiteral("Z dokumentu wpłaty pozostała kwota do rozliczenia")))
        << przy502.toStdString();
    EXPECT_TRUE(przy502.contains(QStringLiteral("30,00zł"))) << przy502.toStdString();
    const QString przy505 = strony.mid(i505);
    EXPECT_TRUE(przy505.contains(QStringLiteral("Rozliczono dokument wpłaty"))) << przy505.toStdString();
    EXPECT_FALSE(przy505.contains(QStringLiteral("pozostała kwota"))) << przy505.toStdString();
    EXPECT_TRUE(przy505.contains(QStringLiteral("0,00zł")));

    // The company's unsettled payments: 102 (part), 202, 302 and 502, with the sum.
    v.AC_PokazNierozliczWplatyExecute(true);
    const QString raport = v.frxRep_nierozl_wplaty->textDump();
    EXPECT_TRUE(raport.contains(QStringLiteral("Spółka: Alfa"))) << raport.toStdString();
    EXPECT_TRUE(raport.contains(QStringLiteral("Raport: Nierozliczone wpłaty.")));
    EXPECT_TRUE(raport.contains(QStringLiteral("Kowalski Jan; Alfa, ul. Polna 1")));
    EXPECT_TRUE(raport.contains(QStringLiteral("Częściowo")));
    EXPECT_TRUE(raport.contains(QStringLiteral("Nie")));
    EXPECT_TRUE(raport.contains(QStringLiteral("1 080,00 zł"))); // 200 + 700 + 150 + 30
    EXPECT_TRUE(raport.contains(QStringLiteral("Strona 1 z 1")));
    EXPECT_FALSE(v.q_nierozl_wplaty->isActive());
}

// The member card's two tabs: documents of the selected period with their states, the
// open settlements of every period with days overdue, and a shown cash document that
// leaves the card's pending work to the card.
TEST_F(Rozrachunki, MemberCardTabsAndShowOnlyWindows)
{
    for (const char* s : {"(108, 1, 10, 1, 1, 'X', CURRENT_DATE - 20, CURRENT_DATE - 30, 5, 5, 1, 5)",
                          "(109, 1, 10, 1, 1, 'Y', CURRENT_DATE - 20, CURRENT_DATE - 3, 5, 5, 1, 0)"})
        exec(QStringLiteral("INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, NR_DOK, DATA_DOK, "
                            "DATA_PLATNOSCI, KWOTA, KWOTA_DO_ROZL, CZY_KWOTA, ROZLICZONY) VALUES ")
             + QLatin1String(s));
    exec("UPDATE DOK SET DATA_PLATNOSCI = CURRENT_DATE - 1 WHERE ID_DOK = 103");
    exec("INSERT INTO DZIALKI (ID_DZIALKI, ID_SPOLKI, ID_KONTRAH_WL, NR_DZIALKI, AKTYWNA, POW_M, POW_D, POW) VALUES "
         "(900, 1, 1, '1', 1, 1, 0, 1)");
    ui::ScriptedModal modal;
    QStringList pokazane;
    modal.push([&](QDialog* d) -> int {
        auto* k = static_cast<Tform_kontrah_edit*>(d);
        EXPECT_EQ(k->q_spolki->value("NAZWA1").toString(), QStringLiteral("Alfa"));
        EXPECT_EQ(k->kontekst().idOkres(), 10);
        EXPECT_EQ(k->l_szamk->text(), QStringLiteral("Okres"));
        EXPECT_EQ(k->e_okres->text(), kBiezacy);

        // "Dokumenty": this period only, every state, in date, kind and number order.
        QStringList stany;
        for (int i = 0; i < k->q_dok->rowCount(); ++i)
            stany << k->q_dok->valueAt(i, k->q_dok->fieldIndex("NR_DOK")).toString().section('/', 0, 0) + "="
                    + k->q_dok->valueAt(i, k->q_dok->fieldIndex("ROZLICZONY")).toString();
        stany.sort();
        EXPECT_EQ(
            stany,
            (QStringList {"101=Częściowo", "102=Częściowo", "103=", "105=Tak", "106=Tak", "107=", "X=Err", "Y="}));
        EXPECT_EQ(k->q_dok->indexFieldNames(), QStringLiteral("SDATA_DOK:A;KOD:A;NR_DOK:A;"));

        // "Rozrachunki": open documents of every period, settled ones and demand letters not.
        k->q_roz->setIndexFieldNames("ID_DOK");
        EXPECT_EQ(kolumna(k->q_roz, "ID_DOK"), (QStringList {"101", "102", "103", "104", "109"}));
        EXPECT_TRUE(k->q_roz->locate("ID_DOK", Value(101)));
        EXPECT_EQ(k->q_roz->value("S_ROZ").toString(), QStringLiteral("Częściowo"));
        EXPECT_EQ(k->q_roz->value("NAL").toMoney(), Money::fromInt(500));
        EXPECT_TRUE(k->q_roz->locate("ID_DOK", Value(102)));
        EXPECT_EQ(k->q_roz->value("SPL").toMoney(), Money::fromInt(200));
        EXPECT_TRUE(k->q_roz->locate("ID_DOK", Value(103)));
        EXPECT_EQ(k->q_roz->value("DNI_PO_TERMINIE").toInt64(), 0); // due yesterday
        EXPECT_TRUE(k->q_roz->locate("ID_DOK", Value(109)));
        EXPECT_EQ(k->q_roz->value("DNI_PO_TERMINIE").toInt64(), 2); // due three days ago
        if (const auto kolor = okna::kolorTypuDokumentu(QStringLiteral("BP"))) {
            EXPECT_EQ(k->DBGrid3->model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), kolor->tlo);
        }
        // Last year's period: only its document under "Dokumenty"; "Rozrachunki" unchanged.
        EXPECT_TRUE(k->karta->wybierzOkres(11));
        EXPECT_EQ(kolumna(k->q_dok, "ID_DOK"), QStringList {"104"});
        EXPECT_EQ(k->l_szamk->text(), QStringLiteral("Okres zamknięty"));
        EXPECT_EQ(k->q_roz->rowCount(), 5);
        EXPECT_TRUE(k->karta->wybierzOkres(10));

        // A parcel change pending in the card, then a cash document shown from each tab.
        Query(k->kontekst().sesja(), "UPDATE DZIALKI SET NR_DZIALKI = 'zmieniony' WHERE ID_DZIALKI = 900").exec();
        EXPECT_TRUE(k->q_dok->locate("ID_DOK", Value(102)));
        k->AC_Dok_Pokaz->trigger();
        EXPECT_TRUE(k->q_roz->locate("ID_DOK", Value(101)));
        k->AC_Roz_Pokaz->trigger();
        EXPECT_EQ(scalar("SELECT NR_DZIALKI FROM DZIALKI WHERE ID_DZIALKI = 900").toString(), QStringLiteral("1"));
        k->BitBtn1->click(); // "Rezygnuj"
        return k->result();
    });
    auto pokaz = [&](QDialog* d) { return zamknijPokazany(d, pokazane); };
    modal.push(pokaz);
    modal.push(pokaz);
    {
        Tform_kontrah_edit karta(DataModule1->kontekst, nullptr);
        karta.Otworz(TrybEdycji::Popraw, Value(1));
    }
    EXPECT_EQ(pokazane, (QStringList {"102:Zamknij", "101:Zamknij"}));
    // "Rezygnuj" undid the parcel change: showing documents committed none of it.
    EXPECT_EQ(scalar("SELECT NR_DZIALKI FROM DZIALKI WHERE ID_DZIALKI = 900").toString(), QStringLiteral("1"));
    EXPECT_EQ(blokada("KONTRAH", "ID_KONTRAH", 1), 0);
}

// The document register shows a document's settlements.
TEST_F(Rozrachunki, RegisterShowsSettlements)
{
    ui::ScriptedModal modal;
    QStringList listy;
    modal.push([&](QDialog* d) -> int {
        auto* p = qobject_cast<Tform_pokaz_roz*>(d);
        listy << kolumna(p->q_poz, "NR_DOK").join(",");
        return int(QDialog::Accepted);
    });
    Tform_pokaz_roz::Pokaz(DataModule1->kontekst, nullptr, 102);
    EXPECT_EQ(listy, QStringList {QStringLiteral("101/%1").arg(kRok)});
}
