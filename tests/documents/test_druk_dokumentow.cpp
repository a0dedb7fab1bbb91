// Document printouts over a real database: contributions made by the contribution
// run, a reminder, a demand letter and a write-off written by hand, each printed
// with its built-in template and read back as the pages' text.
#include "SkladkiFixture.h"
#include "documents/DM_Raporty.h"
#include "documents/DrukDokumentow.h"
#include "documents/Fm_wydruk_dok_udx.h"
#include "documents/rules/GenerowanieSkladek.h"
#include "platform/data/Dataset.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "documents/rules/RejestrDokumentow.h"
#include "platform/ui/Messages.h"
#include "window/RejestrOkien.h"
#include "tests/support/TestApp.h"

using namespace orven;
using namespace orven::dokumenty;
using namespace orven::test;
using namespace orven::wspolne;

namespace {

class Druk : public SkladkiDb {
protected:
    void SetUp() override
    {
        orven::test::ensureApp();
        SkladkiDb::SetUp();
        GenerowanieSkladek(*conn).generuj(parametrySkladek(dekret));
        // The run does not reach a member without a locality: his contribution comes from
        // a second run with a locality lent to him, so the printouts still meet a member
        // without an address.
        execCommitted(*conn, "UPDATE KONTRAH SET ID_KODY = 1 WHERE ID_KONTRAH = 3");
        GenerowanieSkladek(*conn).generuj(parametrySkladek(dekret));
        execCommitted(*conn, "UPDATE KONTRAH SET ID_KODY = NULL WHERE ID_KONTRAH = 3");
        const char* sql[] = {
            "UPDATE SPOLKI SET NAZWA2 = 'w Alfie', ADR_ULICA = 'Polna', ADR_NR_DOMU = '3', ADR_NR_LOKALU = '',"
            " RODO_INFO = 'Administratorem danych jest Spółka.', DRUKUJ_PRZELEW = 0, DRUKUJ_PRZELEW_WEZW = 0,"
            " DOMYSLNY_RAPORT_SKL = 100, TYP_GRUNTU = 0 WHERE ID_SPOLKI = 1",
            "UPDATE KONTRAH SET IMIE2 = 'Maria', ADR_ULICA = 'Leśna', ADR_NR_DOMU = '7', ADR_NR_LOKALU = '2' WHERE ID_KONTRAH = 2",
            "UPDATE DZIALKI SET NR_DZIALKI = '12/3', ID_KODY = 2 WHERE ID_DZIALKI = 103",
            "INSERT INTO RACHUNKI (ID_RACHUNEK, KONTO, BANK, AKTYWNY) VALUES (1, '22 1020 0000 0000 0000 0000 0002', 'Bank B', 1)",
            "INSERT INTO RACHUNKI (ID_RACHUNEK, KONTO, BANK, AKTYWNY) VALUES (2, '11 1020 0000 0000 0000 0000 0001', 'Bank A', 1)",
            "INSERT INTO RACHUNKI (ID_RACHUNEK, KONTO, BANK, AKTYWNY) VALUES (3, '00 0000 0000 0000 0000 0000 0000', 'Stary', 0)",
            "INSERT INTO WYST_SP_RACH (ID_SPOLKI, ID_RACHUNEK) VALUES (1, 1)",
            "INSERT INTO WYST_SP_RACH (ID_SPOLKI, ID_RACHUNEK) VALUES (1, 2)",
            "INSERT INTO WYST_SP_RACH (ID_SPOLKI, ID_RACHUNEK) VALUES (1, 3)",
        };
        for (const char* s : sql)
            execCommitted(*conn, QString::fromUtf8(s));
        skladka = scalarCommitted(*conn, "SELECT ID_DOK FROM DOK WHERE ID_KONTRAH = 2 AND ID_DOK_TYP = 1").toInt();
        tr = std::make_unique<Transaction>(*conn);
        tr->start();
        raporty = std::make_unique<TDM_Raporty>();
    }
    void TearDown() override
    {
        raporty.reset();
        tr.reset();
        SkladkiDb::TearDown();
    }

    void dok(int id, int typ, int kth, int okres, const char* kwota, const char* koszty, const char* open,
             const char* data, const char* platnosc, int boOryg = 0, int rozliczony = 0)
    {
        execCommitted(
            *conn,
            "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, NR_DOK, DATA_DOK, DATA_PLATNOSCI,"
            " TERMIN_PLATNOSCI, KWOTA, KOSZTY_UPOMNIENIA, ODSETKI, KWOTA_DO_ROZL, CZY_KWOTA,"
            " CZY_KOSZTY_UPOMNIENIA, CZY_ODSETKI, ROZLICZONY, BO_ID_ORYG)"
            " VALUES (:ID, :TYP, :OKR, :KTH, 1, :NR, :DATA, :PLAT, 14, :KW, :KU, 0, :OPEN, 1, 1, 0, :ROZ, :BO)",
            Params {{"ID", id},
                    {"TYP", typ},
                    {"OKR", okres},
                    {"KTH", kth},
                    {"NR", QStringLiteral("%1/X").arg(id)},
                    {"DATA", QDate::fromString(data, Qt::ISODate)},
                    {"PLAT", QDate::fromString(platnosc, Qt::ISODate)},
                    {"KW", *Money::parse(kwota)},
                    {"KU", *Money::parse(koszty)},
                    {"OPEN", *Money::parse(open)},
                    {"ROZ", rozliczony},
                    {"BO", boOryg ? Value(boOryg) : Value::null(FieldType::Integer)}});
    }
    void poz(int id, int typ, int ref, int refTyp, const char* kwota, const char* ods)
    {
        execCommitted(
            *conn,
            "INSERT INTO DOK_POZ (ID_DOK, ID_DZIALKI, ID_DOK_TYP_DOK, ID_DOK_TYP_POZ, KWOTA, ODS, ID_OKRES, ID_SPOLKI)"
            " VALUES (:ID, :REF, :TYP, :RT, :KW, :ODS, 10, 1)",
            Params {{"ID", id},
                    {"REF", ref},
                    {"TYP", typ},
                    {"RT", refTyp},
                    {"KW", *Money::parse(kwota)},
                    {"ODS", *Money::parse(ods)}});
    }

    DrukDokumentow druk()
    {
        kontekst.orven = conn.get();
        DrukDokumentow d(kontekst, *raporty, *tr);
        d.wersja = "3.1.0";
        d.uzytkownik = "Anna Kowalska";
        d.podglad = false;
        d.dzis = QDate(2026, 4, 10);
        return d;
    }
    QStringList dump(wydruk::Report* r) { return r->textDump().split('\n', Qt::SkipEmptyParts); }
    // The lines of one page (1-based).
    QStringList strona(wydruk::Report* r, int n)
    {
        QStringList out;
        for (const QStringList& row : r->prepared().pageRows(n - 1))
            out << row.join(" | ");
        return out;
    }

    std::unique_ptr<Transaction> tr;
    std::unique_ptr<TDM_Raporty> raporty;
    Kontekst kontekst;
    int skladka = 0;
};

} // namespace

// Member 2 (Nowak) has one parcel, 12/3 in Beta: 1 ha meliorated at 10 zł and
// 0.5 ha drained at 5 zł, so 12.50. A payment of 5.00 and an opening-balance
// receivable of 20.00 are open: amount due 12.50 + 20.00 - 5.00 = 27.50.
TEST_F(Druk, ContributionWithBalanceTransferFormAndDrainedColumnOnly)
{
    dok(950, 102, 2, kOkres, "5", "0", "5", "2026-02-10", "2026-02-10");
    dok(951, 10, 2, kOkres, "20", "0", "20", "2026-01-01", "2026-01-31");
    dok(952, 1, 2, kOkresZamkniety, "99", "0", "99", "2025-02-01", "2025-03-31"); // another period: not in the balance
    execCommitted(*conn, "UPDATE SPOLKI SET DRUKUJ_PRZELEW = 2, TYP_GRUNTU = 2 WHERE ID_SPOLKI = 1");
    auto d = druk();
    ASSERT_TRUE(d.drukujDokument(skladka));
    const QStringList want = {
        "=== page 1 ===",
        "Spółka wodna | Adresat",
        "Spółka Wodna Alfa | (2) Nowak Anna Maria ",
        "w Alfie | Alfa, ul. Leśna 7/2",
        "Alfa, ul. Polna 3 | 00-001 Alfa",
        "00-001 Alfa",
        "Data wystawienia: 2026-02-01",
        "Wezwanie do zapłaty Składki członkowskiej ",
        "na konserwację urządzeń melioracyjnych za okres 2026",
        "Numer : SKL 1/2026",
        "Lokalizacja | Numer działki | Obszar | Cena jedn. na 1ha za obszar | Wartość składki",
        "zdrenowany | zdrenowany",
        "Beta | 12/3 | 0,5000 | 5,00 | 12,50 zł",
        "0,50 ha  | 12,50 zł",
        "Suma pow.: 1,50 ha ",
        "Kwota dokumentu: 12,50 zł",
        "Należność w kwocie 27,50 zł. należy wpłacić do dnia 2026-03-31 do kasy Spółki, za pośrednictwem Poczty Polskiej lub na rachunek bankowy:",
        "Nazwa banku | Numer rachunku",
        "Bank A | 11 1020 0000 0000 0000 0000 0001",
        "Bank B | 22 1020 0000 0000 0000 0000 0002",
        "Rozrachunki ze Spółką",
        "Należności bieżące: | 12,50 zł ",
        "Wpłaty bieżące: | 5,00 zł ",
        "Należności zaległe: | 20,00 zł ",
        "Nadpłaty w poprzednich okresach: | 0,00 zł ",
        "Do zapłaty: | 27,50 zł  | Anna Kowalska",
        "Termin płatności: | 2026-03-31",
        "Administratorem danych jest Spółka.",
        "Polecenie przelewu / wpłata gotówkowa",
        "Spółka Wodna Alfa w Alfie",
        "Alfa, ul. Polna 3 00-001 Alfa",
        "11 1020 0000 0000 0000 0000 0001",
        "Kwota: 27,50",
        "Należność płatna do: 2026-03-31",
        "(2) Nowak Anna Maria ",
        "Alfa, ul. Leśna 7/2 00-001 Alfa",
        "SKL 1/2026 +należności. Składka członkowska na konserwację urządzeń melioracyjnych za okres 2026",
        "11 1020 0000 0000 0000 0000 0001",
        "ORVEN ver. 3.1.0 - system rozliczeń spółek wodnych | Strona: 1 z 1",
    };
    EXPECT_EQ(dump(raporty->frxReport_Skl), want) << qPrintable(raporty->frxReport_Skl->textDump());
    EXPECT_EQ(raporty->frxReport_Skl->prepared().page(0).paper, QSizeF(210, 297));
}

// The second template: both area columns, no rates or values, the minimum basis.
// An overpaid member sees 0,00 due; meliorated only leaves the drained column too.
TEST_F(Druk, SecondContributionTemplateByTheCompanysSetting)
{
    dok(950, 102, 2, kOkres, "30", "0", "30", "2026-02-10", "2026-02-10");
    execCommitted(*conn,
                  "UPDATE SPOLKI SET DOMYSLNY_RAPORT_SKL = 101, TYP_GRUNTU = 1, DRUKUJ_PRZELEW = 3,"
                  " MIN_KWOTA_SKL_PODSTAWA = 'Uchwała nr 5 [Page#] #SPOLKA_NAZWA#' WHERE ID_SPOLKI = 1");
    auto d = druk();
    ASSERT_TRUE(d.drukujDokument(skladka));
    EXPECT_EQ(raporty->frxReport_Skl->pageCount(), 0);
    const QStringList l = dump(raporty->frxReport_Skl1);
    EXPECT_TRUE(l.contains("zdrenowany | zmeliorowany")) << qPrintable(l.join('\n'));
    EXPECT_TRUE(l.contains("Beta | 12/3 | 0,5000 | 1,0000"));
    EXPECT_TRUE(l.contains("Do zapłaty: | 0,00 zł  | Anna Kowalska"));
    EXPECT_TRUE(l.contains("Wpłaty bieżące: | 30,00 zł "));
    EXPECT_TRUE(l.contains("Uchwała nr 5 [Page#] #SPOLKA_NAZWA#")); // company text printed as written
    EXPECT_TRUE(l.contains("Kwota: ")); // form with empty amounts
    EXPECT_TRUE(l.contains("Składka członkowska: SKL 1/2026"));
}

// A reminder of the contribution: costs 8.80 of its own, the position's interest
// 1.20; the legal texts take each placeholder's first occurrence only, the costs
// unformatted in the first block and formatted in the second.
TEST_F(Druk, ReminderWithLegalTexts)
{
    dok(960, 0, 2, kOkres, "0", "8.80", "8.80", "2026-05-10", "2026-05-24");
    poz(960, 0, skladka, 1, "12.50", "1.20");
    execCommitted(*conn, "UPDATE SPOLKI SET PODSTAWA_PRAWNA_1 = :P1, PODSTAWA_PRAWNA_2 = :P2 WHERE ID_SPOLKI = 1",
                  Params {{"P1",
                           QStringLiteral("Uchwała #SPOLKA_NAZWA#, #SPOLKA_ADRES#, #SPOLKA_KOD_POCZTOWY#, rok "
                                          "#DATA_DOK_ROK#, koszt #KOSZT_UPOMNIENIA#; znów #SPOLKA_NAZWA#")},
                          {"P2", QStringLiteral("Koszt upomnienia: #KOSZT_UPOMNIENIA# zł [Wersja]")}});
    auto d = druk();
    ASSERT_TRUE(d.drukujDokument(960));
    const QStringList l = dump(raporty->frxReport_UpPoz);
    const QString all = l.join(' ');
    EXPECT_TRUE(all.contains("UP 960/X")) << qPrintable(l.join(QLatin1Char(10)));
    EXPECT_TRUE(all.contains("ZA POTWIERDZENIEM ODBIORU"));
    EXPECT_TRUE(l.contains("Upomnienie nr 960/X | Data wystawienia 2026-05-10"));
    EXPECT_TRUE(all.contains(
        "Uchwała Spółka Wodna Alfa, Alfa, ul. Polna 3, 00-001 Alfa, rok 2026, koszt 8,8; znów #SPOLKA_NAZWA#"));
    EXPECT_TRUE(all.contains("Koszt upomnienia: 8,80 zł [Wersja]"));
    EXPECT_TRUE(l.contains("SKL 1/2026 | 2026-03-31 | 2026 | 12,50 zł. | 12,50 zł. | 13,70 zł. | Składka członkowska"));
    EXPECT_TRUE(l.contains("12,50 zł. | 12,50 zł. | 13,70 zł."));
    EXPECT_TRUE(l.contains("Koszty upomnienia | 8,80 zł."));
    EXPECT_TRUE(all.contains("w ciągu 14 dni, licząc od dnia doręczenia"));
    // Current receivables: the contribution 12.50 and the reminder's costs 8.80.
    EXPECT_TRUE(l.contains("Należności bieżące: | 21,30 zł "));
    EXPECT_TRUE(l.contains("Do zapłaty: | 21,30 zł "));
    EXPECT_TRUE(l.contains("Kwota dokumentu: | 12,50 zł "));
    EXPECT_TRUE(all.contains("podpis i pieczątka z podaniem imienia, nazwiska i stanowiska służbowego"));

    // Without legal texts the blocks are empty.
    execCommitted(*conn, "UPDATE SPOLKI SET PODSTAWA_PRAWNA_1 = NULL, PODSTAWA_PRAWNA_2 = '' WHERE ID_SPOLKI = 1");
    ASSERT_TRUE(d.drukujDokument(960));
    EXPECT_FALSE(raporty->frxReport_UpPoz->textDump().contains("Uchwała"));
    EXPECT_FALSE(raporty->frxReport_UpPoz->textDump().contains("Koszt upomnienia:"));
}

// A demand letter over three documents: one carried over from an opening balance
// (shows its source contribution of 2025), one whose period has no rates (still
// printed), and the current contribution. The member overpaid: the sentence shows
// the negative balance while "Do zapłaty:" is 0,00.
TEST_F(Druk, DemandLetterWithCarriedOverSourceAndOpenItems)
{
    execCommitted(
        *conn,
        "INSERT INTO DOK_OKRES (ID_OKRES, NAZWA, DATA_OD, DATA_DO) VALUES (12, '2024', '2024-01-01', '2024-12-31')");
    dok(970, 3, 2, kOkres, "0", "0", "0", "2026-06-01", "2026-06-15");
    dok(971, 1, 2, kOkresZamkniety, "40", "0", "40", "2025-02-01", "2025-03-31");
    poz(971, 1, 103, -1, "40", "0");
    dok(972, 10, 2, kOkres, "40", "0", "40", "2026-01-01", "2026-01-31", 971);
    dok(973, 1, 2, 12, "7", "0", "7", "2024-02-01", "2024-03-31");
    dok(974, 102, 2, kOkres, "100", "0", "100", "2026-02-15", "2026-02-15");
    poz(970, 3, 972, 10, "40", "0");
    poz(970, 3, 973, 1, "7", "0");
    poz(970, 3, skladka, 1, "12.50", "0");
    execCommitted(*conn, "UPDATE SPOLKI SET DRUKUJ_PRZELEW_WEZW = 1 WHERE ID_SPOLKI = 1");
    auto d = druk();
    ASSERT_TRUE(d.drukujDokument(970));
    const QStringList l = dump(raporty->frxReport_Wez);
    const QString all = l.join(' ');
    EXPECT_TRUE(l.contains("WEZWANIE")) << qPrintable(l.join('\n'));
    EXPECT_TRUE(l.contains("Numer wezwania: 970/X"));
    // Ordered by period name; the 2024 source has no rates row and is still printed.
    const int i2024 = l.indexOf("Składka członkowska | 2024 | 0,00 zł | 0,00 zł | 7,00 zł | 7,00 zł");
    // 0.5 ha drained at 5 zł = 2.50, to whole złoty half to even: 2; 1 ha at 10 zł = 10.
    const int i2025 = l.indexOf(
        "Składka członkowska | 2025 | 0,50 | 1,00 | 5,00 zł | 10,00 zł | 2,00 zł | 10,00 zł | 40,00 zł | 40,00 zł");
    const int i2026 = l.indexOf(
        "Składka członkowska | 2026 | 0,50 | 1,00 | 5,00 zł | 10,00 zł | 2,00 zł | 10,00 zł | 12,50 zł | 12,50 zł");
    EXPECT_TRUE(i2024 > 0 && i2024 < i2025 && i2025 < i2026);
    EXPECT_TRUE(l.contains("Razem: | 59,50 zł | 59,50 zł"));
    // 12.50 current + 40.00 carried over - 100.00 paid.
    EXPECT_TRUE(all.contains("Należność w kwocie -47,50 zł. należy wpłacić do dnia 2026-06-15"));
    EXPECT_TRUE(l.contains("Do zapłaty: | 0,00 zł "));
    EXPECT_TRUE(l.contains("Kwota dokumentu: | 59,50 zł "));
    EXPECT_TRUE(l.contains("Anna Kowalska"));
    // Open items: days overdue to 2026-04-10; the carried-over one shows its source.
    EXPECT_TRUE(l.contains("2024-02-01 | 2024-03-31 | SKL 973/X | 7,00 zł  | 739"));
    EXPECT_TRUE(l.contains("2025-02-01 | 2025-03-31 | SKL 971/X | 40,00 zł  | 374"));
    EXPECT_TRUE(l.contains("2025-02-01 | 2026-01-31 | SKL 971/X | 40,00 zł  | 68"));
    EXPECT_TRUE(l.contains("2026-02-01 | 2026-03-31 | SKL 1/2026 | 12,50 zł  | 9"));
    EXPECT_TRUE(l.contains("2026-02-15 | 2026-02-15 | KP 974/X | 100,00 zł "));
    EXPECT_TRUE(l.contains("Razem: | 99,50 zł  | 100,00 zł "));
    // The transfer form (DRUKUJ_PRZELEW_WEZW = 1) with the amount due.
    EXPECT_TRUE(l.contains("Kwota: 0,00"));
    EXPECT_EQ(l.count("11 1020 0000 0000 0000 0000 0001"), 2); // the lower account, twice on the form
}

TEST_F(Druk, WriteOffWithoutFormOrLegalTexts)
{
    dok(980, 4, 2, kOkres, "5", "0", "0", "2026-07-01", "2026-07-01");
    poz(980, 4, skladka, 1, "5", "0");
    execCommitted(*conn,
                  "UPDATE SPOLKI SET PODSTAWA_PRAWNA_1 = 'Uchwała', DRUKUJ_PRZELEW = 1, DRUKUJ_PRZELEW_WEZW = 1"
                  " WHERE ID_SPOLKI = 1");
    auto d = druk();
    ASSERT_TRUE(d.drukujDokument(980));
    const QStringList l = dump(raporty->frxReport_Um);
    EXPECT_TRUE(l.contains("Umorzenie")) << qPrintable(l.join('\n'));
    EXPECT_TRUE(l.contains("Numer: 980/X"));
    EXPECT_TRUE(l.contains("Składka członkowska | 2026 | 12,50 zł | 12,50 zł | 5,00 zł | SKL 1/2026"));
    EXPECT_TRUE(l.contains("Pozostała należność: | 12,50 zł "));
    EXPECT_TRUE(l.contains("Kwota dokumentu: | 5,00 zł "));
    EXPECT_FALSE(l.join(' ').contains("Uchwała"));
    EXPECT_FALSE(l.join(' ').contains("Polecenie przelewu"));
}

namespace {
// Records each preview's title and page count.
struct Podglady {
    ui::ScriptedModal modal;
    QStringList log;
    void czekaj(int n)
    {
        for (int i = 0; i < n; ++i)
            modal.push([this](QDialog* d) {
                auto* pv = qobject_cast<wydruk::ReportPreview*>(d);
                log << (pv ? d->windowTitle() : QStringLiteral("?"));
                return int(QDialog::Accepted);
            });
    }
};
} // namespace

// The listed documents in order: contributions, reminders and demand letters are
// prepared one after the other, appended per kind, then shown kind by kind; an
// interest document and a write-off are skipped.
TEST_F(Druk, SerialPrintInOrderAndStoppedByTheStopKey)
{
    dok(960, 0, 2, kOkres, "0", "8.80", "8.80", "2026-05-10", "2026-05-24");
    poz(960, 0, skladka, 1, "12.50", "1.20");
    dok(970, 3, 2, kOkres, "0", "0", "0", "2026-06-01", "2026-06-15");
    poz(970, 3, skladka, 1, "12.50", "0");
    dok(980, 4, 2, kOkres, "5", "0", "0", "2026-07-01", "2026-07-01");
    poz(980, 4, skladka, 1, "5", "0");
    dok(990, 2, 2, kOkres, "0", "0", "0", "2026-07-01", "2026-07-01");
    const int s1 = scalarCommitted(*conn, "SELECT ID_DOK FROM DOK WHERE ID_KONTRAH = 1 AND ID_DOK_TYP = 1").toInt();
    const int s3 = scalarCommitted(*conn, "SELECT ID_DOK FROM DOK WHERE ID_KONTRAH = 3 AND ID_DOK_TYP = 1").toInt();

    auto d = druk();
    d.podglad = true;
    int postep = 0;
    d.postep = [&](int n) { postep = n; };
    {
        Podglady p;
        p.czekaj(3);
        const WynikSerii w = d.drukujDokumenty(QVector<int> {970, s1, 990, 960, skladka, 980, s3});
        EXPECT_EQ(w.przejrzane, 7);
        EXPECT_FALSE(w.przerwane);
        EXPECT_EQ(postep, 7);
        EXPECT_EQ(p.log, (QStringList {"Składka", "Upomnienie", "Wezwanie do zapłaty"}));
        const QString skl = raporty->frxReport_Skl->textDump();
        EXPECT_EQ(raporty->frxReport_Skl->pageCount(), 3);
        EXPECT_TRUE(skl.indexOf("Kowalski Jan") < skl.indexOf("Nowak Anna")
                    && skl.indexOf("Nowak Anna") < skl.indexOf("Bezdomny Piotr"));
        EXPECT_EQ(raporty->frxReport_UpPoz->pageCount(), 1);
        EXPECT_EQ(raporty->frxReport_Um->pageCount(), 0);
    }
    {
        // Enter held once two documents are done: the pages so far are shown.
        Podglady p;
        p.czekaj(2);
        int pytania = 0;
        d.przerwij = [&] { return ++pytania > 2; };
        const WynikSerii w = d.drukujDokumenty(QVector<int> {s1, 960, skladka, 970});
        EXPECT_TRUE(w.przerwane);
        EXPECT_EQ(w.przejrzane, 2);
        EXPECT_EQ(p.log, (QStringList {"Składka", "Upomnienie"}));
        EXPECT_EQ(raporty->frxReport_Skl->pageCount(), 1); // the earlier run's pages are gone
    }
    {
        // One document after another: each preview starts from empty pages.
        Podglady p;
        p.czekaj(2);
        EXPECT_TRUE(d.drukujDokument(s1));
        EXPECT_TRUE(d.drukujDokument(skladka));
        EXPECT_EQ(raporty->frxReport_Skl->pageCount(), 1);
        EXPECT_TRUE(raporty->frxReport_Skl->textDump().contains("Nowak Anna"));
        EXPECT_FALSE(raporty->frxReport_Skl->textDump().contains("Kowalski Jan"));
        EXPECT_EQ(p.log.size(), 2);
    }
    // Kinds without a template and missing documents print nothing.
    EXPECT_FALSE(d.drukujDokument(990));
    EXPECT_FALSE(d.drukujDokument(123456));
}

// Envelopes group consecutive rows of the same member (name and number),
// acknowledgements consecutive rows of the same name.
TEST_F(Druk, EnvelopesAndAcknowledgementsGroupedByMember)
{
    execCommitted(*conn,
                  "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, IMIE, ID_KODY, ADR_NR_DOMU, KOR_ADR, KOR_ID_KODY,"
                  " KOR_ADR_ULICA, KOR_ADR_NR_DOMU) VALUES (8, 'Nowak', 'Anna', 1, '9', 1, 2, 'Krótka', '4')");
    dok(960, 0, 2, kOkres, "0", "8.80", "8.80", "2026-05-10", "2026-05-24");
    dok(985, 1, 8, kOkres, "3", "0", "3", "2026-02-01", "2026-03-31");
    Dataset lista;
    lista.setSession(tr.get());
    lista.setSql(SqlListyDokumentow());
    lista.params()
        = ParametryListyDokumentow(kSpolka, kOkres, QDate(2026, 1, 1), QDate(2026, 12, 31), FiltrRejestru {});
    lista.open();
    lista.setIndexFieldNames("NAZWISKO_IMIE:A;ID_KONTRAH:A;ID_DOK:A");
    ASSERT_EQ(lista.rowCount(), 6); // Bezdomny, Kowalski, Nowak (2) twice, Nowak (8), Zieliński

    auto d = druk();
    d.drukujKoperty(lista, kSpolka);
    wydruk::Report* k = raporty->frxRep_koperty;
    ASSERT_EQ(k->pageCount(), 5) << qPrintable(k->textDump());
    EXPECT_EQ(k->prepared().page(0).paper, QSizeF(148, 105));
    EXPECT_EQ(strona(k, 3),
              (QStringList {"Spółka Wodna Alfa", "w Alfie", "ul. Polna 3 ", "00-001 Alfa", "Nowak Anna",
                            "Alfa, ul. Leśna 7/2", "00-001 Alfa"}));
    // Member 8 writes to a correspondence address.
    EXPECT_TRUE(strona(k, 4).contains("Beta, ul. Krótka 4"));
    // The member without a locality gets an envelope with empty places.
    EXPECT_EQ(strona(k, 1).mid(4, 1), QStringList {"Bezdomny Piotr"});

    d.drukujPotwierdzeniaOdbioru(lista);
    wydruk::Report* a = raporty->frxRep_PotwOdb;
    EXPECT_EQ(a->pageCount(), 4); // the two Anna Nowaks next to each other share one
    EXPECT_EQ(a->prepared().page(0).paper, QSizeF(160, 100));
    EXPECT_EQ(strona(a, 3),
              (QStringList {"Potwierdzenie odbioru", "Nowak Anna", "Alfa, ul. Leśna 7/2", "00-001 Alfa"}));
}

// A company without an account and a member without an address still print, with
// empty places.
TEST_F(Druk, MissingAccountAndAddressLeaveEmptyPlaces)
{
    execCommitted(*conn, "DELETE FROM WYST_SP_RACH");
    execCommitted(*conn, "UPDATE SPOLKI SET DRUKUJ_PRZELEW = 1 WHERE ID_SPOLKI = 1");
    const int s3 = scalarCommitted(*conn, "SELECT ID_DOK FROM DOK WHERE ID_KONTRAH = 3 AND ID_DOK_TYP = 1").toInt();
    auto d = druk();
    ASSERT_TRUE(d.drukujDokument(s3));
    const QStringList l = dump(raporty->frxReport_Skl);
    EXPECT_TRUE(l.contains("Nazwa banku | Numer rachunku")) << qPrintable(l.join(QLatin1Char(10)));
    EXPECT_TRUE(l.contains("Do zapłaty: | 10,00 zł  | Anna Kowalska"));
    EXPECT_TRUE(l.contains("Kwota: 10,00"));
    EXPECT_TRUE(l.contains("(3) Bezdomny Piotr "));
}

// A company that prints contributions through analyses: with no definition the
// error names the company, with one it is taken without asking, with several the
// picker offers them by description; closing the picker prints nothing. The
// analysis run itself is the engine's (the analyses' service).
TEST_F(Druk, PrintDefinitionPickerWithNoneOneAndSeveral)
{
    execCommitted(*conn, "UPDATE SPOLKI SET CZY_RPT_ZRODLO_SKL = 1 WHERE ID_SPOLKI = 1");
    QStringList uruchomione;
    auto& przezAnalize = okna::rejestrOkien().uslugi().drukujPrzezAnalize;
    przezAnalize = [&](QWidget*, Kontekst&, Transaction&, int idDok, int idAn, int idAnRaport, bool bezPodgladu) {
        uruchomione << QStringLiteral("%1:%2/%3%4")
                           .arg(idDok)
                           .arg(idAn)
                           .arg(idAnRaport)
                           .arg(bezPodgladu ? " bez podglądu" : "");
    };
    auto d = druk();
    ui::ScriptedMessages msg;
    ui::ScriptedModal modal;

    ASSERT_TRUE(d.drukujDokument(skladka));
    EXPECT_EQ(msg.last(),
              "Konfiguracja wydruków dokumentów dla spółki: \"Spółka Wodna Alfa\"\nBrak definicji wydruków UDX.");
    EXPECT_TRUE(uruchomione.isEmpty());
    EXPECT_EQ(raporty->frxReport_Skl->pageCount(), 0);

    const char* def
        = "INSERT INTO RPT_UDX (ID_RPT_ZRODLO, ID_SPOLKI, ID_AN, ID_AN_RAPORT, OPIS) VALUES (:Z, :S, :A, :R, :O)";
    execCommitted(*conn, def, Params {{"Z", 1}, {"S", 1}, {"A", 901}, {"R", 9011}, {"O", "Składka B"}});
    execCommitted(*conn, def,
                  Params {{"Z", 2}, {"S", 1}, {"A", 902}, {"R", 9021}, {"O", "Wezwanie"}}); // another source
    execCommitted(*conn, def, Params {{"Z", 1}, {"S", 2}, {"A", 903}, {"R", 9031}, {"O", "Inna spółka"}});
    msg.clear();
    ASSERT_TRUE(d.drukujDokument(skladka));
    EXPECT_TRUE(msg.entries.isEmpty());
    EXPECT_TRUE(modal.shown.isEmpty());
    EXPECT_EQ(uruchomione, QStringList {QStringLiteral("%1:901/9011").arg(skladka)});

    execCommitted(*conn, def, Params {{"Z", 1}, {"S", 1}, {"A", 904}, {"R", 9041}, {"O", "Składka A"}});
    QStringList opisy;
    modal.push([&](QDialog* dlg) {
        auto* p = qobject_cast<Tform_wydruk_dok_udx*>(dlg);
        EXPECT_TRUE(p && p->windowTitle() == "Wydruk dokumentu");
        for (int i = 0; p && i < p->q_an->rowCount(); ++i)
            opisy << p->q_an->valueAt(i, 0).toString();
        p->q_an->moveTo(1);
        p->BitBtn1->click();
        return dlg->result();
    });
    modal.push([](QDialog* dlg) {
        dlg->reject();
        return dlg->result();
    }); // closed without a choice
    uruchomione.clear();
    const int s1 = scalarCommitted(*conn, "SELECT ID_DOK FROM DOK WHERE ID_KONTRAH = 1 AND ID_DOK_TYP = 1").toInt();
    d.przerwij = [] { return false; };
    d.drukujDokumenty(QVector<int> {skladka, s1});
    EXPECT_EQ(opisy, (QStringList {"Składka A", "Składka B"}));
    EXPECT_EQ(uruchomione, QStringList {QStringLiteral("%1:901/9011 bez podglądu").arg(skladka)});
    EXPECT_EQ(raporty->frxReport_Skl->pageCount(), 0);
    przezAnalize = {};
}
