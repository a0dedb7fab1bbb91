// The empty-field refusal on the real schema: every column the database requires
// (and nothing fills by itself: no key, no default) is named by a label, never by
// its column name, and the engine's own message is read as the translator expects.
#include "window/BledyBazy.h"
#include "platform/data/Dataset.h"
#include "platform/data/KodyBledow.h"
#include "tests/support/TestDb.h"
#include <gtest/gtest.h>

using namespace orven;
using namespace orven::test;

// The query keeps each column of a user table (system tables and views are left out) that is
// declared NOT NULL on the column or on its domain, has a default on neither, and is not a segment
// of its table's primary key; these are the columns an empty input can break.
TEST(BledyBazyDb, EveryRequiredColumnHasALabel)
{
    Connection c;
    c.open(embeddedParams(freshUpgradedOrvenDb()));
    const ResultSet rs = rowsCommitted(
        c,
        QStringLiteral("SELECT TRIM(rf.RDB$RELATION_NAME), TRIM(rf.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS rf "
                       "JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
                       "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                       "WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 AND r.RDB$VIEW_BLR IS NULL "
                       "AND (rf.RDB$NULL_FLAG = 1 OR f.RDB$NULL_FLAG = 1) "
                       "AND rf.RDB$DEFAULT_SOURCE IS NULL AND f.RDB$DEFAULT_SOURCE IS NULL "
                       "AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS k "
                       "  JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = k.RDB$INDEX_NAME "
                       "  WHERE k.RDB$RELATION_NAME = rf.RDB$RELATION_NAME AND k.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                       "  AND s.RDB$FIELD_NAME = rf.RDB$FIELD_NAME) "
                       "ORDER BY 1, 2"));
    // An empty result would let the loop below pass without checking anything, so the query must
    // find at least one such column.
    ASSERT_FALSE(rs.rows.isEmpty());
    for (const Row& r : rs.rows) {
        const QString tabela = r.value(0).toString(), kolumna = r.value(1).toString();
        // The message is written in the engine's wording with table and column in double quotes
        // and passed with the not-null code and no dataset, so any label has to come from the
        // translator itself and not from a dataset's display labels.
        const QString tekst = okna::opisBleduBazy(
            DbError(QStringLiteral("validation error for column \"%1\".\"%2\", value \"*** null ***\"")
                        .arg(tabela, kolumna),
                    KodBledu::NieZerowe),
            nullptr);
        // QString::contains is case-sensitive here, so a label such as "Gmina" does not trip this
        // over a column named GMINA; only the raw column name itself fails the check.
        EXPECT_FALSE(tekst.contains(kolumna)) << tabela.toStdString() << "." << tekst.toStdString();
        EXPECT_TRUE(tekst.startsWith(QStringLiteral("Pole \""))) << tekst.toStdString();
    }
}

// A real insert into KONTRAH that leaves ADR_NR_DOMU unset must fail in the engine, and the
// engine's own error, read with the dataset, must name the field by its label.
TEST(BledyBazyDb, TheEnginesOwnMessageNamesTheField)
{
    Connection c;
    c.open(embeddedParams(freshUpgradedOrvenDb()));
    Transaction tr(c);
    tr.start();
    Dataset t;
    t.setSession(&tr);
    // The key -1 makes the select return no rows, so the dataset opens empty and only these three
    // columns take part in the insert.
    t.setSql(QStringLiteral("SELECT ID_KONTRAH, NAZWISKO, ADR_NR_DOMU FROM KONTRAH WHERE ID_KONTRAH = -1"));
    // With KONTRAH as the update table and ID_KONTRAH as its key, post() writes the inserted row
    // to that table.
    t.setUpdateTable(QStringLiteral("KONTRAH"), {QStringLiteral("ID_KONTRAH")});
    t.open();
    t.insert();
    t.setValue(QStringLiteral("ID_KONTRAH"), Value(987654));
    t.setValue(QStringLiteral("NAZWISKO"), Value(QStringLiteral("Kowalski")));
    try {
        // post() must throw; reaching FAIL means the row was stored without a house number.
        t.post();
        FAIL() << "a member without a house number was written";
    } catch (const DbError& e) {
        // With the dataset given, the expected text uses the label "Nr domu" and the full Polish
        // sentence.
        EXPECT_EQ(okna::opisBleduBazy(e, &t), QString::fromUtf8("Pole \"Nr domu\" nie może pozostać puste."))
            << e.text().toStdString();
    }
}
