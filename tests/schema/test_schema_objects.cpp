// The base schema as created: version, seed rows, what version 1 holds and
// what it leaves to the upgrade, key procedures, character set, UDX tables.
#include "SchemaFixture.h"

#include "schema/Schema.h"

#include <QFileInfo>

using namespace orven;
using namespace orven::test;

namespace {

// Helpers that ask the Firebird catalogue whether an object exists. Each returns true on at least
// one matching row. The catalogue holds unquoted names in upper case, so callers pass upper-case
// names.
class SchemaObjects : public OrvenDbTest {
protected:
    bool hasRelation(const QString& name)
    {
        return scalar("select count(*) from rdb$relations where rdb$relation_name = :N", {{"N", name}}).toInt() > 0;
    }
    bool hasColumn(const QString& table, const QString& column)
    {
        return scalar("select count(*) from rdb$relation_fields where rdb$relation_name = :T and rdb$field_name = :C",
                      {{"T", table}, {"C", column}})
                   .toInt()
            > 0;
    }
    bool hasProcedure(const QString& name)
    {
        return scalar("select count(*) from rdb$procedures where rdb$procedure_name = :N", {{"N", name}}).toInt() > 0;
    }
};

TEST_F(SchemaObjects, CarriesVersionOneInOneRowAndOneConfigRow)
{
    // Exactly one version row, so readers of wersja_db never have to pick between rows.
    const ResultSet rs = all("select wersja from wersja_db");
    ASSERT_EQ(rs.rows.size(), 1);
    EXPECT_EQ(rs.rows[0].value(0).toInt(), schemat::kBaseVersion);
    // Pins the constant too; moving it away from 1 fails here, not only in the row check above.
    EXPECT_EQ(schemat::kBaseVersion, 1);
    EXPECT_EQ(scalar("select count(*) from konfig").toInt(), 1);
}

TEST_F(SchemaObjects, DocumentKindsHaveTheFixedIdsCodesAndSides)
{
    // nalez is the expected czy_naleznosc flag and grupa the expected document group.
    struct Kind {
        int id;
        const char* kod;
        int nalez;
        int grupa;
    };
    const Kind kinds[]
        = {{0, "UP", 1, 1},    {1, "SKL", 1, 1},   {2, "ODS", 1, 1},   {3, "WEZW", 1, 1},  {4, "UM", 0, 1},
           {10, "BO_N", 1, 2}, {11, "BO_S", 0, 2}, {12, "BZ_N", 0, 2}, {13, "BZ_S", 1, 2}, {100, "BP", 0, 3},
           {101, "BW", 1, 3},  {102, "KP", 0, 4},  {103, "KW", 1, 4}};
    // The row count must match the table, so an extra seeded kind also fails.
    EXPECT_EQ(scalar("select count(*) from dok_typy").toInt(), int(std::size(kinds)));
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.kod);
        const Row r
            = one("select kod, czy_naleznosc, id_dok_grupy, aktywny, blokada from dok_typy where id_dok_typ = :T",
                  {{"T", k.id}});
        ASSERT_FALSE(r.isEmpty());
        EXPECT_EQ(r.value(0).toString(), QString::fromLatin1(k.kod));
        EXPECT_EQ(r.value(1).toInt(), k.nalez);
        EXPECT_EQ(r.value(2).toInt(), k.grupa);
        // Every seeded kind is active and not locked.
        EXPECT_EQ(r.value(3).toInt(), 1);
        EXPECT_EQ(r.value(4).toInt(), 0);
    }
    // Receivables, payments and opening balances enter the open-item lists; the
    // demand letter, the write-off and the closing documents do not.
    QStringList settled;
    for (const Row& r : all("select id_dok_typ from dok_typy where rozrachunki = 1 order by id_dok_typ").rows)
        settled << r.value(0).toString();
    EXPECT_EQ(settled.join(','), "0,1,2,10,11,100,101,102,103");
    // Four groups, matching the group ids 1 to 4 used above.
    EXPECT_EQ(scalar("select count(*) from dok_grupy").toInt(), 4);
}

TEST_F(SchemaObjects, PostingVariablesAreTheEightTheGeneratorFills)
{
    // Ordered by key, so the list below also checks the order of the seed rows.
    const ResultSet rs = all("select kod, id_dok_grupy from def_zmienne_dek order by id_zmienna");
    QStringList codes;
    for (const Row& r : rs.rows)
        codes << r.value(0).toString() + ":" + r.value(1).toString();
    EXPECT_EQ(codes,
              QStringList({"KTH_NR:0", "DOK_TYP:0", "DOK_NR:0", "DOK_NR_PELNY:0", "RACH_KOD:3", "RACH_NR:3",
                           "BANK_RAP_NR:3", "KASA_RAP_NR:4"}));
    // A variable added later takes a key after the seed rows.
    exec("insert into def_zmienne_dek (nazwa, kod, id_dok_grupy) values ('Spółka', 'SPOLKA', 0)");
    // Inserted without a key, the row gets 9, just after the eight seed rows, so the key source
    // starts past the seed.
    EXPECT_EQ(scalar("select id_zmienna from def_zmienne_dek where kod = 'SPOLKA'").toInt(), 9);
}

TEST_F(SchemaObjects, LeavesToTheUpgradeWhatItAddsAndHoldsWhatItAlters)
{
    // The upgrade creates these tables, so the base schema must not have them.
    for (const char* t :
         {"USERS", "UPRAWNIENIA", "UPRAWNIENIA_SCHEMAT", "VRK_FILTR", "VKQ_FILTR_POZ", "RPT_UDX", "RPT_ZRODLO"})
        EXPECT_FALSE(hasRelation(t)) << t;
    // Columns the upgrade adds; each must be absent here.
    const std::pair<const char*, const char*> added[] = {{"KONTRAH", "KOR_ADR"},
                                                         {"KONTRAH", "KOR_ID_KODY"},
                                                         {"KONTRAH", "UWAGI"},
                                                         {"KONTRAH", "ZGODA"},
                                                         {"KONTRAH", "UWAGI_DOD"},
                                                         {"SPOLKI", "TYP_GRUNTU"},
                                                         {"SPOLKI", "CZY_MIN_KWOTA"},
                                                         {"SPOLKI", "DRUKUJ_PRZELEW"},
                                                         {"SPOLKI", "RODO_INFO"},
                                                         {"SPOLKI", "PODSTAWA_PRAWNA_1"},
                                                         {"SPOLKI", "CZY_RPT_ZRODLO_SKL"},
                                                         {"SPOLKI_OKR", "MIN_KWOTA_SKL"},
                                                         {"DOK", "POMIN_ROZRACH"},
                                                         {"DOK_TYPY", "CZY_NALICZAC_ODSETKI"},
                                                         {"DOK_TYPY", "ID_RPT_ZRODLO"},
                                                         {"KONFIG", "VER_UDX_ENGINE"},
                                                         {"WERSJA_DB", "WERSJA_UDX"}};
    for (const auto& [t, c] : added)
        EXPECT_FALSE(hasColumn(t, c)) << t << "." << c;
    // Procedures the upgrade creates; each must be absent here.
    for (const char* p : {"USUN_BLOKADY", "DOK_ROZEPNIJ_SPLATY", "SP_GEN_VRK_FILTR_ID"})
        EXPECT_FALSE(hasProcedure(p)) << p;

    // Locks cleared by the upgrade's USUN_BLOKADY, the nullable house number it
    // makes NOT NULL, and the index it drops.
    for (const char* t : {"KONTRAH", "DEKRETY", "DOK", "DOK_TYPY", "REJ_GMIN", "REJ_MIEJSCOWOSCI", "REJ_POWIATOW",
                          "REJ_WOJEWODZTW", "SPOLKI"})
        EXPECT_TRUE(hasColumn(t, "BLOKADA")) << t;
    // A null or zero null flag means the house number still accepts NULL.
    EXPECT_EQ(scalar("select coalesce(rdb$null_flag, 0) from rdb$relation_fields "
                     "where rdb$relation_name = 'KONTRAH' and rdb$field_name = 'ADR_NR_DOMU'")
                  .toInt(),
              0);
    // The index exists here, so the upgrade has something to drop.
    EXPECT_EQ(scalar("select count(*) from rdb$indices where rdb$index_name = 'RACHUNKI_KONTO' "
                     "and rdb$relation_name = 'RACHUNKI'")
                  .toInt(),
              1);
    // exec throws if the drop fails, so the test also checks that the index can be dropped as the
    // upgrade needs.
    exec("drop index rachunki_konto");
}

TEST_F(SchemaObjects, KeyProceduresDrawKeysNotYetUsed)
{
    // Each of these procedures must hand out a key once per call.
    const char* procs[] = {"SP_GEN_SPOLKI_ID",       "SP_GEN_RACHUNKI_ID",     "SP_GEN_KONTRAH_ID",
                           "SP_GEN_DZIALKI_ID",      "SP_GEN_DZIALKI_SPRZ_ID", "SP_GEN_REJ_WOJEWODZTW_ID",
                           "SP_GEN_REJ_POWIATOW_ID", "SP_GEN_REJ_GMIN_ID",     "SP_GEN_REJ_MIEJSCOWOSCI_ID",
                           "SP_GEN_DOK_ID",          "SP_GEN_RAPORTY_ID",      "SP_GEN_DEKRETY_ID",
                           "SP_GEN_DEKRETY_POZ_ID"};
    // Each procedure runs twice: the first key must be positive and the second exactly one more.
    for (const char* p : procs) {
        SCOPED_TRACE(p);
        StoredProc sp(tr(), p, {});
        sp.execute();
        const int first = sp.output("ID").toInt();
        sp.execute();
        EXPECT_GT(first, 0);
        EXPECT_EQ(sp.output("ID").toInt(), first + 1);
    }
    // A key drawn for a row never written stays unused; a row without a key gets the next one.
    seedWorld();
    // Draws a key without writing a row that uses it.
    const int drawn = scalar("select id from sp_gen_kontrah_id").toInt();
    // The insert gives no key, so one is assigned: drawn + 1, which skips the drawn key and does
    // not reuse it.
    exec("insert into kontrah (nazwisko, adr_nr_domu) values ('Nowak', '3')");
    EXPECT_EQ(scalar("select id_kontrah from kontrah where nazwisko = 'Nowak'").toInt(), drawn + 1);
}

TEST_F(SchemaObjects, TextsAreWin1250WithPolishCollation)
{
    // The collation can be set on the column or on its domain; coalesce takes the column's first.
    const Row r = one("select cs.rdb$character_set_name, coalesce(rf.rdb$collation_id, f.rdb$collation_id) "
                      "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                      "join rdb$character_sets cs on cs.rdb$character_set_id = f.rdb$character_set_id "
                      "where rf.rdb$relation_name = 'KONTRAH' and rf.rdb$field_name = 'NAZWISKO'");
    // Catalogue names are fixed-width and padded with spaces, hence trimmed.
    EXPECT_EQ(r.value(0).toString().trimmed(), "WIN1250");
    EXPECT_EQ(
        scalar(
            "select rdb$collation_name from rdb$collations where rdb$character_set_id = 51 and rdb$collation_id = :C",
            {{"C", r.value(1)}})
            .toString()
            .trimmed(),
        "PXW_PLK");
    // Polish letters survive the round trip and sort in the Polish order.
    seedWorld();
    // Names are bound from UTF-8 strings, so they must pass through the database's character set.
    for (const char* n : {"Łukasiewicz", "Lis", "Żak", "Zając", "Ćwik", "Cieślak"})
        exec("insert into kontrah (nazwisko, adr_nr_domu) values (:N, '1')", {{"N", QString::fromUtf8(n)}});
    // Leaves out the seeded contractor so that only the inserted names are sorted.
    const ResultSet rs = all("select nazwisko from kontrah where nazwisko <> 'Kowalski' order by nazwisko");
    QStringList names;
    for (const Row& row : rs.rows)
        names << row.value(0).toString();
    // The Polish order puts each accented letter after its base letter: C, Ć, L, Ł, Z, Ż.
    EXPECT_EQ(names, QStringList({"Cieślak", "Ćwik", "Lis", "Łukasiewicz", "Zając", "Żak"}));
}

TEST_F(SchemaObjects, UsageFlagsAreSetWhenRowsComeIntoUse)
{
    // Seeding uses the region rows, so each already has its flag set.
    seedWorld();
    EXPECT_EQ(scalar("select uzyty from rej_wojewodztw where id_wojewodztwo = 1").toInt(), 1);
    EXPECT_EQ(scalar("select uzyty from rej_powiatow where id_powiat = 1").toInt(), 1);
    EXPECT_EQ(scalar("select uzyta from rej_gmin where id_gmina = 1").toInt(), 1);
    EXPECT_EQ(scalar("select uzyty from rej_miejscowosci where id_kody = 1").toInt(), 1);
    // The contractor has no flag at all, NULL not 0, before anything refers to it.
    EXPECT_TRUE(scalar("select uzyty from kontrah where id_kontrah = 2").isNull());
    // A parcel owned by 2 and leased by 3 in company 2 marks both contractors and the company as
    // used.
    exec("insert into dzialki (id_dzialki, id_kontrah_wl, id_kontrah_dz, id_spolki, id_kody, pow_m, pow_d, pow) "
         "values (50, 2, 3, 2, 1, 1, 0, 1)");
    EXPECT_EQ(scalar("select count(*) from kontrah where uzyty = 1 and id_kontrah in (2, 3)").toInt(), 2);
    EXPECT_EQ(scalar("select uzyta from spolki where id_spolki = 2").toInt(), 1);
    // The parcel itself counts as used only once a document line names it.
    EXPECT_EQ(scalar("select uzyta from dzialki where id_dzialki = 50").toInt(), 0);
    const int dok = addDoc(1, zl("10"), 1, 2, 2);
    // A document line naming parcel 50 is what sets its flag to 1.
    exec("insert into dok_poz (id_dok, id_dzialki, id_dok_typ_dok, id_dok_typ_poz, kwota) values (:D, 50, 1, -1, 10)",
         {{"D", dok}});
    EXPECT_EQ(scalar("select uzyta from dzialki where id_dzialki = 50").toInt(), 1);
}

TEST(UdxSchema, SysHoldsTheRegistryAndAnalysisTablesAndWynStartsEmpty)
{
    // A plain test with no fixture: it makes its own database file and connection and removes the
    // file at the end.
    const QString sys = freshUdxSysDb();
    Connection c;
    c.open(embeddedParams(sys));
    {
        Transaction t(c);
        t.start();
        for (const char* table :
             {"DEF_AN", "DEF_AN_GR", "DEF_AN_TYP", "DEF_AN_KTH", "DEF_AN_PARAM", "DEF_AN_POZIOM", "DEF_AN_ZAPYT",
              "DEF_AN_ZAPYT_BIGSQL", "DEF_AN_DB", "DEF_AN_RAPORTY", "DEF_DB", "LST_ZRODLA", "LOG_RUN_AN"}) {
            Query q(t, "select count(*) from rdb$relations where rdb$relation_name = :N");
            q.bind("N", QString::fromLatin1(table));
            EXPECT_EQ(q.fetchOne().value(0).toInt(), 1) << table;
        }
        // A path with Polish letters is stored and read back to check that the sys database keeps
        // non-ASCII text.
        Query ins(t,
                  "insert into def_db (id_def_db, nazwa, aktywna, db_driver_id, db_name, db_user, db_pass, db_server, "
                  "db_protocol) values (2, 'ORVEN', 1, 'IB', :DB, 'SYSDBA', 'tajne', '127.0.0.1', 'TCPIP')");
        ins.bind("DB", QString::fromUtf8("/dane/Spółki/ORVEN.FDB")).exec();
        Query sel(t, "select db_name from def_db where id_def_db = 2");
        EXPECT_EQ(sel.fetchOne().value(0).toString(), QString::fromUtf8("/dane/Spółki/ORVEN.FDB"));
        // Committed before the connection is closed.
        t.commit();
    }
    c.close();
    QFile::remove(sys);

    const QString wyn = freshUdxWynDb();
    c.open(embeddedParams(wyn));
    {
        Transaction t(c);
        t.start();
        // Counts only tables not flagged as system, so an empty wyn database gives 0.
        Query q(t, "select count(*) from rdb$relations where coalesce(rdb$system_flag, 0) = 0");
        EXPECT_EQ(q.fetchOne().value(0).toInt(), 0);
    }
    c.close();
    QFile::remove(wyn);
}

TEST(SchemaCreation, ForcedWritesStayOnForRealDatabasesAndAnExistingFileIsKept)
{
    // A database made by createOrvenDatabase, checked through the monitoring table.
    const QString path = testDbDir() + "/created_forced.fdb";
    schemat::createOrvenDatabase(embeddedParams(path));
    Connection c;
    c.open(embeddedParams(path));
    {
        Transaction t(c);
        t.start();
        Query q(t, "select mon$forced_writes from mon$database");
        // 1 means forced writes are on.
        EXPECT_EQ(q.fetchOne().value(0).toInt(), 1);
    }
    c.close();
    QFile::remove(path);

    // Creating over an existing file fails and keeps that file.
    const QString existing = freshUdxWynDb();
    const qint64 size = QFileInfo(existing).size();
    // Creating over the file must throw DbError.
    EXPECT_THROW(schemat::createUdxWynDatabase(embeddedParams(existing)), DbError);
    // The unchanged size shows the existing file was left as it was.
    EXPECT_EQ(QFileInfo(existing).size(), size);
}

} // namespace
