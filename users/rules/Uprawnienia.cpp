/*
 * Helpers that read the permission schema and order it by a key built from each node's ancestors.
 * They then rebuild the rows as a tree of indices into the ordered rows, with expand flags. They
 * also read and write one user's grants (ID_BAZY 0 only) and resolve a node's ancestor names for
 * the refusal dialog. uporzadkujSchemat must run before zbudujDrzewo, which expects rows in
 * display order with each parent before its children.
 */
#include "users/rules/Uprawnienia.h"
#include "platform/data/UnitOfWork.h"
#include <algorithm>

namespace orven::uzytkownicy {

namespace {
// Returns 100 raised to (6 − poziom): level 6 gives 1, level 5 gives 100, level 0 gives 10^12.
// Each level thus gets two decimal digits in the key, and a level below 0 gets a larger weight.
qint64 waga(int poziom)
{
    qint64 w = 1;
    for (int i = poziom; i < 6; ++i)
        w *= 100;
    return w;
}
} // namespace

// Sums (indeks+1)·waga(poziom) over the node and its ancestors. For example, a root at level 0
// with index 2 gives 3·10^12, and its child at level 1 with index 4 gives 3·10^12 + 5·10^10. That
// places the child after its parent and before the next root at index 3, which gives 4·10^12.
qint64 kluczKolejnosci(const WezelSchematu& w, const QHash<int, WezelSchematu>& wszystkie)
{
    qint64 suma = 0;
    const WezelSchematu* biezacy = &w;
    // At most seven steps are taken, so a cycle in the parent links still ends. A parent id
    // missing from the map, -1 included, stops the walk.
    for (int krok = 0; krok <= 6 && biezacy; ++krok) {
        // Levels outside 0..6 add nothing to the key.
        if (biezacy->poziom >= 0 && biezacy->poziom <= 6)
            suma += qint64(biezacy->indeks + 1) * waga(biezacy->poziom);
        auto it = wszystkie.constFind(biezacy->rodzic);
        biezacy = it == wszystkie.constEnd() ? nullptr : &it.value();
    }
    return suma;
}

QVector<WezelSchematu> uporzadkujSchemat(const QVector<WezelSchematu>& wszystkie, int program)
{
    // The lookup holds rows of every program, so ancestors count toward the key whatever their
    // program.
    QHash<int, WezelSchematu> poId;
    for (const auto& w : wszystkie)
        poId.insert(w.id, w);
    QVector<WezelSchematu> out;
    for (const auto& w : wszystkie)
        if (w.program == program) {
            out << w;
            out.last().kol = kluczKolejnosci(w, poId);
        }
    std::stable_sort(out.begin(), out.end(), [](const WezelSchematu& a, const WezelSchematu& b) {
        // Equal keys fall back to the id, so the order does not depend on the order of the query
        // rows.
        return a.kol != b.kol ? a.kol < b.kol : a.id < b.id;
    });
    return out;
}

QVector<WezelSchematu> wczytajSchemat(SqlSession& s)
{
    s.ensureActive();
    Query q(s,
            "SELECT ID_UPRAWNIENIA, \"LEVEL\", INDEKS, ID_PARENT, NAME, DEF, DEF_PROSTA, PROGRAM "
            "FROM UPRAWNIENIA_SCHEMAT");
    QVector<WezelSchematu> out;
    q.open();
    while (q.next()) {
        WezelSchematu w;
        w.id = q.value(QStringLiteral("ID_UPRAWNIENIA")).toInt();
        w.poziom = q.value(QStringLiteral("LEVEL")).toInt();
        w.indeks = q.value(QStringLiteral("INDEKS")).toInt();
        const Value rodzic = q.value(QStringLiteral("ID_PARENT"));
        // A NULL parent becomes -1, which the ordering and tree code treat as having no parent.
        w.rodzic = rodzic.isNull() ? -1 : rodzic.toInt();
        w.nazwa = q.value(QStringLiteral("NAME")).toString();
        w.def = q.value(QStringLiteral("DEF")).toString();
        w.defProsta = q.value(QStringLiteral("DEF_PROSTA")).toString();
        w.program = q.value(QStringLiteral("PROGRAM")).toInt();
        out << w;
    }
    q.close();
    return out;
}

// Walks the ordered rows with a cursor node and its level; the first row always becomes the root.
// Going to a lower level climbs from the cursor to the node at that depth and collapses it with
// its subtree. A row at the same or lower level becomes a sibling of the cursor. A deeper row
// becomes the cursor's child when its parent id matches; otherwise it is attached under the node
// with that id, or left out if there is none.
QVector<WezelDrzewa> zbudujDrzewo(const QVector<WezelSchematu>& wiersze)
{
    QVector<WezelDrzewa> d;
    if (wiersze.isEmpty())
        return d;
    // Depth counts links in the built tree, not the schema's LEVEL field.
    auto glebokosc = [&](int n) {
        int g = 0;
        while (d[n].rodzic >= 0)
            n = d[n].rodzic, ++g;
        return g;
    };
    // Clears the expand flag of node n and of every later node whose chain of parents reaches n.
    auto zwin = [&](int n) {
        d[n].rozwiniety = false;
        for (int i = n + 1; i < d.size(); ++i) {
            int p = d[i].rodzic;
            while (p >= 0 && p != n)
                p = d[p].rodzic;
            if (p == n)
                d[i].rozwiniety = false;
        }
    };
    int biezacy = -1;
    int poziom = 0;
    // Adding a node selects it, which expands its ancestors.
    auto dodaj = [&](int wiersz, int rodzic) {
        d << WezelDrzewa {wiersz, rodzic, false};
        for (int p = rodzic; p >= 0; p = d[p].rodzic)
            d[p].rozwiniety = true;
        biezacy = int(d.size()) - 1;
        poziom = wiersze[wiersz].poziom;
    };
    dodaj(0, -1);
    for (int w = 1; w < wiersze.size(); ++w) {
        const WezelSchematu& r = wiersze[w];
        // For example, with rows A(0), B(1, parent A), C(1, parent A) and D(0): B is a child of A,
        // and C a sibling of B. At D the walk climbs from C to A at depth 0 and collapses A, then
        // adds D as a sibling of A with parent -1.
        if (r.poziom < poziom) {
            while (glebokosc(biezacy) != r.poziom && d[biezacy].rodzic >= 0)
                biezacy = d[biezacy].rodzic;
            poziom = glebokosc(biezacy);
            zwin(biezacy);
        }
        if (r.poziom <= poziom) {
            // The same level (or a level the tree cannot reach): a sibling.
            dodaj(w, d[biezacy].rodzic);
        } else if (r.rodzic == wiersze[d[biezacy].wiersz].id) {
            dodaj(w, biezacy);
        } else {
            // When no built node has the parent id, the row is skipped and has no tree node.
            for (int n = 0; n < d.size(); ++n)
                if (wiersze[d[n].wiersz].id == r.rodzic) {
                    dodaj(w, n);
                    break;
                }
        }
    }
    return d;
}

QHash<int, int> wczytajUprawnienia(SqlSession& s, int idUzytkownika)
{
    s.ensureActive();
    Query q(s, "SELECT ID_UPRAWNIENIA, UPR FROM UPRAWNIENIA WHERE ID_UZYTKOWNIK = :ID_USER AND ID_BAZY = 0");
    q.bind("ID_USER", idUzytkownika);
    QHash<int, int> out;
    q.open();
    while (q.next()) {
        const int id = q.value(QStringLiteral("ID_UPRAWNIENIA")).toInt();
        // When several rows exist for one id, the first one read wins.
        if (!out.contains(id))
            out.insert(id, q.value(QStringLiteral("UPR")).toInt());
    }
    q.close();
    return out;
}

void zapiszUprawnienia(Connection& c, int idUzytkownika, const QVector<QPair<int, bool>>& stany)
{
    UnitOfWork tr(c);
    Command upd(tr,
                "UPDATE UPRAWNIENIA SET UPR = :UPR WHERE ID_UPRAWNIENIA = :ID AND ID_UZYTKOWNIK = :ID_USER "
                "AND ID_BAZY = 0");
    Command ins(tr,
                "INSERT INTO UPRAWNIENIA (ID_UPRAWNIENIA, ID_GRUPY, ID_UZYTKOWNIK, ID_BAZY, UPR) "
                "VALUES (:ID, -1, :ID_USER, 0, :UPR)");
    // An update that touches no row means the user has no row for that permission yet, so one is
    // inserted with ID_GRUPY -1. All writes share one unit of work, committed after the loop.
    for (const auto& [id, nadane] : stany) {
        upd.bind("UPR", nadane ? 1 : 0).bind("ID", id).bind("ID_USER", idUzytkownika);
        if (upd.exec() == 0) {
            ins.bind("ID", id).bind("ID_USER", idUzytkownika).bind("UPR", nadane ? 1 : 0);
            ins.exec();
        }
    }
    tr.commit();
}

QString sqlSciezekUprawnien()
{
    // Eight self-joins follow ID_PARENT upwards: N1 is the node itself and N8 its seventh
    // ancestor, NULL where the chain has ended.
    return QStringLiteral(
        "SELECT S1.ID_UPRAWNIENIA, S1.NAME N1, S2.NAME N2, S3.NAME N3, S4.NAME N4, S5.NAME N5, S6.NAME N6, "
        "S7.NAME N7, S8.NAME N8 FROM UPRAWNIENIA_SCHEMAT S1 "
        "LEFT JOIN UPRAWNIENIA_SCHEMAT S2 ON S2.ID_UPRAWNIENIA = S1.ID_PARENT "
        "LEFT JOIN UPRAWNIENIA_SCHEMAT S3 ON S3.ID_UPRAWNIENIA = S2.ID_PARENT "
        "LEFT JOIN UPRAWNIENIA_SCHEMAT S4 ON S4.ID_UPRAWNIENIA = S3.ID_PARENT "
        "LEFT JOIN UPRAWNIENIA_SCHEMAT S5 ON S5.ID_UPRAWNIENIA = S4.ID_PARENT "
        "LEFT JOIN UPRAWNIENIA_SCHEMAT S6 ON S6.ID_UPRAWNIENIA = S5.ID_PARENT "
        "LEFT JOIN UPRAWNIENIA_SCHEMAT S7 ON S7.ID_UPRAWNIENIA = S6.ID_PARENT "
        "LEFT JOIN UPRAWNIENIA_SCHEMAT S8 ON S8.ID_UPRAWNIENIA = S7.ID_PARENT");
}

QVector<QVariant> nazwySciezki(SqlSession& s, int idUprawnienia)
{
    s.ensureActive();
    Query q(s, sqlSciezekUprawnien() + QStringLiteral(" WHERE S1.ID_UPRAWNIENIA = :ID"));
    q.bind("ID", idUprawnienia);
    const Row r = q.fetchOne();
    q.close();
    QVector<QVariant> nazwy;
    // An unknown id returns an empty list; otherwise the list always has eight entries, with the
    // NULL ones invalid.
    if (r.isEmpty())
        return nazwy;
    for (int i = 1; i <= 8; ++i)
        nazwy << (r.value(i).isNull() ? QVariant() : QVariant(r.value(i).toString()));
    return nazwy;
}

QStringList liniSciezki(const QVector<QVariant>& n1DoN8)
{
    QStringList linie;
    QString wciecie;
    // Goes from N8 down to N1 and skips missing names, so the root comes first and each line is
    // indented two more spaces. For example, N1 "Y" and N2 "X" give "- X" and "  - Y".
    for (int i = std::min<int>(int(n1DoN8.size()), 8) - 1; i >= 0; --i) {
        if (n1DoN8[i].isNull() || !n1DoN8[i].isValid())
            continue;
        linie << wciecie + QStringLiteral("- ") + n1DoN8[i].toString();
        wciecie += QStringLiteral("  ");
    }
    return linie;
}

} // namespace orven::uzytkownicy
