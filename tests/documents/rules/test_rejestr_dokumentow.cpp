// The document register's rules on a real database: the list's query builder as a
// table, its display columns, the delete results with their messages (a confirmed
// deletion committed at once), and unpinning a reminder, also on a database whose
// procedure predates the mend.
#include "tests/documents/SkladkiFixture.h"
#include "schema/SchemaUpgrade.h"
#include "documents/rules/RejestrDokumentow.h"
#include <QSet>
#include <functional>

using namespace orven;
using namespace orven::dokumenty;
using namespace orven::test;
using namespace orven::schemat;

namespace {

// Fixture built on the SkladkiDb database. It adds two communes and two places. Member 5 moves to
// place 3 in commune 2, member 6 to place 4, which has no commune, and member 2 gets a
// correspondence address. It then inserts the fixed set of documents whose ids the list cases
// below expect.
class Rejestr : public SkladkiDb {
protected:
    void SetUp() override
    {
        // The base setup runs first so that conn and the base member rows exist before the UPDATEs
        // below touch members 2, 5 and 6.
        SkladkiDb::SetUp();
        // Place 4 is given a NULL ID_GMINA on purpose: it is what keeps member 6 out of the
        // "outside the managed commune" case.
        const char* sql[] = {
            "INSERT INTO REJ_GMIN (ID_GMINA, GMINA) VALUES (1, 'Alfa')",
            "INSERT INTO REJ_GMIN (ID_GMINA, GMINA) VALUES (2, 'Gamma')",
            "INSERT INTO REJ_MIEJSCOWOSCI (ID_KODY, KOD_POCZTOWY, POCZTA, MIEJSCOWOSC, ID_GMINA) VALUES (3, '00-003', 'Gamma', 'Gamma', 2)",
            "INSERT INTO REJ_MIEJSCOWOSCI (ID_KODY, KOD_POCZTOWY, POCZTA, MIEJSCOWOSC, ID_GMINA) VALUES (4, '00-004', 'Delta', 'Delta', NULL)",
            "UPDATE KONTRAH SET ID_KODY = 3, ADR_ULICA = 'Polna', ADR_NR_LOKALU = '4' WHERE ID_KONTRAH = 5",
            "UPDATE KONTRAH SET ID_KODY = 4 WHERE ID_KONTRAH = 6",
            "UPDATE KONTRAH SET KOR_ADR = 1, KOR_ID_KODY = 3, KOR_ADR_ULICA = 'Leśna', KOR_ADR_NR_DOMU = '7' WHERE ID_KONTRAH = 2",
        };
        // Each statement is committed on its own, so the data is visible to every transaction the
        // tests open later.
        for (const char* s : sql)
            execCommitted(*conn, QString::fromUtf8(s));
        // id, kind, member, state, period, date
        dok(1, 1, 1, 0);
        // State 1 makes the document partly settled, with 4 of its 10 left open. Documents 2 and
        // 13 are the only ones in state 1, which is why "partly settled only" expects exactly {2,
        // 13}.
        dok(2, 1, 2, 1);
        dok(3, 1, 5, 2);
        dok(4, 0, 6, 0);
        // Interest document: ODS_ID_DOK_ORYG points at document 1, which gives row 5 the DOTYCZY
        // value "SKL 1/2026" in DisplayColumns.
        dok(5, 2, 1, 0, 10, "2026-03-01", "ODS_ID_DOK_ORYG", 1);
        dok(6, 3, 2, 0);
        dok(7, 4, 5, 2);
        // BO_ID_ORYG points at document 12, of kind 12, so row 10 shows "BZ_N 12/2026" as the
        // document it was carried over from.
        dok(10, 10, 1, 0, 10, "2026-01-01", "BO_ID_ORYG", 12);
        dok(11, 11, 2, 2);
        dok(12, 12, 5, 0);
        dok(13, 13, 6, 1);
        dok(20, 1, 1, 0, 11, "2025-02-01"); // other period
        // Kind 100 is ticked by no kind box, so document 21 is absent even when every box is
        // ticked.
        dok(21, 100, 1, 0); // bank document
        // Same period as the others but dated after kDataDo, so only the date range excludes it.
        dok(22, 1, 1, 0, 10, "2027-01-01"); // outside the period's dates
    }
    // Inserts one DOK row for company 1 with amount 10 and number "<id>/2026". The open amount
    // follows the state: 0 gives 10, 1 gives 4, and 2 gives an empty Money. When powiazanie is
    // null, the column written is BO and it gets 0. For example, dok(2, 1, 2, 1) writes ROZLICZONY
    // 1 and KWOTA_DO_ROZL 4.
    void dok(int id, int typ, int kth, int stan, int okres = 10, const char* data = "2026-02-01",
             const char* powiazanie = nullptr, int zKim = 0)
    {
        execCommitted(
            *conn,
            QStringLiteral(
                "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_KONTRAH, ID_SPOLKI, ID_OKRES, DATA_DOK, NR_DOK, ROZLICZONY, KWOTA, "
                "KWOTA_DO_ROZL, CZY_KWOTA, CZY_ODSETKI, CZY_KOSZTY_UPOMNIENIA, %1) VALUES (:ID, :T, :K, 1, :O, :D, :NR, :S, 10, "
                ":OTW, 1, 0, 0, :Z)")
                .arg(QLatin1String(powiazanie ? powiazanie : "BO")),
            Params {{"ID", id},
                    {"T", typ},
                    {"K", kth},
                    {"O", okres},
                    {"D", QDate::fromString(QString::fromLatin1(data), Qt::ISODate)},
                    {"NR", QStringLiteral("%1/2026").arg(id)},
                    {"S", stan},
                    {"OTW",
                     stan == 0       ? Money::fromInt(10)
                         : stan == 1 ? Money::fromInt(4)
                                     : Money()},
                    {"Z", powiazanie ? zKim : 0}});
    }
    // Runs the register's own SQL in a new transaction, bound to the fixture's company and period,
    // the date range and the filter. The default range is kDataOd to kDataDo.
    ResultSet lista(const FiltrRejestru& f, QDate od = kDataOd, QDate do_ = kDataDo)
    {
        Transaction tr(*conn);
        tr.start();
        Query q(tr, SqlListyDokumentow());
        q.bind(ParametryListyDokumentow(kSpolka, kOkres, od, do_, f));
        return q.fetchAll();
    }
    // Column 0 is the document id. Collecting it into a set makes the comparison ignore the order
    // in which the query returns rows.
    QSet<int> idListy(const FiltrRejestru& f, QDate od = kDataOd, QDate do_ = kDataDo)
    {
        QSet<int> r;
        for (const Row& row : lista(f, od, do_).rows)
            r.insert(row.value(0).toInt());
        return r;
    }
};

// One row of the filter table: the text printed on failure, the change applied to a default
// filter, and the ids it must yield.
struct Filtr {
    const char* opis;
    std::function<void(FiltrRejestru&)> ustaw;
    QSet<int> oczekiwane;
};

// Returns a default filter with all nine kind boxes cleared, so a case can tick just the kinds it
// tests. The state and member settings keep their defaults.
FiltrRejestru bezTypow()
{
    FiltrRejestru f;
    f.typSkl = f.typOds = f.typWezw = f.typUp = f.typUm = f.typBoN = f.typBoS = f.typBzN = f.typBzS = false;
    return f;
}

TEST_F(Rejestr, QueryBuilderFromTheBoxes)
{
    // A default FiltrRejestru behaves as "everything ticked". That yields the eleven documents of
    // period 10 and leaves out 20 (other period), 21 (kind 100) and 22 (dated outside the range).
    const QVector<Filtr> przypadki = {
        {"everything ticked: groups 1 and 2 of the period, not cash/bank, not outside the dates",
         [](FiltrRejestru&) {},
         {1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13}},
        {"no state box: nothing", [](FiltrRejestru& f) { f.nierozliczone = f.czesciowo = f.rozliczone = false; }, {}},
        {"no kind box: nothing", [](FiltrRejestru& f) { f = bezTypow(); }, {}},
        {"partly settled only", [](FiltrRejestru& f) { f.nierozliczone = f.rozliczone = false; }, {2, 13}},
        {"open and settled", [](FiltrRejestru& f) { f.czesciowo = false; }, {1, 3, 4, 5, 6, 7, 10, 11, 12}},
        {"contributions only",
         [](FiltrRejestru& f) {
             f = bezTypow();
             f.typSkl = true;
         },
         {1, 2, 3}},
        {"reminders and write-offs",
         [](FiltrRejestru& f) {
             f = bezTypow();
             f.typUp = f.typUm = true;
         },
         {4, 7}},
        {"interest and demand letters",
         [](FiltrRejestru& f) {
             f = bezTypow();
             f.typOds = f.typWezw = true;
         },
         {5, 6}},
        {"opening and closing balances",
         [](FiltrRejestru& f) {
             f = bezTypow();
             f.typBoN = f.typBoS = f.typBzN = f.typBzS = true;
         },
         {10, 11, 12, 13}},
        {"one member",
         [](FiltrRejestru& f) {
             // wszyscyKth must be cleared as well; with it set, idKontrah is ignored, as the next
             // case shows. Member 1 owns documents 1, 5 and 10.
             f.wszyscyKth = false;
             f.idKontrah = 1;
         },
         {1, 5, 10}},
        {"member id ignored while all are shown",
         [](FiltrRejestru& f) { f.idKontrah = 1; },
         {1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13}},
        {"outside the managed commune: member 5 only (member 6 has no commune)",
         [](FiltrRejestru& f) { f.spoza = true; },
         {3, 7, 12}},
        {"contributions of one member, open only",
         [](FiltrRejestru& f) {
             f = bezTypow();
             f.typSkl = true;
             f.czesciowo = f.rozliczone = false;
             f.wszyscyKth = false;
             f.idKontrah = 1;
         },
         {1}},
    };
    // Each case starts from a fresh default filter, so one case's changes never carry over into
    // the next.
    for (const Filtr& p : przypadki) {
        FiltrRejestru f;
        p.ustaw(f);
        EXPECT_EQ(idListy(f), p.oczekiwane) << p.opis;
    }
    // The date range of the pickers.
    EXPECT_EQ(idListy(FiltrRejestru {}, QDate(2026, 2, 15), QDate(2026, 12, 31)), QSet<int>({5}));
}

// Checks the list's computed text columns, each looked up by name, against the addresses and links
// set up in SetUp.
TEST_F(Rejestr, DisplayColumns)
{
    const ResultSet r = lista(FiltrRejestru {});
    // Finds the row of a document id and returns a default Row when the id is not in the list.
    auto wiersz = [&](int id) {
        for (const Row& row : r.rows)
            if (row.value(0).toInt() == id)
                return row;
        return Row();
    };
    // Looks columns up by name through fieldIndex, so the checks do not depend on the column order
    // of the SQL.
    auto pole = [&](int id, const char* nazwa) {
        return wiersz(id).value(r.fieldIndex(QString::fromLatin1(nazwa))).toString();
    };
    EXPECT_EQ(pole(1, "NR_PELNY"), QStringLiteral("SKL 1/2026"));
    // ROZ is empty for state 0, "Częściowo" for state 1 and "Tak" for state 2.
    EXPECT_EQ(pole(1, "ROZ"), QString());
    EXPECT_EQ(pole(2, "ROZ"), QStringLiteral("Częściowo"));
    EXPECT_EQ(pole(3, "ROZ"), QStringLiteral("Tak"));
    EXPECT_EQ(pole(5, "DOTYCZY"), QStringLiteral("SKL 1/2026")); // interest: the document it concerns
    EXPECT_EQ(pole(10, "DOTYCZY"), QStringLiteral("BZ_N 12/2026")); // others: the one carried over
    EXPECT_EQ(pole(1, "DOTYCZY"), QString());
    EXPECT_EQ(pole(1, "NAZWISKO_IMIE"), QStringLiteral("Kowalski Jan"));
    // NAZWISKO_IMIE_ID is the name with the member id appended: "Kowalski Jan" followed by 1.
    EXPECT_EQ(pole(1, "NAZWISKO_IMIE_ID"), QStringLiteral("Kowalski Jan1"));
    EXPECT_EQ(pole(1, "ADRES"), QStringLiteral("Beta 1"));
    // Member 5 now lives at place 3 with street Polna and flat 4. The house number 1 is not set in
    // SetUp, so it comes from the base fixture's data.
    EXPECT_EQ(pole(3, "ADRES"), QStringLiteral("Gamma, ul. Polna 1/4"));
    EXPECT_EQ(pole(3, "GMINA_ZARZ"), QStringLiteral("Gamma"));
    EXPECT_EQ(pole(3, "S_POCZTA"), QStringLiteral("00-003 Gamma"));
    // Member 2 has KOR_ADR = 1, so the correspondence columns are built from the KOR_ fields.
    // Member 1 has none, and its KOR_ADRES repeats the main address.
    EXPECT_EQ(pole(2, "KOR_ADRES"), QStringLiteral("Gamma, ul. Leśna 7"));
    EXPECT_EQ(pole(2, "KOR_S_POCZTA"), QStringLiteral("00-003 Gamma"));
    EXPECT_EQ(pole(1, "KOR_ADRES"), QStringLiteral("Beta 1"));
    EXPECT_EQ(pole(1, "DSATA_DOK"), QStringLiteral("2026-02-01"));
}

// Deletes documents in several states and checks each result code, the message built from it, and
// that a deletion is committed by itself.
TEST_F(Rejestr, DeleteResultsAndMessages)
{
    execCommitted(
        *conn,
        "INSERT INTO DOK_POZ (ID_DOK, ID_DZIALKI, ID_DOK_TYP_DOK, ID_DOK_TYP_POZ, KWOTA) VALUES (6, 1, 3, 1, 10)");
    // Reopens period 11 so that document 20, which lies in it, can be deleted with result 0
    // further down.
    execCommitted(*conn, "UPDATE SPOLKI_OKR SET ZAMKNIETY = 0 WHERE ID_OKRES = 11");
    struct Przypadek {
        int id;
        int wynik;
        const char* komunikat;
    };
    // Result codes: 0 deleted, 1 used elsewhere, 2 partly settled, 4 settled. Code 3, a closed
    // period, is checked on its own below.
    const Przypadek przypadki[] = {
        {1, 1, "Dokument SKL 1/2026 został użyty w innych dokumentach.\n\nUsuwanie zablokowane."},
        {2, 2, "Dokument SKL 2/2026 jest częściowo rozliczany.\n\nUsuwanie zablokowane."},
        {3, 4, "Dokument SKL 3/2026 jest rozliczany.\n\nUsuwanie zablokowane."},
        {4, 0, ""},
    };
    for (const Przypadek& p : przypadki) {
        const int wynik = UsunDokument(*conn, p.id);
        EXPECT_EQ(wynik, p.wynik) << p.id;
        // Result 0 must give an empty message.
        EXPECT_EQ(KomunikatUsuniecia(wynik, QStringLiteral("SKL %1/2026").arg(p.id)), QString::fromUtf8(p.komunikat));
    }
    // Code 3 gives the closed-period message, which does not contain the document number passed
    // in.
    EXPECT_EQ(KomunikatUsuniecia(3, QStringLiteral("X")),
              QStringLiteral("Okres jest zamknięty.\n\nUsuwanie zablokowane."));
    EXPECT_EQ(PytanieUsuniecia(QStringLiteral("SKL 4/2026")), QStringLiteral("Czy usunąć dokument SKL 4/2026?"));

    // The deletion is committed at once: a rollback of the register's work does not
    // bring the document back.
    Transaction rejestr(*conn);
    // The register's own transaction is open while UsunDokument runs on the same connection.
    rejestr.start();
    EXPECT_EQ(UsunDokument(*conn, 20), 0);
    // Document 20 must stay deleted after this rollback, because the deletion does not depend on
    // the register's transaction.
    rejestr.rollback();
    EXPECT_EQ(scalarCommitted(*conn, "SELECT COUNT(*) FROM DOK WHERE ID_DOK IN (4, 20)").toInt(), 0);
    // The three refused documents are all still in place.
    EXPECT_EQ(scalarCommitted(*conn, "SELECT COUNT(*) FROM DOK WHERE ID_DOK IN (1, 2, 3)").toInt(), 3);

    execCommitted(*conn, "UPDATE SPOLKI_OKR SET ZAMKNIETY = 1 WHERE ID_OKRES = 10");
    // Closing period 10 turns the refusal for document 12, which is open and linked to nothing,
    // into code 3.
    EXPECT_EQ(UsunDokument(*conn, 12), 3);
}

// A reminder's value is its costs; settled by a payment of its costs, fully
// unpinned it is open again, and can then be deleted.
void przypomnienie(Connection& c)
{
    // Reminder 30 counts only its reminder costs of 8.80 (CZY_KOSZTY_UPOMNIENIA = 1), although
    // KWOTA holds 250. It is fully settled: nothing open and state 2.
    execCommitted(
        c,
        "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_KONTRAH, ID_SPOLKI, ID_OKRES, DATA_DOK, NR_DOK, KWOTA, "
        "KOSZTY_UPOMNIENIA, ODSETKI, KWOTA_DO_ROZL, ROZLICZONY, CZY_KWOTA, CZY_ODSETKI, CZY_KOSZTY_UPOMNIENIA) "
        "VALUES (30, 0, 1, 1, 10, '2026-05-01', '1/2026', 250, 8.80, 0, 0, 2, 0, 0, 1)");
    // Document 31 of kind 102 is the 8.80 payment, also fully settled.
    execCommitted(c,
                  "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_KONTRAH, ID_SPOLKI, ID_OKRES, DATA_DOK, NR_DOK, KWOTA, "
                  "KWOTA_DO_ROZL, ROZLICZONY, CZY_KWOTA, CZY_ODSETKI, CZY_KOSZTY_UPOMNIENIA) "
                  "VALUES (31, 102, 1, 1, 10, '2026-05-02', '1/K/2026', 8.80, 0, 2, 1, 0, 0)");
    // Links receivable 30 with payment 31 for the whole 8.80.
    execCommitted(c, "INSERT INTO ROZRACHUNKI (ID_ROZRACHUNEK, ID_NAL, ID_SPLATA, KWOTA) VALUES (1, 30, 31, 8.80)");
}

TEST_F(Rejestr, UnpinningAReminderOpensItAgain)
{
    przypomnienie(*conn);
    // Unpinning adds the linked 8.80 back to both documents and removes the link, so each ends
    // with 8.80 open and state 0.
    execCommitted(*conn, "EXECUTE PROCEDURE DOK_ROZEPNIJ_SPLATY 30");
    const ResultSet r
        = rowsCommitted(*conn, "SELECT ID_DOK, KWOTA_DO_ROZL, ROZLICZONY FROM DOK WHERE ID_DOK IN (30, 31) ORDER BY 1");
    EXPECT_EQ(r.rows[0].value(1).toMoney().toString(2), QStringLiteral("8.80"));
    EXPECT_EQ(r.rows[0].value(2).toInt(), 0);
    EXPECT_EQ(r.rows[1].value(1).toMoney().toString(2), QStringLiteral("8.80"));
    EXPECT_EQ(r.rows[1].value(2).toInt(), 0);
    // Once open and unlinked, the reminder can be deleted (result 0).
    EXPECT_EQ(UsunDokument(*conn, 30), 0);
}

TEST_F(Rejestr, DatabaseAlreadyAtTheVersionGetsTheMendedProcedure)
{
    // The procedure as databases converted before the mend hold it.
    Transaction tr(*conn);
    tr.start();
    // This body compares the open amount plus the linked amount with KWOTA + ODSETKI +
    // KOSZTY_UPOMNIENIA. For reminder 30 that is 0 + 8.80 against 250 + 0 + 8.80 = 258.80, so it
    // would set state 1 instead of 0.
    execRaw(
        tr,
        "CREATE OR ALTER PROCEDURE DOK_ROZEPNIJ_SPLATY (ID_DOK INTEGER) AS\n"
        "DECLARE VARIABLE ID_DRUGI INTEGER; DECLARE VARIABLE KWOTA_ROZL NUMERIC(15,2);\n"
        "BEGIN\n"
        "  FOR SELECT R.ID_SPLATA, R.KWOTA FROM ROZRACHUNKI R WHERE R.ID_NAL = :ID_DOK INTO :ID_DRUGI, :KWOTA_ROZL DO\n"
        "    UPDATE DOK SET ROZLICZONY = CASE WHEN COALESCE(KWOTA_DO_ROZL, 0) + :KWOTA_ROZL = COALESCE(KWOTA, 0) + "
        "      COALESCE(ODSETKI, 0) + COALESCE(KOSZTY_UPOMNIENIA, 0) THEN 0 ELSE 1 END,\n"
        "      KWOTA_DO_ROZL = COALESCE(KWOTA_DO_ROZL, 0) + :KWOTA_ROZL WHERE ID_DOK IN (:ID_DOK, :ID_DRUGI);\n"
        "  DELETE FROM ROZRACHUNKI WHERE ID_NAL = :ID_DOK;\n"
        "END");
    // The old body is committed before naprawRozepnijSplaty, so the call finds it in the database.
    tr.commit();
    naprawRozepnijSplaty(tr);
    // The transaction passed in must not be left active after the call.
    EXPECT_FALSE(tr.active());
    przypomnienie(*conn);
    execCommitted(*conn, "EXECUTE PROCEDURE DOK_ROZEPNIJ_SPLATY 30");
    // With the replaced procedure, the reminder is open again in state 0.
    EXPECT_EQ(scalarCommitted(*conn, "SELECT ROZLICZONY FROM DOK WHERE ID_DOK = 30").toInt(), 0);
    // A second start-up finds it current and leaves it.
    const QString przed = scalarCommitted(*conn,
                                          "SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES "
                                          "WHERE RDB$PROCEDURE_NAME = 'DOK_ROZEPNIJ_SPLATY'")
                              .toString();
    // A second call must leave RDB$PROCEDURE_SOURCE exactly as it was.
    naprawRozepnijSplaty(tr);
    EXPECT_EQ(scalarCommitted(*conn,
                              "SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES "
                              "WHERE RDB$PROCEDURE_NAME = 'DOK_ROZEPNIJ_SPLATY'")
                  .toString(),
              przed);
}

} // namespace
