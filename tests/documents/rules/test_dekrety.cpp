// The posting generator on a real database: commit decision, report variables,
// rebuilding after the template changed.
#include "tests/documents/SkladkiFixture.h"

using namespace orven;
using namespace orven::dokumenty;
using namespace orven::test;

namespace {

class Dekrety : public SkladkiDb {
protected:
    void SetUp() override
    {
        SkladkiDb::SetUp();
        // Account 7 with code B1 is what the bank template's [RACH_KOD] and [RACH_NR] resolve to
        // for document 2, giving the debit account 131-B1-7 checked in PostingsFromTheSourceRow.
        execCommitted(*conn, "INSERT INTO RACHUNKI (ID_RACHUNEK, KONTO, KOD) VALUES (7, '11 2222', 'B1')");
        // Report 3 is linked to document 2 through ID_RAPORT, and its NR_STR 'WB 3/2026' is the
        // text that [BANK_RAP_NR] expands to in that document's description.
        execCommitted(*conn,
                      "INSERT INTO RAPORTY (ID_RAPORT, ID_OKRES, ID_SPOLKI, ID_RACHUNEK, KASA, NR, NR_STR) "
                      "VALUES (3, 10, 1, 7, 0, 3, 'WB 3/2026')");
        // The bank template is created and committed in its own transaction so that its id exists
        // before the DOK rows below refer to it.
        Transaction tr(*conn);
        tr.start();
        // One position with bracketed variables in its description, debit and credit texts;
        // "Kwota" as the last field makes it the position that carries the document amount.
        bankowy = DodajDekret(
            tr, QStringLiteral("Bank"), 100, true,
            {{0, QStringLiteral("[DOK_NR_PELNY] [BANK_RAP_NR]"), QStringLiteral("131-[RACH_KOD]-[RACH_NR]"),
              QStringLiteral("201-[KTH_NR]"), QStringLiteral("Kwota")}});
        tr.commit();
        // 1: contribution with the template, 2: bank receipt in report 3, 3: no template.
        execCommitted(
            *conn,
            "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, NR_DOK, KWOTA, ID_RAPORT, ID_DEKRET) "
            "VALUES (1, 1, 10, 2, 1, '12', 45.5, 0, :D)",
            Params {{"D", dekret}});
        // Document 2 uses the bank template and is tied to report 3, so it is the only document
        // whose report and account variables resolve to real values.
        execCommitted(
            *conn,
            "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, NR_DOK, KWOTA, ID_RAPORT, ID_DEKRET) "
            "VALUES (2, 100, 10, 2, 1, '5/3', 20, 3, :D)",
            Params {{"D", bankowy}});
        // Document 3 has a NULL ID_DEKRET, the no-template case used in CommitDecision.
        execCommitted(
            *conn,
            "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, NR_DOK, KWOTA, ID_RAPORT, ID_DEKRET) "
            "VALUES (3, 1, 10, 2, 1, '13', 10, 0, NULL)");
    }
    // Reads committed postings ordered by ID_DEKRET_POZ, so row indexes in the tests follow the
    // template's position order; rows written in a still-open transaction are not visible here.
    ResultSet postings(int idDok)
    {
        return rowsCommitted(*conn,
                             QStringLiteral("SELECT OPIS, KONTO_WN, KONTO_MA, KWOTA FROM DOK_DEKRETY WHERE ID_DOK = %1 "
                                            "ORDER BY ID_DEKRET_POZ")
                                 .arg(idDok));
    }
    // Id of the bank template, set in SetUp and bound to document 2.
    int bankowy = 0;
};

TEST_F(Dekrety, PostingsFromTheSourceRow)
{
    Transaction tr(*conn);
    tr.start();
    // With the last argument true, the call commits the caller's transaction when it is done,
    // which the next line checks through tr.active().
    GenerujDekrety(1, tr, true);
    EXPECT_FALSE(tr.active()); // committed
    ResultSet r = postings(1);
    ASSERT_EQ(r.rows.size(), 2);
    // The first posting is the "Kwota" one, so its amount equals document 1's KWOTA of 45.5.
    EXPECT_EQ(r.rows[0].value(0).toString(), QStringLiteral("Składka SKL12"));
    EXPECT_EQ(r.rows[0].value(1).toString(), QStringLiteral("201-2"));
    EXPECT_EQ(r.rows[0].value(3).toMoney().toString(2), QStringLiteral("45.50"));
    EXPECT_EQ(r.rows[1].value(0).toString(), QStringLiteral("Odsetki SKL/12"));
    EXPECT_EQ(r.rows[1].value(1).toString(), QString()); // no report: empty account code
    EXPECT_TRUE(r.rows[1].value(3).isNull()); // "Odsetki" carries no amount

    // The same Transaction object is started again after the commit above.
    tr.start();
    // With false the transaction stays open, and it must be committed before postings() can see
    // the rows.
    GenerujDekrety(2, tr, false);
    EXPECT_TRUE(tr.active()); // not asked to commit
    tr.commit();
    r = postings(2);
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0].value(0).toString(), QStringLiteral("BP5/3 WB 3/2026"));
    EXPECT_EQ(r.rows[0].value(1).toString(), QStringLiteral("131-B1-7"));
    // [KTH_NR] expands to 2, the document's ID_KONTRAH, giving the credit account 201-2.
    EXPECT_EQ(r.rows[0].value(2).toString(), QStringLiteral("201-2"));
}

// A missing template leaves the transaction open even when a commit is asked for, while an unknown
// document id still commits.
TEST_F(Dekrety, CommitDecision)
{
    Transaction tr(*conn);
    tr.start();
    // Pending work made first, so the later commit can be seen to cover work done before the call.
    Query(tr, "UPDATE KONTRAH SET IMIE = 'X' WHERE ID_KONTRAH = 1").exec();
    GenerujDekrety(3, tr, true); // no template: nothing done, no commit
    EXPECT_TRUE(tr.active());
    EXPECT_EQ(ile("DOK_DEKRETY"), 0);
    GenerujDekrety(999, tr, true); // no such document: still commits
    EXPECT_FALSE(tr.active());
    // The update from the start of the test is now committed, by the call made for the nonexistent
    // document 999.
    EXPECT_EQ(scalarCommitted(*conn, "SELECT IMIE FROM KONTRAH WHERE ID_KONTRAH = 1").toString(), QStringLiteral("X"));
}

TEST_F(Dekrety, RebuiltAsAWholeAfterTheTemplateChanged)
{
    Transaction tr(*conn);
    tr.start();
    // This call commits, so the transaction is started again before the template is edited.
    GenerujDekrety(1, tr, true);
    tr.start();
    // The "Odsetki" position is removed from the shared template, so the template now has one
    // position where it had two.
    Query(tr, "DELETE FROM DEKRETY_POZ WHERE ID_DEKRET = :D AND KWOTA_STR = 'Odsetki'").bind("D", dekret).exec();
    // The postings are rebuilt from the template as a whole rather than appended to, so the count
    // is 1 and not 2 or 3.
    GenerujDekrety(1, tr, true);
    EXPECT_EQ(postings(1).rows.size(), 1);
    // Removing the template from the document keeps its last postings.
    execCommitted(*conn, "UPDATE DOK SET ID_DEKRET = 0 WHERE ID_DOK = 1");
    tr.start();
    // With ID_DEKRET 0 the call behaves as in the no-template case and leaves the transaction
    // open, so the rollback below undoes nothing of the earlier postings.
    GenerujDekrety(1, tr, true);
    EXPECT_TRUE(tr.active());
    tr.rollback();
    EXPECT_EQ(postings(1).rows.size(), 1);
}

TEST_F(Dekrety, TooLongTextIsAClearErrorNamingThePosition)
{
    // Five copies of the full document number in the debit account text make the expanded account
    // too long once NR_DOK is lengthened on the next line.
    execCommitted(
        *conn,
        "UPDATE DEKRETY_POZ SET KONTO_WN = '[DOK_NR_PELNY][DOK_NR_PELNY][DOK_NR_PELNY][DOK_NR_PELNY][DOK_NR_PELNY]' "
        "WHERE ID_DEKRET = :D",
        Params {{"D", dekret}});
    execCommitted(*conn, "UPDATE DOK SET NR_DOK = '1234567890/2026' WHERE ID_DOK = 1");
    Transaction tr(*conn);
    tr.start();
    try {
        GenerujDekrety(1, tr, false);
        FAIL();
    } catch (const DbError& e) {
        // The error message has to name the debit-account field ("konto WN") so that the faulty
        // template position can be found.
        EXPECT_TRUE(e.text().contains(QStringLiteral("konto WN"))) << e.text().toStdString();
    }
}

} // namespace
