/*
 * Builds and runs the schema upgrade for a Firebird database, one step for each version from 2 to
 * 16. Each step is a list of DDL statements (the first part) and an optional list of data
 * statements, and many statements carry a system-table select that skips them when the object
 * already exists. upgradeDatabase walks the versions from fromVersion+1 up to kWersjaBazy through
 * runUpgradeStep. That function takes over the transaction, commits the first part, then commits
 * the data part together with the new version number. Procedure and trigger bodies come from the
 * upgrade_procs.sql resource, which is parsed once into a table keyed by name. After the steps,
 * two repairs run, and the password-column and UDX-registry helpers at the end stand apart from
 * the step sequence.
 */
#include "schema/SchemaUpgrade.h"
#include "schema/Passwords.h"
#include "platform/data/UnitOfWork.h"
#include "schema/Schema.h"
#include <QHash>
#include <QStringList>

namespace orven::schemat {

namespace {

using S = UpgradeStatement;

// The name values are spliced into the text, not bound, so callers pass them in the upper case the
// server stores for unquoted identifiers; a row comes back only when the column exists.
QString columnExists(const QString& table, const QString& column)
{
    return QStringLiteral("select 1 from rdb$relation_fields where rdb$relation_name = '%1' and rdb$field_name = '%2'")
        .arg(table, column);
}
QString tableExists(const QString& table)
{
    return QStringLiteral("select 1 from rdb$relations where rdb$relation_name = '%1'").arg(table);
}
QString generatorExists(const QString& gen)
{
    return QStringLiteral("select 1 from rdb$generators where rdb$generator_name = '%1'").arg(gen);
}
QString indexExists(const QString& idx)
{
    return QStringLiteral("select 1 from rdb$indices where rdb$index_name = '%1'").arg(idx);
}
QString constraintExists(const QString& name)
{
    return QStringLiteral("select 1 from rdb$relation_constraints where rdb$constraint_name = '%1'").arg(name);
}
// The reverse: the object is gone already (a dropped index).
QString indexMissing(const QString& idx)
{
    // rdb$database always holds exactly one row, so this select returns a row only when no index
    // has that name, which makes a guarded DROP INDEX skip itself on a rerun.
    return QStringLiteral("select 1 from rdb$database where not exists "
                          "(select 1 from rdb$indices where rdb$index_name = '%1')")
        .arg(idx);
}

// One ALTER TABLE can add several columns when columnsSql carries further ", ADD ..." items; only
// firstColumn is checked. For example, step6 adds five SPOLKI columns, and the whole statement is
// skipped once MIN_KWOTA_SKL_PODSTAWA exists.
S addColumns(const QString& table, const QString& columnsSql, const QString& firstColumn)
{
    return S {QStringLiteral("ALTER TABLE %1 ADD %2").arg(table, columnsSql), columnExists(table, firstColumn), {}};
}

// A procedure or trigger text of the upgrade (upgrade_procs.sql), found by the name
// on its marker line "--@ NAME"; the text runs up to the next marker.
QString upgradeText(const QString& name)
{
    // The table is built on the first call only, as a function-local static; if resourceText
    // throws during that build, the next call tries again.
    static const QHash<QString, QString> texts = [] {
        QHash<QString, QString> t;
        const QString marker = QStringLiteral("--@ ");
        QString current;
        QStringList lines;
        // Trailing blank lines are dropped before the text is stored. Lines before the first
        // marker are never kept because current is still empty, and a repeated name replaces the
        // earlier text in the hash.
        auto keep = [&] {
            while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
                lines.removeLast();
            if (!current.isEmpty())
                t.insert(current, lines.join(QLatin1Char('\n')));
        };
        for (const QString& line :
             schemat::resourceText(QStringLiteral("upgrade_procs.sql")).split(QLatin1Char('\n'))) {
            if (line.startsWith(marker)) {
                keep();
                // For the line "--@ USERS_BI", the name becomes "USERS_BI"; the marker line itself
                // is not part of the text.
                current = line.mid(marker.size()).trimmed();
                lines.clear();
            } else if (!current.isEmpty()) {
                lines << line;
            }
        }
        // Stores the block after the last marker, which no following marker would otherwise close.
        keep();
        return t;
    }();
    const auto it = texts.constFind(name);
    // A missing name throws while the step is still being built, before any of its statements
    // touch the database.
    if (it == texts.constEnd())
        throw DbError(QStringLiteral("Brak tekstu procedury w skrypcie aktualizacji: ") + name);
    return *it;
}

UpgradeStep step2()
{
    UpgradeStep s;
    // The NULL house numbers are filled before the NOT NULL change because that change fails while
    // NULLs remain. Step 2 has no data part, so everything here is committed in one go together
    // with version 2.
    s.firstPart = {
        S {"UPDATE KONTRAH SET ADR_NR_DOMU = ' ' WHERE ADR_NR_DOMU IS NULL", {}, {}},
        // The server refuses writes to its system tables: the same mark through DDL.
        S {"ALTER TABLE KONTRAH ALTER ADR_NR_DOMU SET NOT NULL", {}, {}},
        S {"CREATE GENERATOR GEN_VRK_FILTR_ID", generatorExists("GEN_VRK_FILTR_ID"), {}},
        S {"CREATE TABLE VRK_FILTR (\n"
           "  ID_FILTR INTEGER NOT NULL,\n"
           "  VRK_GRID VARCHAR(60) NOT NULL COLLATE PXW_PLK,\n"
           "  VRK_FORM VARCHAR(60) NOT NULL COLLATE PXW_PLK,\n"
           "  VER_ORVEN VARCHAR(15) COLLATE PXW_PLK,\n"
           "  NAZWA VARCHAR(150) COLLATE PXW_PLK,\n"
           "  FILTR VARCHAR(1024) COLLATE PXW_PLK)",
           tableExists("VRK_FILTR"),
           {}},
        S {"ALTER TABLE VRK_FILTR ADD CONSTRAINT PK_VRK_FILTR PRIMARY KEY (ID_FILTR)",
           constraintExists("PK_VRK_FILTR"),
           {}},
        S {"CREATE INDEX VRK_FILTR_IDX1 ON VRK_FILTR (VRK_GRID, VRK_FORM)", indexExists("VRK_FILTR_IDX1"), {}},
        S {upgradeText("VRK_FILTR_BI"), {}, {}},
        S {upgradeText("SP_GEN_VRK_FILTR_ID"), {}, {}},
        S {"GRANT EXECUTE ON PROCEDURE SP_GEN_VRK_FILTR_ID TO SYSDBA", {}, {}},
        S {"CREATE GENERATOR GEN_VKQ_FILTR_POZ_ID", generatorExists("GEN_VKQ_FILTR_POZ_ID"), {}},
        S {"CREATE TABLE VKQ_FILTR_POZ (\n"
           "  ID_FILTR_POZ INTEGER NOT NULL,\n"
           "  ID_FILTR INTEGER NOT NULL,\n"
           "  POLE VARCHAR(60) NOT NULL,\n"
           "  NAZWA_POLA VARCHAR(120),\n"
           "  ID_FILTR_WAR INTEGER,\n"
           "  WART_OD VARCHAR(60),\n"
           "  WART_DO VARCHAR(60),\n"
           "  OPERATOR SMALLINT,\n"
           "  ZAPYTAJ SMALLINT,\n"
           "  W_SRODKU SMALLINT,\n"
           "  NAWIAS_OTW SMALLINT,\n"
           "  NAWIAS_ZAM SMALLINT)",
           tableExists("VKQ_FILTR_POZ"),
           {}},
        S {"ALTER TABLE VKQ_FILTR_POZ ADD CONSTRAINT PK_VKQ_FILTR_POZ PRIMARY KEY (ID_FILTR, ID_FILTR_POZ)",
           constraintExists("PK_VKQ_FILTR_POZ"),
           {}},
        S {upgradeText("VKQ_FILTR_POZ_BI"), {}, {}},
        S {"COMMENT ON COLUMN VKQ_FILTR_POZ.OPERATOR IS 'Operator przed warunkiem: 0-brak, 1-OR, 2-AND'", {}, {}},
        S {upgradeText("SP_GEN_VKQ_FILTR_POZ_ID"), {}, {}},
        S {"GRANT EXECUTE ON PROCEDURE SP_GEN_VKQ_FILTR_POZ_ID TO SYSDBA", {}, {}},
    };
    return s;
}

UpgradeStep step3()
{
    UpgradeStep s;
    // The column is only written in the data part, after runUpgradeStep has committed the ALTER.
    s.firstPart = {addColumns("DOK_TYPY", "CZY_NALICZAC_ODSETKI INTEGER", "CZY_NALICZAC_ODSETKI")};
    s.dataPart = {S {"UPDATE DOK_TYPY SET CZY_NALICZAC_ODSETKI = 1 WHERE ID_DOK_TYP IN (1, 10)", {}, {}}};
    return s;
}

UpgradeStep step4()
{
    UpgradeStep s;
    // Guarded by indexMissing, so a rerun after the index is gone skips the DROP instead of
    // failing.
    s.firstPart = {S {"DROP INDEX RACHUNKI_KONTO", indexMissing("RACHUNKI_KONTO"), {}}};
    return s;
}

// The tables USUN_BLOKADY clears (its text in upgrade_procs.sql names the same ones).
const QStringList& lockTables()
{
    // Nine tables; step5 grants SELECT and UPDATE on each of them to the procedure.
    static const QStringList t {"KONTRAH",      "DEKRETY",        "DOK",   "DOK_TYPY", "REJ_GMIN", "REJ_MIEJSCOWOSCI",
                                "REJ_POWIATOW", "REJ_WOJEWODZTW", "SPOLKI"};
    return t;
}

UpgradeStep step5()
{
    UpgradeStep s;
    // The procedure is created before the grants that name it, so the order is one CREATE, nine
    // table grants, then the EXECUTE grant.
    s.firstPart << S {upgradeText("USUN_BLOKADY"), {}, {}};
    for (const QString& t : lockTables())
        s.firstPart << S {QStringLiteral("GRANT SELECT, UPDATE ON %1 TO PROCEDURE USUN_BLOKADY").arg(t), {}, {}};
    s.firstPart << S {"GRANT EXECUTE ON PROCEDURE USUN_BLOKADY TO SYSDBA", {}, {}};
    return s;
}

UpgradeStep step6()
{
    UpgradeStep s;
    // The COMMENT statements follow the addColumns calls whose columns they name, because a
    // comment on a missing column fails.
    s.firstPart = {
        S {"UPDATE DOK_TYPY SET NAZWA = 'Umorzenie', OPIS = 'Umorzenie' WHERE ID_DOK_TYP = 4", {}, {}},
        addColumns("DOK", "POMIN_ROZRACH SMALLINT", "POMIN_ROZRACH"),
        S {"COMMENT ON COLUMN DOK.POMIN_ROZRACH IS '1-pomijany w rozrachunkach'", {}, {}},
        addColumns("SPOLKI",
                   "MIN_KWOTA_SKL_PODSTAWA VARCHAR(512), ADD DOMYSLNY_RAPORT_SKL INT, ADD DOMYSLNY_RAPORT_UP INT, "
                   "ADD DOMYSLNY_RAPORT_WEZW INT, ADD CZY_MIN_KWOTA SMALLINT",
                   "MIN_KWOTA_SKL_PODSTAWA"),
        S {"COMMENT ON COLUMN SPOLKI.DOMYSLNY_RAPORT_SKL IS 'pole tag w raporcie od 100'", {}, {}},
        S {"COMMENT ON COLUMN SPOLKI.DOMYSLNY_RAPORT_UP IS 'pole tag w raporcie od 200'", {}, {}},
        S {"COMMENT ON COLUMN SPOLKI.DOMYSLNY_RAPORT_WEZW IS 'pole tag w raporcie od 300'", {}, {}},
        addColumns("SPOLKI_OKR", "MIN_KWOTA_SKL NUMERIC(15,2)", "MIN_KWOTA_SKL"),
    };
    // The report defaults 100, 200 and 300 match the "od 100/200/300" tag ranges that the first
    // part writes into the column comments.
    s.dataPart = {
        S {"UPDATE SPOLKI SET DOMYSLNY_RAPORT_SKL = 100, DOMYSLNY_RAPORT_UP = 200, DOMYSLNY_RAPORT_WEZW = 300, "
           "CZY_MIN_KWOTA = 0",
           {},
           {}},
        S {"UPDATE SPOLKI_OKR SET MIN_KWOTA_SKL = 0", {}, {}},
    };
    return s;
}

UpgradeStep step7()
{
    UpgradeStep s;
    s.firstPart = {
        addColumns("SPOLKI", "TYP_GRUNTU INTEGER", "TYP_GRUNTU"),
        S {"COMMENT ON COLUMN SPOLKI.TYP_GRUNTU IS '0-wszystkie 1-mel 2-dreny'", {}, {}},
    };
    // Every existing company starts with 0 in the new column.
    s.dataPart = {S {"UPDATE SPOLKI SET TYP_GRUNTU = 0", {}, {}}};
    return s;
}

UpgradeStep step8()
{
    UpgradeStep s;
    // Five KONTRAH columns in one ALTER, checked only by KOR_ID_KODY; there is no data part to
    // fill them.
    s.firstPart
        = {addColumns("KONTRAH",
                      "KOR_ID_KODY INTEGER, ADD KOR_ADR_NR_DOMU VARCHAR(10), ADD KOR_ADR_NR_LOKALU VARCHAR(10), "
                      "ADD KOR_ADR_ULICA VARCHAR(80), ADD KOR_ADR SMALLINT",
                      "KOR_ID_KODY")};
    return s;
}

UpgradeStep step9()
{
    UpgradeStep s;
    // The same statement list is run again by naprawRozepnijSplaty to replace an older body.
    s.firstPart = {S {upgradeText("DOK_ROZEPNIJ_SPLATY"), {}, {}}};
    return s;
}

UpgradeStep step10()
{
    UpgradeStep s;
    // Two separate ALTERs, so each column is checked and added on its own.
    s.firstPart = {
        addColumns("SPOLKI", "DRUKUJ_PRZELEW SMALLINT", "DRUKUJ_PRZELEW"),
        addColumns("SPOLKI", "DRUKUJ_PRZELEW_WEZW SMALLINT", "DRUKUJ_PRZELEW_WEZW"),
    };
    s.dataPart = {
        S {"UPDATE SPOLKI SET DRUKUJ_PRZELEW = 0", {}, {}},
        S {"UPDATE SPOLKI SET DRUKUJ_PRZELEW_WEZW = 0", {}, {}},
    };
    return s;
}

UpgradeStep step11()
{
    UpgradeStep s;
    // This step has no data part, so all of it commits together with version 11. The closing
    // RESTART WITH 20 statements keep generated ids clear of the fixed ids that step12 inserts (1
    // for ADMIN, 1 to 14 for the tree).
    s.firstPart = {
        S {"CREATE TABLE UPRAWNIENIA (\n"
           "  ID_UPRAWNIENIA INTEGER NOT NULL,\n"
           "  ID_GRUPY INTEGER,\n"
           "  ID_UZYTKOWNIK INTEGER,\n"
           "  ID_BAZY INTEGER NOT NULL,\n"
           "  UPR SMALLINT NOT NULL)",
           tableExists("UPRAWNIENIA"),
           {}},
        S {"CREATE INDEX UPRAWNIENIA_IDX1 ON UPRAWNIENIA (ID_UZYTKOWNIK)", indexExists("UPRAWNIENIA_IDX1"), {}},
        S {"CREATE INDEX UPRAWNIENIA_IDX2 ON UPRAWNIENIA (ID_UPRAWNIENIA)", indexExists("UPRAWNIENIA_IDX2"), {}},
        S {"CREATE GENERATOR GEN_UPRAWNIENIA_SCHEMAT_ID", generatorExists("GEN_UPRAWNIENIA_SCHEMAT_ID"), {}},
        S {"CREATE TABLE UPRAWNIENIA_SCHEMAT (\n"
           "  ID_UPRAWNIENIA INTEGER,\n"
           "  \"LEVEL\" SMALLINT,\n"
           "  NAME VARCHAR(255),\n"
           "  INDEKS SMALLINT,\n"
           "  ID_PARENT INTEGER DEFAULT -1,\n"
           "  DEF VARCHAR(64),\n"
           "  DEF_PROSTA VARCHAR(16),\n"
           "  PROGRAM SMALLINT,\n"
           "  DOMYSLNA SMALLINT,\n"
           "  ID_LINIA INTEGER,\n"
           "  ID_STANOWISKA INTEGER)",
           tableExists("UPRAWNIENIA_SCHEMAT"),
           {}},
        S {upgradeText("UPRAWNIENIA_SCHEMAT_BI"), {}, {}},
        S {upgradeText("SP_GEN_UPRAWNIENIA_SCHEMAT_ID"), {}, {}},
        S {"GRANT EXECUTE ON PROCEDURE SP_GEN_UPRAWNIENIA_SCHEMAT_ID TO SYSDBA", {}, {}},
        S {"CREATE GENERATOR GEN_USERS_ID", generatorExists("GEN_USERS_ID"), {}},
        // HASLO holds a password hash (about 100 characters), never a clear password.
        S {"CREATE TABLE USERS (\n"
           "  ID_USER INTEGER NOT NULL,\n"
           "  IDENTYFIKATOR VARCHAR(30) COLLATE PXW_PLK,\n"
           "  NAZWISKO VARCHAR(50) COLLATE PXW_PLK,\n"
           "  IMIE VARCHAR(50) COLLATE PXW_PLK,\n"
           "  HASLO VARCHAR(128),\n"
           "  AKTYWNY SMALLINT,\n"
           "  BLOKADA INTEGER,\n"
           "  UZYTY SMALLINT,\n"
           "  ID_KTH_AN INTEGER,\n"
           "  ADRES_EMAIL VARCHAR(120))",
           tableExists("USERS"),
           {}},
        S {upgradeText("USERS_BI"), {}, {}},
        addColumns("SPOLKI", "RODO_INFO VARCHAR(1024)", "RODO_INFO"),
        S {"ALTER SEQUENCE GEN_UPRAWNIENIA_SCHEMAT_ID RESTART WITH 20", {}, {}},
        S {"ALTER SEQUENCE GEN_USERS_ID RESTART WITH 20", {}, {}},
    };
    return s;
}

// A node of the permission tree: level 0 is the root and children sit one level deeper. indeks is
// the node's position among its siblings, and parent is the id of an earlier node (-1 for the
// root).
struct Wezel {
    int id, level;
    const char* name;
    int indeks, parent;
    const char* def;
    const char* defProsta;
};

// Fourteen nodes with UTF-8 names. For example, node 5 "Generowanie dokumentów" is at level 2
// under node 4 "Dokumenty", and nodes 11, 13 and 14 hang under 10 and 12 in the same way.
const Wezel kDrzewo[] = {
    {1, 0, "ORVEN", 0, -1, "OVN", "OVN"},
    {2, 1, "Spółki", 1, 1, "OVN_SPOLKI", "SPOLKI"},
    {3, 1, "Kontrahenci", 2, 1, "OVN_KTH", "KTH"},
    {4, 1, "Dokumenty", 3, 1, "OVN_DOK", "DOK"},
    {5, 2, "Generowanie dokumentów", 1, 4, "OVN_UPR", "UPR"},
    {6, 1, "Raporty kasowe", 4, 1, "OVN_KASA", "KASA"},
    {7, 1, "Wyciągi bankowe", 5, 1, "OVN_BANK", "BANK"},
    {8, 1, "Rozrachunki", 6, 1, "OVN_ROZ", "ROZ"},
    {9, 1, "Rejestr działek", 7, 1, "OVN_DZIALKI", "DZIALKI"},
    {10, 1, "Użytkownicy", 8, 1, "OVN_USERS", "USERS"},
    {11, 2, "Nadawanie uprawnień", 1, 10, "OVN_USERS_UPR", "UPR"},
    {12, 1, "Inne", 9, 1, "OVN_INNE", "OVN_INNE"},
    {13, 2, "Bilans otwarcia", 1, 12, "OVN_INNE_BO", "BO"},
    {14, 2, "Definicje dekretów", 2, 12, "OVN_INNE_DEKR", "OVN_DEKR"},
};

// Inserts the ADMIN user with id 1, storing only the hash of opt.adminPassword. It then adds one
// UPRAWNIENIA_SCHEMAT row per node and one UPRAWNIENIA row per node giving user 1 the right UPR=1,
// which makes 1+14+14 = 29 unguarded inserts committed with version 12.
UpgradeStep step12(const UpgradeOptions& opt)
{
    UpgradeStep s;
    s.firstPart << S {"INSERT INTO USERS (ID_USER, IDENTYFIKATOR, NAZWISKO, IMIE, HASLO, AKTYWNY, BLOKADA, UZYTY, "
                      "ID_KTH_AN, ADRES_EMAIL) VALUES (1, 'ADMIN', 'Systemu', 'Administrator', :HASLO, 1, 0, 1, 0, '')",
                      {},
                      Params {{"HASLO", Value(hashPassword(opt.adminPassword))}}};
    for (const Wezel& w : kDrzewo)
        s.firstPart << S {"INSERT INTO UPRAWNIENIA_SCHEMAT (ID_UPRAWNIENIA, \"LEVEL\", NAME, INDEKS, ID_PARENT, DEF, "
                          "DEF_PROSTA, PROGRAM, DOMYSLNA, ID_LINIA, ID_STANOWISKA) VALUES "
                          "(:ID, :POZIOM, :NAZWA, :INDEKS, :RODZIC, :DEF, :DEF_PROSTA, 0, 0, 0, 0)",
                          {},
                          Params {{"ID", w.id},
                                  {"POZIOM", w.level},
                                  {"NAZWA", QString::fromUtf8(w.name)},
                                  {"INDEKS", w.indeks},
                                  {"RODZIC", w.parent},
                                  {"DEF", QString::fromUtf8(w.def)},
                                  {"DEF_PROSTA", QString::fromUtf8(w.defProsta)}}};
    for (const Wezel& w : kDrzewo)
        s.firstPart << S {"INSERT INTO UPRAWNIENIA (ID_UPRAWNIENIA, ID_GRUPY, ID_UZYTKOWNIK, ID_BAZY, UPR) "
                          "VALUES (:ID, -1, 1, 0, 1)",
                          {},
                          Params {{"ID", w.id}}};
    return s;
}

UpgradeStep step13()
{
    UpgradeStep s;
    // Both columns are added in one ALTER and checked by PODSTAWA_PRAWNA_1.
    s.firstPart = {addColumns("SPOLKI", "PODSTAWA_PRAWNA_1 VARCHAR(2048), ADD PODSTAWA_PRAWNA_2 VARCHAR(2048)",
                              "PODSTAWA_PRAWNA_1")};
    const QString p1 = podstawaPrawnaGora();
    const QString p2 = podstawaPrawnaDol();
    // The texts are bound as parameters, so runStatements takes the Query path, and every SPOLKI
    // row receives them including their #...# markers.
    s.dataPart = {
        S {"UPDATE SPOLKI SET PODSTAWA_PRAWNA_1 = :P", {}, Params {{"P", p1}}},
        S {"UPDATE SPOLKI SET PODSTAWA_PRAWNA_2 = :P", {}, Params {{"P", p2}}},
    };
    return s;
}

UpgradeStep step14()
{
    UpgradeStep s;
    // CREATE SEQUENCE is Firebird's other spelling of CREATE GENERATOR, so the generatorExists
    // check still applies.
    s.firstPart = {
        addColumns("KONFIG", "VER_UDX_ENGINE INTEGER, ADD PATH_UDX VARCHAR(512)", "VER_UDX_ENGINE"),
        addColumns("WERSJA_DB", "WERSJA_UDX INTEGER", "WERSJA_UDX"),
        S {"CREATE TABLE RPT_UDX (\n"
           "  ID_RPT_UDX INTEGER,\n"
           "  ID_RPT_ZRODLO INTEGER,\n"
           "  ID_SPOLKI INTEGER,\n"
           "  ID_AN INTEGER,\n"
           "  ID_AN_RAPORT INTEGER,\n"
           "  OPIS VARCHAR(120))",
           tableExists("RPT_UDX"),
           {}},
        S {"CREATE SEQUENCE GEN_RPT_UDX_ID", generatorExists("GEN_RPT_UDX_ID"), {}},
        S {upgradeText("SP_GEN_RPT_UDX_ID"), {}, {}},
        S {upgradeText("RPT_UDX_BI"), {}, {}},
        S {"CREATE TABLE RPT_ZRODLO (\n"
           "  ID_RPT_ZRODLO INTEGER,\n"
           "  OPIS VARCHAR(60))",
           tableExists("RPT_ZRODLO"),
           {}},
        addColumns("SPOLKI",
                   "CZY_RPT_ZRODLO_SKL SMALLINT, ADD CZY_RPT_ZRODLO_UP SMALLINT, ADD CZY_RPT_ZRODLO_WEZW SMALLINT",
                   "CZY_RPT_ZRODLO_SKL"),
        addColumns("DOK_TYPY", "ID_RPT_ZRODLO INTEGER", "ID_RPT_ZRODLO"),
    };
    // The three RPT_ZRODLO inserts have no guard, but the data part commits as one unit, so a
    // failed run leaves none of them behind to be duplicated. Document types 1, 3 and 0 map to
    // sources 1, 2 and 3, and every other type maps to 0.
    s.dataPart = {
        S {"UPDATE WERSJA_DB SET WERSJA_UDX = :W", {}, Params {{"W", kWersjaUdx}}},
        S {"UPDATE KONFIG SET VER_UDX_ENGINE = :W, PATH_UDX = '.'", {}, Params {{"W", kWersjaUdx}}},
        S {"INSERT INTO RPT_ZRODLO (ID_RPT_ZRODLO, OPIS) VALUES (1, :O)",
           {},
           Params {{"O", QStringLiteral("Składki")}}},
        S {"INSERT INTO RPT_ZRODLO (ID_RPT_ZRODLO, OPIS) VALUES (2, :O)",
           {},
           Params {{"O", QStringLiteral("Wezwanie do zapłaty")}}},
        S {"INSERT INTO RPT_ZRODLO (ID_RPT_ZRODLO, OPIS) VALUES (3, :O)",
           {},
           Params {{"O", QStringLiteral("Upomnienie")}}},
        S {"UPDATE DOK_TYPY SET ID_RPT_ZRODLO = 1 WHERE ID_DOK_TYP = 1", {}, {}},
        S {"UPDATE DOK_TYPY SET ID_RPT_ZRODLO = 2 WHERE ID_DOK_TYP = 3", {}, {}},
        S {"UPDATE DOK_TYPY SET ID_RPT_ZRODLO = 3 WHERE ID_DOK_TYP = 0", {}, {}},
        S {"UPDATE DOK_TYPY SET ID_RPT_ZRODLO = 0 WHERE ID_DOK_TYP NOT IN (1, 3, 0)", {}, {}},
    };
    return s;
}

UpgradeStep step15()
{
    UpgradeStep s;
    s.firstPart = {addColumns("KONTRAH", "UWAGI VARCHAR(1024), ADD ZGODA INTEGER", "UWAGI")};
    return s;
}

UpgradeStep step16()
{
    UpgradeStep s;
    s.firstPart = {addColumns("KONTRAH", "UWAGI_DOD VARCHAR(1024)", "UWAGI_DOD")};
    return s;
}

// fetchOne gives an empty Row when the select returns nothing, so any returned row counts as
// existing.
bool exists(Transaction& tr, const QString& check)
{
    Query q(tr, check);
    return !q.fetchOne().isEmpty();
}

// The statements run in list order and the first exception propagates. Whatever earlier statements
// wrote stays in the transaction for the caller to commit or roll back.
void runStatements(Transaction& tr, const QVector<UpgradeStatement>& list)
{
    for (const UpgradeStatement& st : list) {
        if (!st.existsCheck.isEmpty() && exists(tr, st.existsCheck))
            continue;
        // A statement without bound values goes through execRaw, so text such as a procedure body
        // is sent exactly as written.
        if (st.params.names().isEmpty()) {
            execRaw(tr, st.sql);
        } else {
            Query q(tr, st.sql);
            q.bind(st.params);
            q.exec();
        }
    }
}

} // namespace

// Kept with its #SPOLKA_NAZWA#, #SPOLKA_ADRES# and similar markers as they stand; step13 stores it
// in PODSTAWA_PRAWNA_1.
QString podstawaPrawnaGora()
{
    return QStringLiteral(
        "Zgodnie z art. 452 oraz 454 Ustawy prawo wodne z 20 lipca 2017 (Dz.U. 2017 poz. 1566 ze zm.) oraz "
        "zatwierdzonym budżetem: #SPOLKA_NAZWA#; #SPOLKA_ADRES#; #SPOLKA_KOD_POCZTOWY# wymierza się składkę "
        "udziałową na rok #DATA_DOK_ROK# za grunty Pana/Pani objęte działalnością Spółki jak następuje:");
}

// Stored by step13 in PODSTAWA_PRAWNA_2, with its #KOSZT_UPOMNIENIA# marker left in place.
QString podstawaPrawnaDol()
{
    return QStringLiteral(
        "Nieuiszczona w  terminie składka udziałowa na postawie art. 454 ust. 4 ww. Ustawy zostanie przymusowo "
        "ściągnięta wraz z odsetkami za zwłokę Wg Rozporządzenia Ministra Finansów z dnia 11 września 2015 r. w "
        "sprawie wysokości kosztów upomnienia skierowanego przez wierzyciela do zobowiązanego przed wszczęciem "
        "egzekucji administracyjnej (Dz. U. z 2015 r., poz. 1526) wskazuje wysokość kosztów upomnienia, (art. 15 "
        "§ 1 ust. z 17 czerwca 1966 r. o postępowaniu egzekucyjnym administracji), które wynoszą "
        "#KOSZT_UPOMNIENIA#zł");
}

// The default of UpgradeOptions::adminPassword; step12 stores only its hash.
QString defaultAdminPassword() { return QStringLiteral("quibe"); }

// The statement is executed with no parameters, and its cursor is closed right away because no
// rows are read from it.
void execRaw(SqlSession& s, const QString& sql)
{
    s.ensureActive();
    auto st = s.prepare(sql);
    st->execute({});
    st->closeCursor();
}

// Only the numbers 2 to 16 give a step, and the step is stamped with its version. For example,
// upgrading from version 0 asks for step 1, gets nullopt, and runUpgradeStep returns true without
// writing any version.
std::optional<UpgradeStep> upgradeStep(int version, const UpgradeOptions& opt)
{
    std::optional<UpgradeStep> s;
    switch (version) {
    case 2: s = step2(); break;
    case 3: s = step3(); break;
    case 4: s = step4(); break;
    case 5: s = step5(); break;
    case 6: s = step6(); break;
    case 7: s = step7(); break;
    case 8: s = step8(); break;
    case 9: s = step9(); break;
    case 10: s = step10(); break;
    case 11: s = step11(); break;
    case 12: s = step12(opt); break;
    case 13: s = step13(); break;
    case 14: s = step14(); break;
    case 15: s = step15(); break;
    case 16: s = step16(); break;
    default: return std::nullopt;
    }
    s->version = version;
    return s;
}

int readSchemaVersion(Transaction& tr)
{
    tr.ensureActive();
    Query q(tr, "SELECT WERSJA FROM WERSJA_DB");
    // An empty WERSJA_DB reads as version 0.
    return q.fetchOne().isEmpty() ? 0 : q.value(QStringLiteral("WERSJA")).toInt();
}

bool runUpgradeStep(Transaction& tr, int version, QString* error, const UpgradeOptions& opt)
{
    std::optional<UpgradeStep> step;
    try {
        // Building the step can throw when a procedure text is missing; that message is returned
        // through error before the transaction is touched.
        step = upgradeStep(version, opt);
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    if (!step)
        return true;
    // The update has no WHERE clause, so every WERSJA_DB row receives the new number.
    const QString versionSql = QStringLiteral("update wersja_db d set d.wersja = %1").arg(version);
    try {
        // The step is the transaction's owner: it commits its parts, and a failure
        // leaves the unit to roll back what the failed part wrote.
        UnitOfWork krok(tr, UnitOfWork::TakeOver {});
        runStatements(tr, step->firstPart);
        if (!step->dataPart.isEmpty()) {
            // The new version goes with the data part, so a failed data part leaves
            // the step to be offered again (its first part is then skipped).
            krok.commitAndContinue();
            runStatements(tr, step->dataPart);
        }
        // The version is written last, in the same commit as the last part. For example, if step
        // 6's data part fails, the version stays at 5; the rerun skips the guarded ALTERs, repeats
        // the COMMENT statements, and then retries the data part.
        execRaw(tr, versionSql);
        krok.commit();
        return true;
    } catch (const DbError& e) {
        if (error)
            *error = e.text();
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
    }
    return false;
}

// The loop is empty when fromVersion is already kWersjaBazy or higher, yet the two repairs still
// run. A repair failure fills error but leaves failedStep at 0. For example, fromVersion 14 runs
// steps 15 and 16 and then the repairs.
bool upgradeDatabase(Transaction& tr, int fromVersion, QString* error, const UpgradeOptions& opt, int* failedStep)
{
    if (failedStep)
        *failedStep = 0;
    for (int v = fromVersion + 1; v <= kWersjaBazy; ++v) {
        if (!runUpgradeStep(tr, v, error, opt)) {
            if (failedStep)
                *failedStep = v;
            return false;
        }
    }
    try {
        naprawRozepnijSplaty(tr);
        // The index repair uses units of its own on the connection, after naprawRozepnijSplaty has
        // committed tr.
        naprawIndeksyNumeracji(tr.connection());
    } catch (const DbError& e) {
        if (error)
            *error = e.text();
        return false;
    }
    return true;
}

void naprawRozepnijSplaty(Transaction& tr)
{
    // CONTAINING in Firebird ignores case. When the procedure is absent, or its body already
    // mentions CZY_KOSZTY_UPOMNIENIA, nothing is replaced, but the transaction is still committed
    // to end it.
    tr.ensureActive();
    // Only a procedure created before the value followed the flags is replaced.
    if (!exists(tr,
                "SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'DOK_ROZEPNIJ_SPLATY' "
                "AND RDB$PROCEDURE_SOURCE NOT CONTAINING 'CZY_KOSZTY_UPOMNIENIA'")) {
        tr.commit();
        return;
    }
    try {
        runStatements(tr, step9().firstPart);
        tr.commit();
    } catch (...) {
        // The rollback runs only when the transaction is still active, and the error is rethrown
        // to the caller.
        if (tr.active())
            tr.rollback();
        throw;
    }
}

namespace {
struct IndeksNumeracji {
    const char* nazwa;
    // The columns must use the same ", " separator that kolumnyIndeksuMalejacego joins with,
    // because the two strings are compared exactly.
    const char* kolumny; // in order, the last one the number walked down
};
// As the base schema creates them.
const IndeksNumeracji kIndeksyNumeracji[] = {
    {"DOK_SPOLKA_OKRES", "ID_SPOLKI, ID_OKRES, ID_DOK_TYP, NR_DOK_L"},
    {"DOK_SPOLKA_NR_PELNY", "ID_SPOLKI, ID_DOK_TYP, NR_DOK_PELNY"},
};

// The index's columns in order, comma separated; empty when there is no such index
// or it is not a descending one.
QString kolumnyIndeksuMalejacego(Transaction& tr, const QString& nazwa)
{
    // In Firebird, RDB$INDEX_TYPE = 1 marks a descending index. TRIM removes the padding of the
    // CHAR field name, and only indexes on DOK are considered; for example, a matching
    // DOK_SPOLKA_NR_PELNY returns "ID_SPOLKI, ID_DOK_TYP, NR_DOK_PELNY".
    Query q(tr,
            "SELECT TRIM(S.RDB$FIELD_NAME) AS KOLUMNA FROM RDB$INDICES I "
            "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
            "WHERE I.RDB$INDEX_NAME = :NAZWA AND I.RDB$RELATION_NAME = 'DOK' AND I.RDB$INDEX_TYPE = 1 "
            "ORDER BY S.RDB$FIELD_POSITION");
    q.bind("NAZWA", nazwa);
    QStringList kolumny;
    q.open();
    while (q.next())
        kolumny << q.value(QStringLiteral("KOLUMNA")).toString();
    q.close();
    return kolumny.join(QStringLiteral(", "));
}
} // namespace

void naprawIndeksyNumeracji(Connection& c)
{
    for (const IndeksNumeracji& ix : kIndeksyNumeracji) {
        const QString nazwa = QString::fromLatin1(ix.nazwa);
        // Each change of the metadata is committed before the next one can use it.
        UnitOfWork u(c);
        // An index already in the expected descending form is left alone, and nothing is committed
        // for it.
        if (kolumnyIndeksuMalejacego(u, nazwa) == QLatin1String(ix.kolumny))
            continue;
        // An older database holds an ascending index of that name without the number.
        Query jest(u, "SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = :NAZWA");
        jest.bind("NAZWA", nazwa);
        // Any index of that name is dropped, whatever its form. The existence query is closed
        // before the DROP so that no cursor over RDB$INDICES stays open.
        if (!jest.fetchOne().isEmpty()) {
            jest.close();
            execRaw(u, QStringLiteral("DROP INDEX %1").arg(nazwa));
            u.commitAndContinue();
        }
        execRaw(u, QStringLiteral("CREATE DESCENDING INDEX %1 ON DOK (%2)").arg(nazwa, QLatin1String(ix.kolumny)));
        u.commit();
    }
}

bool upgradeDatabase(Connection& c, int fromVersion, QString* error, const UpgradeOptions& opt, int* failedStep)
{
    Transaction tr(c);
    // A fresh Transaction on c; the steps and repairs start it as they need.
    return upgradeDatabase(tr, fromVersion, error, opt, failedStep);
}

namespace {
// Characters USERS.HASLO holds; -1 when there is no such column.
int passwordColumnLength(Transaction& tr)
{
    tr.ensureActive();
    Query q(tr,
            "SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF "
            "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
            "WHERE RF.RDB$RELATION_NAME = 'USERS' AND RF.RDB$FIELD_NAME = 'HASLO'");
    const Row r = q.fetchOne();
    q.close();
    // The length is read from the domain behind the column (RDB$FIELD_SOURCE), and -1 means that
    // USERS.HASLO is missing.
    return r.isEmpty() ? -1 : r.value(q.indexOf(QStringLiteral("RDB$CHARACTER_LENGTH"))).toInt();
}
} // namespace

// 128 is the width that step11 creates and that ensurePasswordColumn widens to.
bool passwordColumnHoldsHash(Transaction& tr) { return passwordColumnLength(tr) >= 128; }

void storePassword(Transaction& tr, int idUser, const QString& password)
{
    Command upd(tr, "UPDATE USERS SET HASLO = :HASLO WHERE ID_USER = :ID_USER");
    upd.bind("HASLO", hashPassword(password)).bind("ID_USER", idUser);
    upd.exec();
}

// Returns true even when no row changed. The IS NOT DISTINCT FROM condition leaves the row
// untouched if HASLO no longer equals stored, and it also matches when both are NULL.
bool replaceStoredPassword(Transaction& tr, int idUser, const QString& password, const QString& stored)
{
    if (!passwordColumnHoldsHash(tr))
        return false;
    Command upd(tr,
                "UPDATE USERS SET HASLO = :HASLO WHERE ID_USER = :ID_USER "
                "AND HASLO IS NOT DISTINCT FROM :STARE");
    upd.bind("HASLO", hashPassword(password)).bind("ID_USER", idUser).bind("STARE", stored);
    upd.exec();
    return true;
}

void updateUdxRegistry(Connection& udx, int idDefDb, const QString& path)
{
    UnitOfWork u(udx);
    // IS DISTINCT FROM also treats a NULL db_name as different; when the path already matches,
    // nothing changes but the unit still commits.
    Command cmd(u, "update def_db set db_name = :baza where db_name is distinct from :baza and ID_DEF_DB = :id_def_db");
    cmd.bind("baza", path);
    cmd.bind("id_def_db", idDefDb);
    cmd.exec();
    u.commit();
}

void ensurePasswordColumn(Transaction& tr)
{
    // A missing column (-1) and a column already 128 or wider both return without any commit. For
    // example, a width of 20 is altered to VARCHAR(128) and committed.
    const int n = passwordColumnLength(tr);
    if (n < 0 || n >= 128)
        return;
    execRaw(tr, "ALTER TABLE USERS ALTER HASLO TYPE VARCHAR(128)");
    tr.commit();
}

} // namespace orven::schemat
