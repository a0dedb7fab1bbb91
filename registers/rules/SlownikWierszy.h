#pragma once
// Rows fetched whole and found by their integer key (the first column): the members and
// the small dictionaries a list completes its bare rows from on the client.
#include "platform/data/RowStore.h"
#include "platform/data/Sql.h"
#include <QHash>

namespace orven::rejestry {

struct SlownikWierszy {
    RowStore wiersze;
    QVector<FieldDef> pola;
    QHash<qint64, qsizetype> gdzie;

    SlownikWierszy(SqlSession& s, const QString& sql)
    {
        Query q(s, sql);
        pola = q.fetchAll(wiersze);
        gdzie.reserve(wiersze.size());
        for (qsizetype i = 0; i < wiersze.size(); ++i)
            if (!wiersze.isNull(i, 0))
                gdzie.insert(wiersze.integer(i, 0), i);
    }
    // The row of the key in column `kol` of row `w` of `z`; -1 when NULL or missing.
    qsizetype znajdz(const RowStore& z, qsizetype w, int kol) const
    {
        if (w < 0 || z.isNull(w, kol))
            return -1;
        return gdzie.value(z.integer(w, kol), -1);
    }
    bool pusty(qsizetype w, int kol) const { return w < 0 || wiersze.isNull(w, kol); }
    QStringView tekst(qsizetype w, int kol) const { return pusty(w, kol) ? QStringView() : wiersze.text(w, kol); }
    // Text column `skol` of row `r` (NULL when missing) into column `kol` of row `w` of `do_`.
    void przepiszTekst(RowStore& do_, qsizetype w, int kol, qsizetype r, int skol) const
    {
        if (pusty(r, skol))
            do_.setNull(w, kol);
        else
            do_.setText(w, kol, wiersze.text(r, skol));
    }
};

// The localities with their commune, district and voivodeship, read once: what a list of
// members shows of each member's place.
struct SlownikMiejsc : SlownikWierszy {
    enum Kolumna { Miejscowosc = 1, Gmina, Powiat, Wojewodztwo };
    explicit SlownikMiejsc(SqlSession& s)
        : SlownikWierszy(
            s,
            QStringLiteral("SELECT m.ID_KODY, m.MIEJSCOWOSC, g.GMINA, p.POWIAT, w.WOJEWODZTWO FROM REJ_MIEJSCOWOSCI m "
                           "LEFT JOIN REJ_GMIN g ON g.ID_GMINA = m.ID_GMINA "
                           "LEFT JOIN REJ_POWIATOW p ON p.ID_POWIAT = g.ID_POWIAT "
                           "LEFT JOIN REJ_WOJEWODZTW w ON w.ID_WOJEWODZTWO = p.ID_WOJEWODZTWO"))
    {
    }
};

// One value of a fetched row into a completed one, without a Value for the plain kinds.
inline void przepiszWartosc(RowStore& do_, qsizetype w, int kol, const RowStore& z, qsizetype zw, int zkol)
{
    if (z.isNull(zw, zkol)) {
        do_.setNull(w, kol);
        return;
    }
    switch (z.kind(zkol)) {
    case RowStore::Kind::Integer: do_.setInteger(w, kol, z.integer(zw, zkol)); break;
    case RowStore::Kind::Numeric: do_.setDecimal(w, kol, z.integer(zw, zkol), z.scale(zw, zkol)); break;
    case RowStore::Kind::Date: do_.setDate(w, kol, z.julianDay(zw, zkol)); break;
    case RowStore::Kind::Text: do_.setText(w, kol, z.text(zw, zkol)); break;
    default: do_.setValue(w, kol, z.value(zw, zkol)); break;
    }
}

// A text column of the completed rows, as the engine reports a CAST to VARCHAR(rozmiar).
inline FieldDef poleTekstowe(const QString& nazwa, int rozmiar)
{
    FieldDef f;
    f.name = nazwa;
    f.type = FieldType::String;
    f.size = rozmiar;
    f.displayLabel = nazwa;
    return f;
}

} // namespace orven::rejestry
