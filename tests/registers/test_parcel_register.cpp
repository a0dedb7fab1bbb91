// The parcel register over a small fixture whose sums and filters are worked out
// by hand: the companies with their sums, the nine filter boxes as a table, the
// row colours, the land type, search, the sold register, and "Pokaż" of a sold
// parcel in show mode.
#include "OknoDzialek.h"
#include "SpolkiFixture.h"
#include "platform/ui/Messages.h"
#include "registers/Fm_dzialki.h"
#include "registers/Fm_kontrah_dzialki_edit.h"
#include "registers/Fm_rejestr_sprzed.h"
#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <set>

using namespace orven;
using namespace orven::test;
using namespace orven::ui;

namespace {

// Parses a decimal area text into Money and dereferences the result unchecked, so every call here
// passes a literal that parses.
Money ha(const char* t) { return *Money::parse(QLatin1String(t)); }

// Company 1, period 2023, owner 1:
//  1 active, no document              M 1.0000  D 2.0000
//  2 active, document unsettled       M 0.5000  D 0.2500
//  3 active, document partly settled  M 1.2345  D 0
//  4 active, document settled         M 0       D 4.0000
//  5 inactive                         M 2.5000  D 0
//  6 sold within the period           M 1.0000  D 1.0000
//  7 sold before the period (active)  M 0.1000  D 0.2000   never listed
//  8 bought after the period (active) M 0.3000  D 0        never listed
// Company 2 has only an inactive parcel.
class ParcelRegister : public SpolkiTest {
protected:
    // Adds member 2 as a lessee, then nine parcels from the table, three contribution documents
    // tied to parcels 2, 3 and 4, and a division of parcel 6 into parcels 60 and 61 recorded as
    // carried out in period 1.
    void SetUp() override
    {
        SpolkiTest::SetUp();
        // Member 2 is the lessee of parcel 2 only; the register later reads him as "Nowak
        // Anna(Jan)", and the place for code 1001 as that parcel's place of payment.
        exec("INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, IMIE_OJCA, ID_KODY, ADR_NR_DOMU) "
             "VALUES (2, 'Nowak', 'Anna', 'Jan', 1001, '7')");
        // One parcel of the table: m and d are area texts put into the SQL as they stand, the
        // flags are 0 or 1, and a null date pointer becomes SQL NULL.
        struct P {
            int id;
            const char *m, *d;
            int aktywna, sprzedana;
            const char *zakup, *sprzedaz;
            int spolka;
        };
        // Parcel 3 has no purchase date, and parcel 9 is the lone inactive parcel of company 2.
        const P ps[] = {{1, "1.0", "2.0", 1, 0, "2020-01-01", nullptr, 1},
                        {2, "0.5", "0.25", 1, 0, "2020-01-01", nullptr, 1},
                        {3, "1.2345", "0", 1, 0, nullptr, nullptr, 1},
                        {4, "0", "4.0", 1, 0, "2020-01-01", nullptr, 1},
                        {5, "2.5", "0", 0, 0, "2020-01-01", nullptr, 1},
                        {6, "1.0", "1.0", 1, 1, "2020-01-01", "2023-06-01", 1},
                        {7, "0.1", "0.2", 1, 1, "2020-01-01", "2022-05-01", 1},
                        {8, "0.3", "0", 1, 0, "2024-02-01", nullptr, 1},
                        {9, "1", "1", 0, 0, "2020-01-01", nullptr, 2}};
        // Placeholders run %1 id, %2 lessee, %3 the lease and payer flags, %4 company, %5 active,
        // %6 and %7 the two areas, %8 purchase, %9 sold, %10 sale date; POW is summed by the
        // database. For parcel 2 this gives (2, 1, 2, 1, 1, '2/23', 1000, 1, 1, 0.5, 0.25, 0.5 +
        // 0.25, 0, '2020-01-01', 0, NULL), and every other parcel gets no lessee and 0 in both
        // flags.
        for (const P& p : ps)
            exec(
                QStringLiteral("INSERT INTO DZIALKI (ID_DZIALKI, ID_KONTRAH_WL, ID_KONTRAH_DZ, DZIERZAWA, "
                               "PLATNIK_DZIERZAWCA, NR_DZIALKI, ID_KODY, ID_SPOLKI, AKTYWNA, POW_M, POW_D, POW, UZYTA, "
                               "DATA_ZAKUPU, SPRZEDANA, DATA_SPRZEDARZY) VALUES (%1, 1, %2, %3, %3, '%1/23', 1000, %4, "
                               "%5, %6, %7, %6 + %7, 0, %8, %9, %10)")
                    .arg(p.id)
                    .arg(p.id == 2 ? 2 : 0)
                    .arg(p.id == 2 ? 1 : 0)
                    .arg(p.spolka)
                    .arg(p.aktywna)
                    .arg(QLatin1String(p.m), QLatin1String(p.d))
                    .arg(p.zakup ? QStringLiteral("'%1'").arg(QLatin1String(p.zakup)) : QStringLiteral("NULL"))
                    .arg(p.sprzedana)
                    .arg(p.sprzedaz ? QStringLiteral("'%1'").arg(QLatin1String(p.sprzedaz)) : QStringLiteral("NULL")));
        // Documents 50, 51 and 52 differ only in their last two arguments; the header table calls
        // them unsettled, partly settled and settled, in the order they are tied to parcels 2, 3
        // and 4 below.
        dokument(50, 1, 1, "10", "10", 0);
        dokument(51, 1, 1, "10", "4", 1);
        dokument(52, 1, 1, "10", "0", 2);
        // Each position has document type 1 and period 1, the same pair the register's join uses
        // to find a parcel's contribution document.
        for (auto [dok, dz] : {std::pair {50, 2}, {51, 3}, {52, 4}})
            exec(QStringLiteral(
                     "INSERT INTO DOK_POZ (ID_DOK, ID_DZIALKI, ID_DOK_TYP_DOK, ID_DOK_TYP_POZ, KWOTA, ID_OKRES) "
                     "VALUES (%1, %2, 1, 1, 10, 1)")
                     .arg(dok)
                     .arg(dz));
        // Parcel 6 was divided in two in the period.
        for (auto [nowa, m, d] : {std::tuple {60, "0.4", "1.0"}, {61, "0.6", "0"}})
            exec(QStringLiteral("INSERT INTO DZIALKI_SPRZ (ID_SPRZEDAZY, ID_DZIALKI_OLD, ID_DZIALKI_NEW, NR_DZIALKI, "
                                "ID_KONTRAH_WL_NEW, POW_M_NEW, POW_D_NEW, POW_NEW, DATA_SPRZ, ID_OKRES, WYKONANO) "
                                "VALUES (5, 6, %1, '6/%1', 2, %2, %3, %2 + %3, '2023-06-01', 1, 1)")
                     .arg(nowa)
                     .arg(QLatin1String(m), QLatin1String(d)));
    }

    // Gathers the ID_DZIALKI of every row into a sorted set, so a filter's result compares with
    // the expected ids whatever the row order; a repeated id would collapse into one.
    static std::set<int> klucze(Dataset* d)
    {
        std::set<int> out;
        for (int r = 0; r < d->rowCount(); ++r)
            out.insert(d->valueAt(r, d->fieldIndex("ID_DZIALKI")).toInt());
        return out;
    }
};

} // namespace

// Only companies with an active parcel are listed, and their sums are filled on request.
TEST_F(ParcelRegister, CompaniesWithActiveParcelsAndTheirSums)
{
    Tform_dzialki okno(dm->kontekst);
    ASSERT_EQ(okno.q_spolki->rowCount(), 1) << "the company with only an inactive parcel is left out";
    EXPECT_EQ(okno.q_spolki->value("KOD").toString(), QStringLiteral("SWG"));
    // The sums follow the first screen, for the same companies.
    EXPECT_TRUE(okno.q_spolki->value("SUMA_POW").isNull());
    // The sums below count every parcel of company 1 flagged active, dates aside: M 1.0 + 0.5 +
    // 1.2345 + 0 + 1.0 + 0.1 + 0.3 = 4.1345 from parcels 1, 2, 3, 4, 6, 7 and 8, D 2.0 + 0.25 + 0
    // + 4.0 + 1.0 + 0.2 + 0 = 7.45, total 11.5845; inactive parcel 5 adds nothing.
    ASSERT_TRUE(pokazZSumami(okno));
    ASSERT_EQ(okno.q_spolki->rowCount(), 1);
    EXPECT_EQ(okno.q_spolki->value("KOD").toString(), QStringLiteral("SWG"));
    EXPECT_EQ(okno.q_spolki->value("SUMA_POW_M").toMoney(), ha("4.1345"));
    EXPECT_EQ(okno.q_spolki->value("SUMA_POW_D").toMoney(), ha("7.45"));
    EXPECT_EQ(okno.q_spolki->value("SUMA_POW").toMoney(), ha("11.5845"));
    // No period holds today: the last one is current.
    EXPECT_EQ(okno.idOkres(), 1);
    // The current period is expected with an empty SZAMK.
    EXPECT_EQ(okno.q_okr->value("SZAMK").toString(), QString());
}

// Each case first ticks every box but cbx_only_act, which is left as it stands, then unticks its
// own boxes and applies the filter.
TEST_F(ParcelRegister, FilterBoxesAsATable)
{
    Tform_dzialki okno(dm->kontekst);
    struct Przypadek {
        const char* nazwa;
        std::vector<QCheckBox*> odznaczone;
        std::set<int> widoczne;
    };
    // "Unsettled" takes in the parcels with no document at all (1, 5, 6) as well as parcel 2; sold
    // or bought-outside-the-period parcels 7 and 8 appear in no case.
    const std::vector<Przypadek> przypadki = {
        {"all ticked", {}, {1, 2, 3, 4, 5, 6}},
        {"unsettled only", {okno.cbx_rozlicz, okno.cbx_czesciowo}, {1, 2, 5, 6}},
        {"settled and partly", {okno.cbx_nierozlicz}, {3, 4}},
        {"document issued", {okno.cbx_skl_nie}, {2, 3, 4}},
        {"no document", {okno.cbx_skl_tak}, {1, 5, 6}},
        {"sold", {okno.cbx_spr_nie}, {6}},
        {"inactive", {okno.cbx_akt_tak}, {5}},
        {"both boxes of a group unticked", {okno.cbx_akt_tak, okno.cbx_akt_nie}, {}},
    };
    for (const Przypadek& p : przypadki) {
        for (QCheckBox* c : okno.findChildren<QCheckBox*>())
            if (c != okno.cbx_only_act)
                c->setChecked(true);
        for (QCheckBox* c : p.odznaczone)
            c->setChecked(false);
        // The filter is applied once per case, after every box of the case is set.
        okno.filtr_cbxClick();
        EXPECT_EQ(klucze(okno.q_dzialki), p.widoczne) << p.nazwa;
    }
}

// Colours, fonts, the columns completed for a row, and how the company's land type changes the
// areas shown.
TEST_F(ParcelRegister, RowColoursColumnsAndLandType)
{
    Tform_dzialki okno(dm->kontekst);
    DatasetModel* model = okno.DBGrid2->datasetModel();
    okno.DBGrid2->setCurrentIndex(QModelIndex());
    // Returns the row holding the parcel id, or -1 when it is not listed.
    auto wiersz = [&](int id) {
        for (int r = 0; r < okno.q_dzialki->rowCount(); ++r)
            if (okno.q_dzialki->valueAt(r, okno.q_dzialki->fieldIndex("ID_DZIALKI")).toInt() == id)
                return r;
        return -1;
    };
    // The alpha byte is masked off so only RGB is compared; a row with no brush yields 0x1000000,
    // which no masked colour can equal, so a missing background never passes as black.
    auto tlo = [&](int id) {
        const QVariant v = model->data(model->index(wiersz(id), 0), Qt::BackgroundRole);
        return v.isValid() ? v.value<QBrush>().color().rgb() & 0xFFFFFF : 0x1000000u;
    };
    auto czcionka = [&](int id) { return model->data(model->index(wiersz(id), 0), Qt::FontRole).value<QFont>(); };
    // Parcel 1, active with no document, reads black and bold; parcels 2, 3 and 4 take the colours
    // of an unsettled, partly settled and settled document.
    EXPECT_EQ(tlo(1), 0x000000u);
    EXPECT_TRUE(czcionka(1).bold());
    EXPECT_EQ(tlo(2), 0xFF8080u);
    EXPECT_EQ(tlo(3), 0xFDCDBDu);
    EXPECT_EQ(tlo(4), 0xFFFFFFu);
    // Inactive parcel 5 and sold parcel 6 are struck out; parcel 6 is not bold though, like parcel
    // 1, it has no document.
    EXPECT_TRUE(czcionka(5).strikeOut());
    EXPECT_TRUE(czcionka(6).strikeOut());
    EXPECT_FALSE(czcionka(6).bold());

    // For parcel 2 the document number reads as type code and number, the payer is the lessee
    // because PLATNIK_DZIERZAWCA is 1, and the place of payment is the lessee's because the parcel
    // is leased.
    okno.q_dzialki->locate("ID_DZIALKI", Value(2));
    EXPECT_EQ(okno.q_dzialki->value("NR_DOK").toString(), QStringLiteral("SKL D/50"));
    EXPECT_EQ(okno.q_dzialki->value("WL_NAZWISKO").toString(), QStringLiteral("Kowalski Jan"));
    EXPECT_EQ(okno.q_dzialki->value("DZIER").toString(), QStringLiteral("Nowak Anna(Jan)"));
    EXPECT_EQ(okno.q_dzialki->value("PLATNIK").toString(), QStringLiteral("Dzierżawca"));
    EXPECT_EQ(okno.q_dzialki->value("MIEJ_OPLAC_SKL").toString(), QStringLiteral("Sokołów"));
    okno.q_dzialki->locate("ID_DZIALKI", Value(3));
    EXPECT_EQ(okno.q_dzialki->value("ROZLICZ").toString(), QStringLiteral("Częściowo"));

    // Meliorated land only: the drained column shows 0, the total stays stored; seen after "Odśwież".
    exec("UPDATE SPOLKI SET TYP_GRUNTU = 1 WHERE ID_SPOLKI = 1");
    // The changed land type is only read by the refresh.
    okno.AC_Odswiez->trigger();
    ASSERT_TRUE(okno.q_dzialki->locate("ID_DZIALKI", Value(1)));
    // Parcel 1 stores M 1 and D 2: the drained column now shows zero while POW keeps the stored 1
    // + 2 = 3.
    EXPECT_EQ(okno.q_dzialki->value("POW_D").toMoney(), Money {});
    EXPECT_EQ(okno.q_dzialki->value("POW_M").toMoney(), ha("1"));
    EXPECT_EQ(okno.q_dzialki->value("POW").toMoney(), ha("3"));
}

// The names, places and document numbers completed on the client read as the select
// joining them gave them, row for row: the fixture's parcels and a few with the odd
// cases (a firm without first names, no place, a lessee named on a parcel not leased).
TEST_F(ParcelRegister, CompletedRowsReadAsTheJoinedSelect)
{
    // A firm with neither first names nor place code.
    exec("INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, ID_KODY, ADR_NR_DOMU) VALUES (3, 'Firma Rol', NULL, '1')");
    exec("INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, IMIE_OJCA, ID_KODY, ADR_NR_DOMU) "
         "VALUES (4, 'Zając', 'Ewa', 'Piotr', 1000, '2')");
    // Parcel 20 names lessee 4 but is not leased, 21 is leased to the firm, 22 is leased with no
    // lessee, and 23 is leased to its own owner; none has a purchase date.
    for (auto [id, wl, dz, dzierzawa, kody] :
         {std::tuple {20, 3, 4, 0, "NULL"}, {21, 4, 3, 1, "1001"}, {22, 3, 0, 1, "NULL"}, {23, 4, 4, 1, "1000"}})
        exec(QStringLiteral("INSERT INTO DZIALKI (ID_DZIALKI, ID_KONTRAH_WL, ID_KONTRAH_DZ, DZIERZAWA, "
                            "PLATNIK_DZIERZAWCA, NR_DZIALKI, ID_KODY, ID_SPOLKI, AKTYWNA, POW_M, POW_D, POW, UZYTA) "
                            "VALUES (%1, %2, %3, %4, %4, '%1/1', %5, 1, 1, 1, 1, 2, 0)")
                 .arg(id)
                 .arg(wl)
                 .arg(dz ? QString::number(dz) : QStringLiteral("NULL"))
                 .arg(dzierzawa)
                 .arg(QLatin1String(kody)));
    Tform_dzialki okno(dm->kontekst);
    // The reference select runs in the window's own transaction. In it the father's name is
    // appended outside the lease CASE, so parcel 20, not leased, reads DZIER "(Piotr)", and the
    // firm's owner name reads "Firma Rol " with a trailing space, since a NULL father's name drops
    // the whole bracket.
    Query q(*okno.trs,
            "SELECT d.ID_DZIALKI, d.NR_DZIALKI, d.POW_M, d.POW_D, d.POW, "
            "TRIM(CASE WHEN d.SPRZEDANA = 1 THEN 'Tak' ELSE '' END) SPRZ, "
            "CAST(kw.NAZWISKO || ' ' || COALESCE(kw.IMIE, '') || COALESCE('(' || kw.IMIE_OJCA || ')', '') "
            "AS VARCHAR(160)) WL_NAZWISKO, "
            "CAST(CASE WHEN d.DZIERZAWA = 1 THEN COALESCE(kd.NAZWISKO, '') || ' ' || COALESCE(kd.IMIE, '') ELSE '' END "
            "|| COALESCE('(' || kd.IMIE_OJCA || ')', '') AS VARCHAR(160)) DZIER, "
            "TRIM(CASE WHEN d.DZIERZAWA = 1 THEN 'Tak' ELSE '' END) DZIEZAWA, m.MIEJSCOWOSC LOKALIZACJA, g.GMINA, "
            "TRIM(CASE WHEN d.PLATNIK_DZIERZAWCA = 1 THEN 'Dzierżawca' ELSE 'Właściciel' END) PLATNIK, "
            "CAST(COALESCE(t.KOD || ' ' || dk.NR_DOK, '') AS VARCHAR(60)) NR_DOK, "
            "TRIM(CASE WHEN dk.ROZLICZONY IS NULL OR dk.ROZLICZONY = 0 THEN '' WHEN dk.ROZLICZONY = 1 THEN "
            "'Częściowo' ELSE 'Tak' END) ROZLICZ, dk.ID_DOK, TRIM(CASE WHEN d.AKTYWNA = 1 THEN 'Tak' ELSE '' END) "
            "SAKTYWNA, d.DATA_ZAKUPU, d.DATA_SPRZEDARZY, "
            "CASE WHEN d.DZIERZAWA = 1 THEN md.MIEJSCOWOSC ELSE mw.MIEJSCOWOSC END MIEJ_OPLAC_SKL "
            "FROM DZIALKI d LEFT JOIN KONTRAH kw ON kw.ID_KONTRAH = d.ID_KONTRAH_WL "
            "LEFT JOIN KONTRAH kd ON kd.ID_KONTRAH = d.ID_KONTRAH_DZ "
            "LEFT JOIN REJ_MIEJSCOWOSCI mw ON mw.ID_KODY = kw.ID_KODY "
            "LEFT JOIN REJ_MIEJSCOWOSCI md ON md.ID_KODY = kd.ID_KODY "
            "LEFT JOIN REJ_MIEJSCOWOSCI m ON m.ID_KODY = d.ID_KODY LEFT JOIN REJ_GMIN g ON g.ID_GMINA = m.ID_GMINA "
            "LEFT JOIN DOK_POZ dp ON dp.ID_DZIALKI = d.ID_DZIALKI AND dp.ID_OKRES = 1 AND dp.ID_DOK_TYP_DOK = 1 "
            "LEFT JOIN DOK dk ON dk.ID_DOK = dp.ID_DOK LEFT JOIN DOK_TYPY t ON t.ID_DOK_TYP = dk.ID_DOK_TYP "
            "WHERE d.ID_SPOLKI = 1 AND d.ID_DZIALKI NOT IN (7, 8) ORDER BY d.ID_DZIALKI");
    const ResultSet oczekiwane = q.fetchAll();
    // Ten rows: parcels 1 to 6 and 20 to 23, with 7 and 8 left out just as the register leaves
    // them out.
    ASSERT_EQ(oczekiwane.rows.size(), 10);
    // Sorted by id to line up with the reference's ORDER BY, row for row.
    okno.q_dzialki->setIndexFieldNames("ID_DZIALKI");
    expectSameAsJoined(*okno.q_dzialki, oczekiwane);
}

TEST_F(ParcelRegister, SearchShowSoldParcelAndTheSoldRegister)
{
    // Dialogs shown while this is alive are answered by the handlers pushed onto it, in order.
    ui::ScriptedModal modal;
    Tform_dzialki okno(dm->kontekst);
    okno.q_dzialki->setIndexFieldNames("ID_DZIALKI:A;");
    // The current cell is put in the number column before a key is typed into the grid.
    okno.DBGrid2->setCurrentIndex(okno.DBGrid2->model()->index(0, okno.DBGrid2->columnOfField("NR_DZIALKI")));
    // Parcel numbers are "id/23", so among the listed parcels only "6/23" starts with the typed
    // "6".
    QKeyEvent k6(QEvent::KeyPress, Qt::Key_6, Qt::NoModifier, QStringLiteral("6"));
    QApplication::sendEvent(okno.DBGrid2, &k6);
    EXPECT_EQ(okno.szukanyTekst(), QStringLiteral("6"));
    EXPECT_EQ(okno.q_dzialki->value("ID_DZIALKI").toInt(), 6);

    // The sold parcel opens only to be shown.
    bool pokazano = false;
    // The sold parcel's window: a close button in place of a save, a read-only number and
    // DBCheckBox4 ticked.
    modal.push([&](QDialog* d) -> int {
        auto* o = qobject_cast<Tform_kth_dzialki*>(d);
        EXPECT_NE(o, nullptr);
        if (!o)
            return 0;
        pokazano = true;
        EXPECT_EQ(o->BitBtn2->text(), QStringLiteral("Zamknij"));
        EXPECT_TRUE(o->BitBtn1->isHidden());
        EXPECT_TRUE(o->e_nr->isReadOnly());
        EXPECT_TRUE(o->DBCheckBox4->isChecked());
        EXPECT_EQ(o->e_nr->text(), QStringLiteral("6/23"));
        // The close button's result becomes the dialog's result.
        o->BitBtn2->click();
        return o->result();
    });
    okno.AC_Pokaz->trigger();
    EXPECT_TRUE(pokazano);
    // Showing the sold parcel leaves its sold flag as it was.
    EXPECT_EQ(scalar("SELECT SPRZEDANA FROM DZIALKI WHERE ID_DZIALKI = 6").toInt(), 1);

    // The sold register holds the one sale of the period, parcel 6's, carried out. The expected 1
    // for both new areas equals parcel 6's own areas and also the sums 0.4 + 0.6 and 1.0 + 0 of
    // its two parts; two new parcels are listed, the first owned by member 2.
    modal.push([&](QDialog* d) -> int {
        auto* o = qobject_cast<Tform_rejestr_sprzed*>(d);
        EXPECT_NE(o, nullptr);
        if (!o)
            return 0;
        EXPECT_EQ(o->l_okres->text(), QStringLiteral("2023"));
        EXPECT_EQ(o->q_dzialki->rowCount(), 1);
        EXPECT_EQ(o->q_dzialki->value("DOKONANO").toString(), QStringLiteral("Dokonano"));
        EXPECT_EQ(o->q_dzialki->value("DATA_SPRZ").toString(), QStringLiteral("2023-06-01"));
        EXPECT_EQ(o->q_dzialki->value("WLASCICIEL").toString(), QStringLiteral("Kowalski Jan "));
        EXPECT_EQ(o->q_dzialki->value("NEW_POW_M").toMoney(), ha("1"));
        EXPECT_EQ(o->q_dzialki->value("NEW_POW_D").toMoney(), ha("1"));
        EXPECT_EQ(o->q_dzialki_new->rowCount(), 2);
        EXPECT_EQ(o->q_dzialki_new->value("WL_NOWY").toString(), QStringLiteral("Nowak Anna"));
        return 0;
    });
    okno.AC_RejSprz->trigger();
    // The register window is checked as shown by its name.
    EXPECT_TRUE(modal.shown.contains(QStringLiteral("form_rejestr_sprzed")));
}
