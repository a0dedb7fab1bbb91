// The permission tree rules without any window: the order key, the editor's tree, the
// refused node's path.
#include "users/rules/Uprawnienia.h"
#include "tests/support/TestDb.h"
#include <gtest/gtest.h>

using namespace orven;
using namespace orven::uzytkownicy;

namespace {

// The seeded tree: id, level, index, parent, name.
QVector<WezelSchematu> seed()
{
    struct W {
        int id, level, indeks, parent;
        const char* name;
    };
    const W w[] = {{1, 0, 0, -1, "ORVEN"},
                   {2, 1, 1, 1, "Spółki"},
                   {3, 1, 2, 1, "Kontrahenci"},
                   {4, 1, 3, 1, "Dokumenty"},
                   {5, 2, 1, 4, "Generowanie"},
                   {6, 1, 4, 1, "Kasa"},
                   {10, 1, 8, 1, "Użytkownicy"},
                   {11, 2, 1, 10, "Nadawanie"},
                   {12, 1, 9, 1, "Inne"},
                   {13, 2, 1, 12, "Bilans otwarcia"},
                   {14, 2, 2, 12, "Definicje dekretów"}};
    QVector<WezelSchematu> out;
    // Stored out of order: the key puts them right.
    for (int i = int(std::size(w)) - 1; i >= 0; --i) {
        WezelSchematu s;
        s.id = w[i].id, s.poziom = w[i].level, s.indeks = w[i].indeks, s.rodzic = w[i].parent;
        s.nazwa = QString::fromUtf8(w[i].name);
        out << s;
    }
    return out;
}

QString ids(const QVector<WezelSchematu>& w)
{
    QStringList s;
    for (const auto& n : w)
        s << QString::number(n.id);
    return s.join(',');
}

} // namespace

TEST(TreeOrder, KeyWeighsEachLevel)
{
    QHash<int, WezelSchematu> all;
    for (const auto& w : seed())
        all.insert(w.id, w);
    struct Case {
        int id;
        qint64 key;
    };
    const Case cases[] = {
        {1, 1000000000000LL},
        {2, 1000000000000LL + 2 * 10000000000LL},
        {5, 1000000000000LL + 4 * 10000000000LL + 2 * 100000000LL},
        {14, 1000000000000LL + 10 * 10000000000LL + 3 * 100000000LL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kluczKolejnosci(all[c.id], all), c.key) << c.id;

    // Levels 3..6 and an eighth generation that no longer counts.
    QHash<int, WezelSchematu> chain;
    for (int level = 0; level <= 7; ++level) {
        WezelSchematu w;
        w.id = 100 + level, w.poziom = level, w.indeks = 1, w.rodzic = level ? 99 + level : -1;
        chain.insert(w.id, w);
    }
    EXPECT_EQ(kluczKolejnosci(chain[106], chain), 2020202020202LL);
    EXPECT_EQ(kluczKolejnosci(chain[107], chain), 20202020202LL); // root is 7 levels up, level 7 weighs nothing

    EXPECT_EQ(ids(uporzadkujSchemat(seed())), "1,2,3,4,5,6,10,11,12,13,14");
}

TEST(TreeOrder, BuildingTheTreeAsTheEditorLoadsIt)
{
    const QVector<WezelSchematu> rows = uporzadkujSchemat(seed());
    const QVector<WezelDrzewa> t = zbudujDrzewo(rows);
    ASSERT_EQ(t.size(), rows.size());
    QStringList shape;
    for (const auto& n : t)
        shape << QString("%1<%2%3")
                     .arg(rows[n.wiersz].id)
                     .arg(n.rodzic < 0 ? 0 : rows[t[n.rodzic].wiersz].id)
                     .arg(n.rozwiniety ? "+" : "");
    // Branches left behind are collapsed; the last one stays open.
    EXPECT_EQ(shape.join(' '), "1<0+ 2<1 3<1 4<1 5<4 6<1 10<1 11<10 12<1+ 13<12 14<12");

    // Odd rows: a second root, a row whose parent is not the row before, a lost parent.
    QVector<WezelSchematu> odd = rows.mid(0, 3);
    WezelSchematu w;
    w.id = 50, w.poziom = 2, w.rodzic = 2; // deeper than 3, parent is 2
    odd << w;
    w.id = 51, w.poziom = 3, w.rodzic = 999; // parent nowhere: left out
    odd << w;
    w.id = 52, w.poziom = 0, w.rodzic = -1; // another root
    odd << w;
    const QVector<WezelDrzewa> o = zbudujDrzewo(odd);
    shape.clear();
    for (const auto& n : o)
        shape << QString("%1<%2").arg(odd[n.wiersz].id).arg(n.rodzic < 0 ? 0 : odd[o[n.rodzic].wiersz].id);
    EXPECT_EQ(shape.join(' '), "1<0 2<1 3<1 50<2 52<0");
}

TEST(TreeOrder, PathLinesRootFirst)
{
    struct Case {
        QVector<QVariant> names;
        QStringList lines;
    };
    const Case cases[] = {
        {{"Bilans otwarcia", "Inne", "ORVEN", {}, {}, {}, {}, {}}, {"- ORVEN", "  - Inne", "    - Bilans otwarcia"}},
        {{"ORVEN", {}, {}, {}, {}, {}, {}, {}}, {"- ORVEN"}},
        {{"", "ORVEN", {}, {}, {}, {}, {}, {}}, {"- ORVEN", "  - "}}, // an empty name is still a line
        {{{}, {}, {}, {}, {}, {}, {}, {}}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(liniSciezki(c.names), c.lines);
}

// The path as the schema stores it: the seeded node 13 "Bilans otwarcia" under "Inne"
// under the root, read through the shell's permission-path query.
TEST(TreeOrder, PathNamesReadFromTheSchema)
{
    Connection db;
    db.open(test::embeddedParams(test::freshUpgradedOrvenDb()));
    Transaction tr(db);
    struct Case {
        int id;
        QVector<QVariant> names;
    };
    const Case cases[] = {
        {13, {"Bilans otwarcia", "Inne", "ORVEN", {}, {}, {}, {}, {}}},
        {1, {"ORVEN", {}, {}, {}, {}, {}, {}, {}}},
        {77, {}}, // no such node
    };
    for (const Case& c : cases)
        EXPECT_EQ(nazwySciezki(tr, c.id), c.names) << c.id;
}
