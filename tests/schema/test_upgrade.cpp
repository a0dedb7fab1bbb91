// Schema upgrade 1 -> 16 on real embedded databases.
#include "tests/core/CoreTestDb.h"
#include "schema/Passwords.h"
#include "schema/SchemaUpgrade.h"
#include <QHash>
#include <QSet>
#include <gtest/gtest.h>

using namespace orven;
using namespace orven::test;
using namespace orven::schemat;

namespace {

// Fixture giving each test a fresh database at version 1 and one open connection, which every
// helper below queries through; tests either seed first and then upgrade, or upgrade first and
// then seed.
class Upgrade : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before any upgrade runs, because step 12 stores a password hash for the ADMIN user
        // and checkPassword later verifies it.
        setPasswordCost(PasswordCost::Minimal);
        // The new database starts at schema version 1, as FromOneToSixteenSeedsEverything asserts
        // before it upgrades.
        path = orven::test::freshOrvenDb();
        conn.open(params(path));
    }
    // Reads the schema number that upgradeDatabase advances; tests compare it before and after a
    // run, and after a failed run to show that nothing was committed.
    int version() { return scalar(conn, "SELECT WERSJA FROM WERSJA_DB").toInt(); }
    // True when the system catalogue lists the column on the table; names must match the stored
    // identifiers, so callers pass them upper-case.
    bool column(const QString& table, const QString& col)
    {
        // A missing catalogue row gives a null scalar, which becomes false.
        return !scalar(conn, "SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :T AND RDB$FIELD_NAME = :C",
                       Params {{"T", table}, {"C", col}})
                    .isNull();
    }
    // True when the catalogue has a relation of that name; the catalogue holds tables and views
    // alike.
    bool relation(const QString& name)
    {
        return !scalar(conn, "SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :T", Params {{"T", name}}).isNull();
    }
    // Inserts company 1, period 1 (the year 2024), their link and member KONTRAH 1. houseNumber is
    // pasted into the SQL unquoted, so callers pass an SQL literal: the default "NULL" stores a
    // null, "'1'" a string. Once step 2 has run, ADR_NR_DOMU is NOT NULL, so tests that seed after
    // an upgrade must pass a non-null literal.
    void seedCompanyAndMember(const char* houseNumber = "NULL")
    {
        exec(conn,
             "INSERT INTO SPOLKI (ID_SPOLKI, NAZWA1, KOD, ID_KODY, ID_GMINA_ZARZ, DATA_ODS_DZ, DATA_ODS_MC) "
             "VALUES (1, 'Spółka', 'S1', 1, 1, 1, 1)");
        exec(
            conn,
            "INSERT INTO DOK_OKRES (ID_OKRES, NAZWA, DATA_OD, DATA_DO) VALUES (1, '2024', '2024-01-01', '2024-12-31')");
        exec(conn, "INSERT INTO SPOLKI_OKR (ID_SPOLKI, ID_OKRES) VALUES (1, 1)");
        exec(conn,
             QStringLiteral("INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO, ADR_NR_DOMU) VALUES (1, 'Nowak', %1)")
                 .arg(QLatin1String(houseNumber)));
    }
    // Location of the fresh database for this test.
    QString path;
    // The single connection shared by version(), column(), relation() and the seeding helper.
    Connection conn;
};

// Seeds before upgrading, so the data steps act on existing rows: a null house number, an existing
// company and an existing period.
TEST_F(Upgrade, FromOneToSixteenSeedsEverything)
{
    seedCompanyAndMember();
    ASSERT_EQ(version(), 1);
    QString err;
    // Starts at -1 so that the later check shows upgradeDatabase wrote 0, meaning that no step
    // failed.
    int failed = -1;
    ASSERT_TRUE(upgradeDatabase(conn, 1, &err, {}, &failed)) << err.toStdString();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(version(), 16);

    // Step 2: a null house number became one blank, then the column NOT NULL.
    EXPECT_EQ(scalar(conn, "SELECT ADR_NR_DOMU FROM KONTRAH WHERE ID_KONTRAH = 1").toString(), " ");
    // A null flag of 1 marks the column NOT NULL in the catalogue.
    EXPECT_EQ(scalar(conn,
                     "SELECT RDB$NULL_FLAG FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'KONTRAH' "
                     "AND RDB$FIELD_NAME = 'ADR_NR_DOMU'")
                  .toInt(),
              1);
    // An insert that omits the house number must now fail, so the column is required and gets no
    // value from a default.
    EXPECT_ANY_THROW(exec(conn, "INSERT INTO KONTRAH (ID_KONTRAH, NAZWISKO) VALUES (2, 'X')"));
    // Step 3 and 14 data on document types.
    const ResultSet typy
        = rows(conn, "SELECT ID_DOK_TYP, CZY_NALICZAC_ODSETKI, ID_RPT_ZRODLO, NAZWA, OPIS FROM DOK_TYPY ORDER BY 1");
    // Keeps the loop from passing with no rows at all.
    ASSERT_FALSE(typy.rows.isEmpty());
    for (const Row& r : typy.rows) {
        const int t = r[0].toInt();
        // Interest is switched on only for document types 1 and 10, and every other type must hold
        // null here, not 0.
        EXPECT_EQ(r[1].isNull(), !(t == 1 || t == 10)) << t;
        // Expected report source per type: 1 gives 1, 3 gives 2, 0 gives 3, and every other type
        // gives 0. For example, type 4 expects 0. Sources 1 to 3 are the three RPT_ZRODLO rows
        // checked below.
        const int zrodlo = t == 1 ? 1 : t == 3 ? 2 : t == 0 ? 3 : 0;
        EXPECT_EQ(r[2].toInt(), zrodlo) << t;
        // Type 4 also has its name and description both set to "Umorzenie".
        if (t == 4) {
            EXPECT_EQ(r[3].toString(), "Umorzenie");
            EXPECT_EQ(r[4].toString(), "Umorzenie");
        }
    }
    // Step 4.
    EXPECT_TRUE(scalar(conn, "SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'RACHUNKI_KONTO'").isNull());
    // Company defaults of steps 6, 7, 10, 13.
    const ResultSet sp
        = rows(conn,
               "SELECT DOMYSLNY_RAPORT_SKL, DOMYSLNY_RAPORT_UP, DOMYSLNY_RAPORT_WEZW, CZY_MIN_KWOTA, "
               "TYP_GRUNTU, DRUKUJ_PRZELEW, DRUKUJ_PRZELEW_WEZW, PODSTAWA_PRAWNA_1, PODSTAWA_PRAWNA_2 FROM SPOLKI");
    // The one seeded company must have received the defaults, and the steps must add no second
    // row.
    ASSERT_EQ(sp.rows.size(), 1);
    const Row& s = sp.rows[0];
    // The three default report tags are 100, 200 and 300, matching the column comments checked in
    // ObjectsAndSeeds.
    EXPECT_EQ(s[0].toInt(), 100);
    EXPECT_EQ(s[1].toInt(), 200);
    EXPECT_EQ(s[2].toInt(), 300);
    // Indices 3 to 6 are CZY_MIN_KWOTA, TYP_GRUNTU, DRUKUJ_PRZELEW and DRUKUJ_PRZELEW_WEZW, and
    // each must hold 0.
    for (int i = 3; i <= 6; ++i)
        EXPECT_EQ(s[i].toInt(), 0) << i;
    // Makes sure that CZY_MIN_KWOTA holds a stored 0 rather than null.
    EXPECT_FALSE(s[3].isNull());
    // Only the start, the end and one inner fragment of each legal text are checked here;
    // ObjectsAndSeeds compares the whole texts.
    EXPECT_TRUE(s[7].toString().startsWith("Zgodnie z art. 452 oraz 454 Ustawy prawo wodne"));
    EXPECT_TRUE(s[7].toString().endsWith("objęte działalnością Spółki jak następuje:"));
    EXPECT_TRUE(s[8].toString().startsWith("Nieuiszczona w  terminie składka"));
    EXPECT_TRUE(s[8].toString().endsWith("które wynoszą #KOSZT_UPOMNIENIA#zł"));
    EXPECT_TRUE(s[8].toString().contains("(art. 15 § 1 ust. z 17 czerwca 1966 r."));
    // Read as text, "0.00" shows both the value and the two-digit scale of MIN_KWOTA_SKL.
    EXPECT_EQ(scalar(conn, "SELECT MIN_KWOTA_SKL FROM SPOLKI_OKR").toString(), "0.00");
    // Step 12: ADMIN with a hash of the configured first password, all 14 nodes granted.
    const ResultSet u = rows(conn,
                             "SELECT ID_USER, IDENTYFIKATOR, NAZWISKO, IMIE, HASLO, AKTYWNY, BLOKADA, UZYTY, "
                             "ID_KTH_AN, ADRES_EMAIL FROM USERS");
    // The upgrade seeds exactly one user, ADMIN, with id 1.
    ASSERT_EQ(u.rows.size(), 1);
    EXPECT_EQ(u.rows[0][0].toInt(), 1);
    EXPECT_EQ(u.rows[0][1].toString(), "ADMIN");
    EXPECT_EQ(u.rows[0][2].toString(), "Systemu");
    EXPECT_EQ(u.rows[0][3].toString(), "Administrator");
    // The stored value is a hash, not the password itself. It verifies against the configured
    // default password and rejects any other.
    EXPECT_TRUE(isPasswordHash(u.rows[0][4].toString()));
    EXPECT_TRUE(checkPassword(u.rows[0][4].toString(), defaultAdminPassword()));
    EXPECT_FALSE(checkPassword(u.rows[0][4].toString(), "QUIBE"));
    EXPECT_EQ(u.rows[0][5].toInt(), 1);
    EXPECT_EQ(u.rows[0][6].toInt(), 0);
    // UZYTY is 1 and ID_KTH_AN is 0.
    EXPECT_EQ(u.rows[0][7].toInt(), 1);
    EXPECT_EQ(u.rows[0][8].toInt(), 0);
    // The e-mail address is an empty string, and the next check shows that it is not null.
    EXPECT_EQ(u.rows[0][9].toString(), "");
    EXPECT_FALSE(u.rows[0][9].isNull());
    const ResultSet tree = rows(conn,
                                "SELECT ID_UPRAWNIENIA, \"LEVEL\", NAME, INDEKS, ID_PARENT, DEF, DEF_PROSTA, "
                                "PROGRAM, DOMYSLNA, ID_LINIA, ID_STANOWISKA FROM UPRAWNIENIA_SCHEMAT ORDER BY 1");
    // Exactly 14 nodes, ordered by id. Row 4, "Generowanie dokumentów", hangs under node 4, and
    // row 12 carries the gate OVN_INNE_BO.
    ASSERT_EQ(tree.rows.size(), 14);
    EXPECT_EQ(tree.rows[0][2].toString(), "ORVEN");
    EXPECT_EQ(tree.rows[1][2].toString(), "Spółki");
    EXPECT_EQ(tree.rows[4][2].toString(), "Generowanie dokumentów");
    EXPECT_EQ(tree.rows[4][4].toInt(), 4);
    EXPECT_EQ(tree.rows[12][2].toString(), "Bilans otwarcia");
    EXPECT_EQ(tree.rows[12][5].toString(), "OVN_INNE_BO");
    EXPECT_EQ(tree.rows[13][6].toString(), "OVN_DEKR");
    // PROGRAM, DOMYSLNA, ID_LINIA and ID_STANOWISKA are 0 on every node.
    for (const Row& r : tree.rows)
        for (int i = 7; i <= 10; ++i)
            EXPECT_EQ(r[i].toInt(), 0);
    // User 1 holds each of the 14 nodes with UPR 1, group -1 and database 0.
    EXPECT_EQ(scalar(conn,
                     "SELECT COUNT(*) FROM UPRAWNIENIA WHERE ID_UZYTKOWNIK = 1 AND UPR = 1 AND ID_GRUPY = -1 "
                     "AND ID_BAZY = 0")
                  .toInt(),
              14);
    // Step 14.
    EXPECT_EQ(scalar(conn, "SELECT WERSJA_UDX FROM WERSJA_DB").toInt(), 17);
    // KONFIG records the same engine number, 17, that WERSJA_DB holds.
    EXPECT_EQ(scalar(conn, "SELECT VER_UDX_ENGINE FROM KONFIG").toInt(), 17);
    EXPECT_EQ(scalar(conn, "SELECT PATH_UDX FROM KONFIG").toString(), ".");
    const ResultSet zr = rows(conn, "SELECT ID_RPT_ZRODLO, OPIS FROM RPT_ZRODLO ORDER BY 1");
    // Three sources with ids 1 to 3, in the order that the type mapping above uses.
    ASSERT_EQ(zr.rows.size(), 3);
    EXPECT_EQ(zr.rows[0][1].toString(), "Składki");
    EXPECT_EQ(zr.rows[1][1].toString(), "Wezwanie do zapłaty");
    EXPECT_EQ(zr.rows[2][1].toString(), "Upomnienie");
    // Steps 8, 15, 16 and the tables of 2, 11, 14.
    for (const char* c : {"KOR_ID_KODY", "KOR_ADR", "UWAGI", "ZGODA", "UWAGI_DOD"})
        EXPECT_TRUE(column("KONTRAH", c)) << c;
    // Tables created by steps 2, 11 and 14.
    for (const char* t :
         {"VRK_FILTR", "VKQ_FILTR_POZ", "UPRAWNIENIA", "UPRAWNIENIA_SCHEMAT", "USERS", "RPT_UDX", "RPT_ZRODLO"})
        EXPECT_TRUE(relation(t)) << t;
    // Generated keys lie above the seeds; key procedures return one row.
    exec(conn, "INSERT INTO USERS (IDENTYFIKATOR, AKTYWNY) VALUES ('JAN', 1)");
    EXPECT_GT(scalar(conn, "SELECT ID_USER FROM USERS WHERE IDENTYFIKATOR = 'JAN'").toInt(), 14);
    exec(conn, "INSERT INTO UPRAWNIENIA_SCHEMAT (NAME) VALUES ('x')");
    EXPECT_GT(scalar(conn, "SELECT ID_UPRAWNIENIA FROM UPRAWNIENIA_SCHEMAT WHERE NAME = 'x'").toInt(), 14);
    // The key procedure can be selected from and must return a positive id.
    EXPECT_GT(scalar(conn, "SELECT ID FROM SP_GEN_VRK_FILTR_ID").toInt(), 0);
    // Both inserts omit the key column and succeed only if the key triggers fill it, as the null
    // check on RPT_UDX confirms.
    exec(conn, "INSERT INTO VRK_FILTR (VRK_GRID, VRK_FORM) VALUES ('g', 'f')");
    exec(conn, "INSERT INTO RPT_UDX (OPIS) VALUES ('r')");
    EXPECT_FALSE(scalar(conn, "SELECT ID_RPT_UDX FROM RPT_UDX").isNull());
}

// Upgrades first and seeds afterwards, with a non-null house number because the column is required
// by then, and then exercises the procedures that steps 5 and 9 create.
TEST_F(Upgrade, ProceduresOfStepsFiveAndNine)
{
    QString err;
    ASSERT_TRUE(upgradeDatabase(conn, 1, &err)) << err.toStdString();
    seedCompanyAndMember("'1'");
    // USUN_BLOKADY must turn KONTRAH's lock of 5 into 0 and must also replace SPOLKI's null lock
    // with a value.
    exec(conn, "UPDATE KONTRAH SET BLOKADA = 5");
    exec(conn, "UPDATE SPOLKI SET BLOKADA = NULL");
    exec(conn, "EXECUTE PROCEDURE USUN_BLOKADY");
    EXPECT_EQ(scalar(conn, "SELECT BLOKADA FROM KONTRAH").toInt(), 0);
    EXPECT_FALSE(scalar(conn, "SELECT BLOKADA FROM SPOLKI").isNull());

    // A receivable of 100 (open 30) settled by a payment of 70 (open 0): undoing
    // restores both sides and deletes the settlement rows.
    exec(
        conn,
        "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, KWOTA, ODSETKI, KOSZTY_UPOMNIENIA, "
        "KWOTA_DO_ROZL, ROZLICZONY, CZY_KWOTA, CZY_ODSETKI, CZY_KOSZTY_UPOMNIENIA) VALUES (1, 1, 1, 1, 1, 100, 0, 0, 30, 1, 1, 0, 0)");
    // The payment type is the smallest type with CZY_NALEZNOSC 0, taken from the seeded types
    // rather than a fixed id.
    const int platnosc = scalar(conn, "SELECT MIN(ID_DOK_TYP) FROM DOK_TYPY WHERE CZY_NALEZNOSC = 0").toInt();
    exec(
        conn,
        "INSERT INTO DOK (ID_DOK, ID_DOK_TYP, ID_OKRES, ID_KONTRAH, ID_SPOLKI, KWOTA, KWOTA_DO_ROZL, ROZLICZONY, CZY_KWOTA) "
        "VALUES (2, :T, 1, 1, 1, 70, 0, 2, 1)",
        Params {{"T", platnosc}});
    // One settlement row links receivable 1 and payment 2 for 70.
    exec(conn, "INSERT INTO ROZRACHUNKI (ID_ROZRACHUNEK, ID_NAL, ID_SPLATA, KWOTA) VALUES (1, 1, 2, 70)");
    exec(conn, "EXECUTE PROCEDURE DOK_ROZEPNIJ_SPLATY 1");
    // Money::fromScaled(10000, 2) is 100.00: the open 30 plus the settled 70 gives the full amount
    // back, and ROZLICZONY drops to 0.
    EXPECT_EQ(scalar(conn, "SELECT KWOTA_DO_ROZL FROM DOK WHERE ID_DOK = 1").toMoney(), Money::fromScaled(10000, 2));
    EXPECT_EQ(scalar(conn, "SELECT ROZLICZONY FROM DOK WHERE ID_DOK = 1").toInt(), 0);
    // The payment's open amount goes from 0 back to 7000 at scale 2, that is 70.00.
    EXPECT_EQ(scalar(conn, "SELECT KWOTA_DO_ROZL FROM DOK WHERE ID_DOK = 2").toMoney(), Money::fromScaled(7000, 2));
    EXPECT_EQ(scalar(conn, "SELECT ROZLICZONY FROM DOK WHERE ID_DOK = 2").toInt(), 0);
    // The settlement row must be deleted, not kept with a zero amount.
    EXPECT_EQ(scalar(conn, "SELECT COUNT(*) FROM ROZRACHUNKI").toInt(), 0);
}

// What the steps must leave: column shapes the program relies on, keys, triggers,
// comments, grants, a sound permission tree and the legal texts.
TEST_F(Upgrade, ObjectsAndSeeds)
{
    // Seeds before the upgrade, so the checks below see the company texts the steps write.
    seedCompanyAndMember();
    QString err;
    ASSERT_TRUE(upgradeDatabase(conn, 1, &err)) << err.toStdString();

    // Builds one text per column from the catalogue, such as "INTEGER DEFAULT -1", for comparison
    // with the table below. It returns "missing" when the column does not exist.
    auto shape = [&](const QString& table, const QString& col) {
        const ResultSet r = rows(
            conn,
            QStringLiteral("SELECT F.RDB$FIELD_TYPE, F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_PRECISION, F.RDB$FIELD_SCALE, "
                           "COALESCE(RF.RDB$NULL_FLAG, 0), TRIM(COALESCE(C.RDB$COLLATION_NAME, '')), "
                           "CAST(COALESCE(RF.RDB$DEFAULT_SOURCE, '') AS VARCHAR(100)) "
                           "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                           "LEFT JOIN RDB$COLLATIONS C ON C.RDB$COLLATION_ID = RF.RDB$COLLATION_ID "
                           "AND C.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
                           "WHERE RF.RDB$RELATION_NAME = '%1' AND RF.RDB$FIELD_NAME = '%2'")
                .arg(table, col));
        if (r.rows.isEmpty())
            return QStringLiteral("missing");
        const Row& f = r.rows[0];
        QString t;
        // Only the type codes 7, 8, 16 and 37 get names. Any other code is printed as its raw
        // number, so an unexpected type shows up in the mismatch.
        switch (f[0].toInt()) {
        case 7: t = "SMALLINT"; break;
        case 8:
            // A stored scale is negative, so a precision of 15 with a scale of -2 prints
            // "NUMERIC(15,2)". Code 8 with scale 0 is a plain INTEGER.
            t = f[3].toInt() ? QStringLiteral("NUMERIC(%1,%2)").arg(f[2].toInt()).arg(-f[3].toInt()) : "INTEGER";
            break;
        case 16: t = QStringLiteral("NUMERIC(%1,%2)").arg(f[2].toInt()).arg(-f[3].toInt()); break;
        case 37: t = QStringLiteral("VARCHAR(%1)").arg(f[1].toInt()); break;
        default: t = QString::number(f[0].toInt());
        }
        if (f[4].toInt())
            t += " NOT NULL";
        // Only the PXW_PLK collation is reported; any other collation leaves no mark.
        if (f[5].toString() == "PXW_PLK")
            t += " PXW_PLK";
        // The default source is collapsed and upper-cased, so "default  -1" becomes "DEFAULT -1".
        if (!f[6].toString().isEmpty())
            t += " " + f[6].toString().simplified().toUpper();
        return t;
    };
    // Shapes the program relies on: a password hash fits, names sort the Polish way,
    // required values are refused when missing, the tree's root marker is the default.
    struct Col {
        const char* table;
        const char* col;
        const char* shape;
    };
    const Col cols[] = {
        {"USERS", "HASLO", "VARCHAR(128)"},
        {"USERS", "IDENTYFIKATOR", "VARCHAR(30) PXW_PLK"},
        {"USERS", "NAZWISKO", "VARCHAR(50) PXW_PLK"},
        {"VRK_FILTR", "VRK_GRID", "VARCHAR(60) NOT NULL PXW_PLK"},
        {"VRK_FILTR", "NAZWA", "VARCHAR(150) PXW_PLK"},
        {"KONTRAH", "ADR_NR_DOMU", "VARCHAR(10) NOT NULL"},
        {"UPRAWNIENIA", "UPR", "SMALLINT NOT NULL"},
        {"UPRAWNIENIA_SCHEMAT", "ID_PARENT", "INTEGER DEFAULT -1"},
        {"SPOLKI_OKR", "MIN_KWOTA_SKL", "NUMERIC(15,2)"},
    };
    // Each mismatch names its table and column.
    for (const Col& c : cols)
        EXPECT_EQ(shape(c.table, c.col), c.shape) << c.table << "." << c.col;

    // Keys and indices: name, table, fields in order.
    const ResultSet idx = rows(conn,
                               "SELECT TRIM(I.RDB$INDEX_NAME), TRIM(I.RDB$RELATION_NAME), "
                               "LIST(TRIM(S.RDB$FIELD_NAME), ',') FROM RDB$INDICES I "
                               "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                               "WHERE I.RDB$RELATION_NAME IN ('VRK_FILTR', 'VKQ_FILTR_POZ', 'UPRAWNIENIA') "
                               "GROUP BY 1, 2 ORDER BY 1");
    // Each index is rendered as "NAME TABLE(F1,F2)".
    QStringList indices;
    for (const Row& r : idx.rows)
        indices << r[0].toString() + " " + r[1].toString() + "(" + r[2].toString() + ")";
    // Exactly these five indices on the three tables; an extra or a missing index changes the
    // list.
    EXPECT_EQ(
        indices,
        (QStringList {"PK_VKQ_FILTR_POZ VKQ_FILTR_POZ(ID_FILTR,ID_FILTR_POZ)", "PK_VRK_FILTR VRK_FILTR(ID_FILTR)",
                      "UPRAWNIENIA_IDX1 UPRAWNIENIA(ID_UZYTKOWNIK)", "UPRAWNIENIA_IDX2 UPRAWNIENIA(ID_UPRAWNIENIA)",
                      "VRK_FILTR_IDX1 VRK_FILTR(VRK_GRID,VRK_FORM)"}));
    // None of these five tables may carry a PRIMARY KEY constraint.
    EXPECT_TRUE(scalar(conn,
                       "SELECT 1 FROM RDB$RELATION_CONSTRAINTS WHERE RDB$RELATION_NAME IN "
                       "('UPRAWNIENIA', 'UPRAWNIENIA_SCHEMAT', 'USERS', 'RPT_UDX', 'RPT_ZRODLO') "
                       "AND RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'")
                    .isNull());

    // Key triggers: active, before insert, position 0.
    const ResultSet trg = rows(conn,
                               "SELECT TRIM(RDB$TRIGGER_NAME), TRIM(RDB$RELATION_NAME), RDB$TRIGGER_TYPE, "
                               "RDB$TRIGGER_SEQUENCE, COALESCE(RDB$TRIGGER_INACTIVE, 0) FROM RDB$TRIGGERS "
                               "WHERE RDB$TRIGGER_NAME IN ('VRK_FILTR_BI', 'VKQ_FILTR_POZ_BI', "
                               "'UPRAWNIENIA_SCHEMAT_BI', 'USERS_BI', 'RPT_UDX_BI') ORDER BY 1");
    QStringList triggers;
    // Each trigger is rendered as name, table, type, sequence and inactive flag.
    for (const Row& r : trg.rows)
        triggers << QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(r[0].toString(), r[1].toString())
                        .arg(r[2].toInt())
                        .arg(r[3].toInt())
                        .arg(r[4].toInt());
    // All five triggers must exist, each with type 1, sequence 0 and inactive flag 0.
    EXPECT_EQ(
        triggers,
        (QStringList {"RPT_UDX_BI RPT_UDX 1 0 0", "UPRAWNIENIA_SCHEMAT_BI UPRAWNIENIA_SCHEMAT 1 0 0",
                      "USERS_BI USERS 1 0 0", "VKQ_FILTR_POZ_BI VKQ_FILTR_POZ 1 0 0", "VRK_FILTR_BI VRK_FILTR 1 0 0"}));

    // Column comments of steps 6 and 7 (and the operator codes of step 2).
    struct Comment {
        const char* table;
        const char* col;
        const char* text;
    };
    const Comment comments[] = {
        {"DOK", "POMIN_ROZRACH", "1-pomijany w rozrachunkach"},
        {"SPOLKI", "DOMYSLNY_RAPORT_SKL", "pole tag w raporcie od 100"},
        {"SPOLKI", "DOMYSLNY_RAPORT_UP", "pole tag w raporcie od 200"},
        {"SPOLKI", "DOMYSLNY_RAPORT_WEZW", "pole tag w raporcie od 300"},
        {"SPOLKI", "TYP_GRUNTU", "0-wszystkie 1-mel 2-dreny"},
    };
    // The literals are UTF-8, so they are decoded before being compared with the stored
    // descriptions.
    for (const Comment& c : comments)
        EXPECT_EQ(scalar(conn,
                         QStringLiteral("SELECT CAST(RDB$DESCRIPTION AS VARCHAR(200)) FROM RDB$RELATION_FIELDS "
                                        "WHERE RDB$RELATION_NAME = '%1' AND RDB$FIELD_NAME = '%2'")
                             .arg(c.table, c.col))
                      .toString(),
                  QString::fromUtf8(c.text))
            << c.col;
    const QString op = scalar(conn,
                              "SELECT CAST(RDB$DESCRIPTION AS VARCHAR(200)) FROM RDB$RELATION_FIELDS "
                              "WHERE RDB$RELATION_NAME = 'VKQ_FILTR_POZ' AND RDB$FIELD_NAME = 'OPERATOR'")
                           .toString();
    // The operator description must mention the codes 0, 1-OR and 2-AND.
    for (const char* code : {"0", "1-OR", "2-AND"})
        EXPECT_TRUE(op.contains(code)) << op.toStdString();

    // The lock-clearing procedure may read and write exactly the nine lockable tables.
    const ResultSet gr = rows(conn,
                              "SELECT TRIM(RDB$RELATION_NAME), LIST(TRIM(RDB$PRIVILEGE), '') FROM "
                              "(SELECT RDB$RELATION_NAME, RDB$PRIVILEGE FROM RDB$USER_PRIVILEGES "
                              "WHERE RDB$USER = 'USUN_BLOKADY' ORDER BY RDB$PRIVILEGE) GROUP BY 1 ORDER BY 1");
    QStringList grants;
    // The privileges are sorted before LIST joins them, so "SU" per table means S and U and
    // nothing else.
    for (const Row& r : gr.rows)
        grants << r[0].toString() + ":" + r[1].toString();
    EXPECT_EQ(grants,
              (QStringList {"DEKRETY:SU", "DOK:SU", "DOK_TYPY:SU", "KONTRAH:SU", "REJ_GMIN:SU", "REJ_MIEJSCOWOSCI:SU",
                            "REJ_POWIATOW:SU", "REJ_WOJEWODZTW:SU", "SPOLKI:SU"}));
    // SYSDBA must hold the X privilege on each of the four procedures.
    for (const char* proc :
         {"SP_GEN_VRK_FILTR_ID", "SP_GEN_VKQ_FILTR_POZ_ID", "USUN_BLOKADY", "SP_GEN_UPRAWNIENIA_SCHEMAT_ID"})
        EXPECT_FALSE(scalar(conn,
                            QStringLiteral("SELECT 1 FROM RDB$USER_PRIVILEGES WHERE RDB$USER = 'SYSDBA' "
                                           "AND RDB$RELATION_NAME = '%1' AND RDB$PRIVILEGE = 'X'")
                                .arg(proc))
                         .isNull())
            << proc;

    // The permission tree is one tree under "ORVEN": every other node hangs one level
    // below an existing parent, gates are unique and siblings have distinct places.
    const ResultSet t = rows(conn,
                             "SELECT ID_UPRAWNIENIA, \"LEVEL\", NAME, INDEKS, ID_PARENT, DEF "
                             "FROM UPRAWNIENIA_SCHEMAT ORDER BY 1");
    ASSERT_FALSE(t.rows.isEmpty());
    // The levels are gathered in a first pass, so a child can be checked even when its parent has
    // a larger id.
    QHash<int, int> level;
    QSet<QString> gates, places;
    int roots = 0;
    for (const Row& r : t.rows)
        level.insert(r[0].toInt(), r[1].toInt());
    for (const Row& r : t.rows) {
        const int id = r[0].toInt(), parent = r[4].toInt();
        // A parent of -1, the column's default, marks the root.
        if (parent == -1) {
            ++roots;
            EXPECT_EQ(r[2].toString(), "ORVEN");
            EXPECT_EQ(r[1].toInt(), 0);
        } else {
            // ASSERT ends the test here, because an unknown parent would make level.value return 0
            // and give a misleading result.
            ASSERT_TRUE(level.contains(parent)) << id;
            EXPECT_EQ(r[1].toInt(), level.value(parent) + 1) << id;
        }
        // Every node needs a non-empty gate, and no two nodes may share one.
        EXPECT_FALSE(r[5].toString().isEmpty()) << id;
        EXPECT_TRUE(!gates.contains(r[5].toString())) << r[5].toString().toStdString();
        gates.insert(r[5].toString());
        // The key is "parent/INDEKS", for example "4/2"; a repeated key means two siblings share a
        // place.
        const QString place = QString::number(parent) + "/" + QString::number(r[3].toInt());
        EXPECT_TRUE(!places.contains(place)) << id;
        places.insert(place);
    }
    // Exactly one node may have parent -1.
    EXPECT_EQ(roots, 1);
    // The gates the windows are opened behind.
    for (const char* gate : {"OVN_SPOLKI", "OVN_KTH", "OVN_DOK", "OVN_UPR", "OVN_KASA", "OVN_BANK", "OVN_ROZ",
                             "OVN_DZIALKI", "OVN_USERS", "OVN_USERS_UPR", "OVN_INNE_BO", "OVN_INNE_DEKR"})
        EXPECT_TRUE(gates.contains(gate)) << gate;
    // The administrator holds every node.
    EXPECT_EQ(scalar(conn,
                     "SELECT COUNT(*) FROM UPRAWNIENIA_SCHEMAT S WHERE NOT EXISTS (SELECT 1 FROM UPRAWNIENIA U "
                     "WHERE U.ID_UZYTKOWNIK = 1 AND U.ID_UPRAWNIENIA = S.ID_UPRAWNIENIA)")
                  .toInt(),
              0);

    // The legal texts, character for character (two blanks after "w", none before "zł").
    EXPECT_EQ(scalar(conn, "SELECT PODSTAWA_PRAWNA_1 FROM SPOLKI").toString(),
              "Zgodnie z art. 452 oraz 454 Ustawy prawo wodne z 20 lipca 2017 (Dz.U. 2017 poz. 1566 ze zm.) oraz "
              "zatwierdzonym budżetem: #SPOLKA_NAZWA#; #SPOLKA_ADRES#; #SPOLKA_KOD_POCZTOWY# wymierza się składkę "
              "udziałową na rok #DATA_DOK_ROK# za grunty Pana/Pani objęte działalnością Spółki jak następuje:");
    // The stored text keeps placeholders such as #KOSZT_UPOMNIENIA# literally.
    EXPECT_EQ(scalar(conn, "SELECT PODSTAWA_PRAWNA_2 FROM SPOLKI").toString(),
              "Nieuiszczona w  terminie składka udziałowa na postawie art. 454 ust. 4 ww. Ustawy zostanie przymusowo "
              "ściągnięta wraz z odsetkami za zwłokę Wg Rozporządzenia Ministra Finansów z dnia 11 września 2015 r. w "
              "sprawie wysokości kosztów upomnienia skierowanego przez wierzyciela do zobowiązanego przed wszczęciem "
              "egzekucji administracyjnej (Dz. U. z 2015 r., poz. 1526) wskazuje wysokość kosztów upomnienia, (art. 15 "
              "§ 1 ust. z 17 czerwca 1966 r. o postępowaniu egzekucyjnym administracji), które wynoszą "
              "#KOSZT_UPOMNIENIA#zł");
}

// After a full upgrade it drops step 16's column and sets the version back to 15. Starting from 15
// must bring the column back and reach 16, and must not touch USERS, which keeps its single row.
TEST_F(Upgrade, FromMiddleVersionRunsOnlyTheRest)
{
    QString err;
    ASSERT_TRUE(upgradeDatabase(conn, 1, &err)) << err.toStdString();
    // Back to 15 without UWAGI_DOD: only step 16 runs.
    exec(conn, "ALTER TABLE KONTRAH DROP UWAGI_DOD");
    // Only the stored number is changed; the starting version is also passed to upgradeDatabase
    // explicitly.
    exec(conn, "UPDATE WERSJA_DB SET WERSJA = 15");
    int failed = -1;
    ASSERT_TRUE(upgradeDatabase(conn, 15, &err, {}, &failed)) << err.toStdString();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(version(), 16);
    EXPECT_TRUE(column("KONTRAH", "UWAGI_DOD"));
    EXPECT_EQ(scalar(conn, "SELECT COUNT(*) FROM USERS").toInt(), 1);
}

TEST_F(Upgrade, OlderNumberingIndexesAreMadeAsNewDatabasesHaveThem)
{
    // The indexes of a database made by an older program: ascending, without the number.
    const auto stareIndeksy = [&] {
        // Recreates the older layout: DOK_SPOLKA_OKRES over three fields with type 0, and no
        // DOK_SPOLKA_NR_PELNY at all.
        exec(conn, "DROP INDEX DOK_SPOLKA_OKRES");
        exec(conn, "DROP INDEX DOK_SPOLKA_NR_PELNY");
        exec(conn, "CREATE INDEX DOK_SPOLKA_OKRES ON DOK (ID_SPOLKI, ID_OKRES, ID_DOK_TYP)");
    };
    // Renders the index type, 0 when null, followed by its fields in position order. A missing
    // index yields an empty string, because the type query then returns null and no segments
    // follow.
    const auto indeks = [&](const char* nazwa) {
        QStringList opis {scalar(conn, "SELECT COALESCE(RDB$INDEX_TYPE, 0) FROM RDB$INDICES WHERE RDB$INDEX_NAME = :N",
                                 Params {{"N", QString::fromLatin1(nazwa)}})
                              .toString()};
        for (const Row& r : rows(conn,
                                 QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$INDEX_SEGMENTS "
                                                "WHERE RDB$INDEX_NAME = '%1' ORDER BY RDB$FIELD_POSITION")
                                     .arg(QLatin1String(nazwa)))
                                .rows)
            opis << r.value(0).toString();
        return opis.join(' ');
    };
    // After mending, both indices have type 1 instead of the older 0, and each ends with its
    // number field.
    const auto sprawdz = [&] {
        EXPECT_EQ(indeks("DOK_SPOLKA_OKRES"), "1 ID_SPOLKI ID_OKRES ID_DOK_TYP NR_DOK_L");
        EXPECT_EQ(indeks("DOK_SPOLKA_NR_PELNY"), "1 ID_SPOLKI ID_DOK_TYP NR_DOK_PELNY");
    };
    seedCompanyAndMember("'1'");
    stareIndeksy();
    // Confirms the old layout before the upgrade, so the checks after it show a real change.
    ASSERT_EQ(indeks("DOK_SPOLKA_OKRES"), "0 ID_SPOLKI ID_OKRES ID_DOK_TYP");
    ASSERT_EQ(indeks("DOK_SPOLKA_NR_PELNY"), "");
    // A document numbered 7 and 40 written under the old indices, from which numbering must
    // continue.
    exec(conn,
         "INSERT INTO DOK (ID_DOK, ID_SPOLKI, ID_OKRES, ID_DOK_TYP, ID_KONTRAH, NR_DOK_L, NR_DOK_PELNY) "
         "VALUES (1, 1, 1, 1, 1, 7, 40)");

    // Converted by the upgrade.
    QString err;
    ASSERT_TRUE(upgradeDatabase(conn, 1, &err)) << err.toStdString();
    sprawdz();
    // Already at the version: mended at start-up, then left as they are.
    stareIndeksy();
    // At the current version the upgrade does nothing, so naprawIndeksyNumeracji must convert the
    // indices itself. A second call must leave them as they are.
    naprawIndeksyNumeracji(conn);
    sprawdz();
    naprawIndeksyNumeracji(conn);
    sprawdz();
    // Numbering goes on from the documents written before.
    const Row nr = rows(conn, "SELECT NR, NR_PELNY FROM GEN_NR_DOK (1, 1, 1)").rows.value(0);
    EXPECT_EQ(nr.value(0).toInt(), 8);
    EXPECT_EQ(nr.value(1).toInt(), 41);
}

// Step numbers 0, 1 and 17 lie outside 2 to 16. Each call must return true and leave the version
// at 1.
TEST_F(Upgrade, StepsWithoutNumberDoNothing)
{
    QString err;
    for (int v : {0, 1, 17}) {
        Transaction tr(conn);
        EXPECT_TRUE(runUpgradeStep(tr, v, &err)) << v;
    }
    EXPECT_EQ(version(), 1);
}

// A failing first part leaves the previous version with nothing of the step;
// a failing data part leaves the previous version too, and the step runs again.
// A failing first part leaves the previous version with nothing of the step.
TEST_F(Upgrade, FailedFirstPartKeepsNothing)
{
    QString err;
    ASSERT_TRUE(upgradeDatabase(conn, 1, &err)) << err.toStdString();
    // Back to 10; a view named USERS makes the step's USERS trigger fail late.
    exec(conn, "DROP TABLE UPRAWNIENIA");
    exec(conn, "DROP TABLE UPRAWNIENIA_SCHEMAT");
    exec(conn, "DROP TABLE USERS");
    exec(conn, "ALTER TABLE SPOLKI DROP RODO_INFO");
    exec(conn, "UPDATE WERSJA_DB SET WERSJA = 10");
    exec(conn, "CREATE VIEW USERS AS SELECT 1 AS X FROM RDB$DATABASE");
    // The upgrade here runs inside a caller's transaction, which it must end on failure.
    Transaction tr(conn);
    int failed = 0;
    EXPECT_FALSE(upgradeDatabase(tr, 10, &err, {}, &failed));
    // Step 11 is reported, with a message. The transaction is ended, the version stays 10, and
    // neither the tables nor the RODO_INFO column of the step remain.
    EXPECT_EQ(failed, 11);
    EXPECT_FALSE(err.isEmpty());
    EXPECT_FALSE(tr.active());
    EXPECT_EQ(version(), 10);
    EXPECT_FALSE(relation("UPRAWNIENIA"));
    EXPECT_FALSE(relation("UPRAWNIENIA_SCHEMAT"));
    EXPECT_FALSE(column("SPOLKI", "RODO_INFO"));
}

TEST_F(Upgrade, FailedDataPartIsRetried)
{
    QString err;
    ASSERT_TRUE(upgradeDatabase(conn, 1, &err)) << err.toStdString();
    // Seeds after the upgrade, so the house number must be non-null.
    seedCompanyAndMember("'1'");
    // Back to 5 without step 6's columns; a trigger makes its data part fail.
    exec(conn,
         "ALTER TABLE SPOLKI DROP MIN_KWOTA_SKL_PODSTAWA, DROP DOMYSLNY_RAPORT_SKL, DROP DOMYSLNY_RAPORT_UP, "
         "DROP DOMYSLNY_RAPORT_WEZW, DROP CZY_MIN_KWOTA");
    // Removes step 6's columns and sets the version to 5.
    exec(conn, "ALTER TABLE SPOLKI_OKR DROP MIN_KWOTA_SKL");
    exec(conn, "ALTER TABLE DOK DROP POMIN_ROZRACH");
    exec(conn, "UPDATE WERSJA_DB SET WERSJA = 5");
    exec(conn, "CREATE EXCEPTION E_TEST 'data part refused'");
    {
        // The blocking trigger is committed in its own transaction before the upgrade starts.
        Transaction ddl(conn);
        // Every update of SPOLKI_OKR now raises E_TEST, which step 6's data part triggers.
        execRaw(ddl, "CREATE TRIGGER SPOLKI_OKR_BU FOR SPOLKI_OKR BEFORE UPDATE AS BEGIN EXCEPTION E_TEST; END");
        ddl.commit();
    }
    Transaction tr(conn);
    int failed = 0;
    // Step 6 fails with the trigger's message, and the version stays 5.
    EXPECT_FALSE(upgradeDatabase(tr, 5, &err, {}, &failed));
    EXPECT_EQ(failed, 6);
    EXPECT_TRUE(err.contains("data part refused")) << err.toStdString();
    EXPECT_EQ(version(), 5);
    // The first part's column stays in place while its default stays unset, so step 6 must run
    // again on the next start.
    EXPECT_TRUE(column("SPOLKI", "DOMYSLNY_RAPORT_SKL"));
    EXPECT_TRUE(scalar(conn, "SELECT DOMYSLNY_RAPORT_SKL FROM SPOLKI").isNull());

    // Next start: step 6 again, its first part skipped, the defaults set.
    exec(conn, "DROP TRIGGER SPOLKI_OKR_BU");
    ASSERT_TRUE(upgradeDatabase(tr, 5, &err, {}, &failed)) << err.toStdString();
    EXPECT_EQ(version(), 16);
    EXPECT_EQ(scalar(conn, "SELECT DOMYSLNY_RAPORT_SKL FROM SPOLKI").toInt(), 100);
    EXPECT_EQ(scalar(conn, "SELECT MIN_KWOTA_SKL FROM SPOLKI_OKR").toInt(), 0);
}

} // namespace
