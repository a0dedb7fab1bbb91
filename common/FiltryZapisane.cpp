/*
 * Reads and stores saved grid filters: one header row in VRK_FILTR per filter, tied to a window
 * and a grid name, with its conditions in VKQ_FILTR_POZ. Each read runs in its own short unit,
 * committed at once. zapisz checks every length and the condition count before any write. It then
 * either updates the header and replaces all its conditions, or inserts a new header under a
 * generated key, and commits the whole in one unit.
 */
#include "common/FiltryZapisane.h"
#include "common/NowyKlucz.h"
#include "common/Odmowa.h"
#include "platform/data/UnitOfWork.h"

namespace orven::wspolne {

namespace {

// A read on its own short transaction, so a long-open window sees others' filters.
template <typename F> auto czytaj(Connection& c, F&& f)
{
    UnitOfWork tr(c);
    auto out = f(tr.transaction());
    // Committed even though it only reads, so that the next read starts in a new transaction.
    tr.commit();
    return out;
}

void sprawdzDlugosc(const QString& text, int max, const QString& what)
{
    // Measures QString characters, and the message gives the label, the limit and the entered
    // length: a 45-character text against a max of 40 reports 40 and 45.
    if (text.size() > max)
        throw Odmowa(QStringLiteral("%1: za długi tekst (dozwolona długość %2, wpisano %3).")
                         .arg(what)
                         .arg(max)
                         .arg(text.size()));
}

} // namespace

QVector<NazwaFiltru> FiltryZapisane::listaNazw(const QString& okno, const QString& siatka) const
{
    return czytaj(*m_conn, [&](Transaction& tr) {
        // LIKE lets wildcards in the caller's window and grid names match several forms; the
        // result is ordered by name.
        Query q(tr,
                "SELECT ID_FILTR, NAZWA FROM VRK_FILTR WHERE VRK_FORM LIKE :FORM_NAME AND VRK_GRID LIKE :GRID_NAME "
                "ORDER BY NAZWA");
        q.bind("FORM_NAME", okno).bind("GRID_NAME", siatka);
        QVector<NazwaFiltru> out;
        for (const Row& r : q.fetchAll().rows)
            out.push_back({r[0].toInt(), r[1].toString()});
        return out;
    });
}

QVector<FiltrDoWyboru> FiltryZapisane::listaDoWyboru(const QString& okno, const QString& siatka) const
{
    return czytaj(*m_conn, [&](Transaction& tr) {
        // The inner join leaves out filters that have no condition; with the 0/1 values zapisz
        // stores, MAX(ZAPYTAJ) is 1 when any condition is marked to be asked.
        Query q(tr,
                "SELECT F.ID_FILTR, F.NAZWA, MAX(P.ZAPYTAJ) AS MAKS_ZAPYTAJ, F.FILTR FROM VRK_FILTR F "
                "JOIN VKQ_FILTR_POZ P ON P.ID_FILTR = F.ID_FILTR "
                "WHERE F.VRK_FORM LIKE :FORM_NAME AND F.VRK_GRID LIKE :GRID_NAME "
                "GROUP BY F.NAZWA, F.ID_FILTR, F.FILTR");
        q.bind("FORM_NAME", okno).bind("GRID_NAME", siatka);
        QVector<FiltrDoWyboru> out;
        for (const Row& r : q.fetchAll().rows)
            out.push_back({r[0].toInt(), r[1].toString(), r[2].toInt(), r[3].toString()});
        return out;
    });
}

QVector<PozycjaFiltru> FiltryZapisane::pozycje(int idFiltru) const
{
    return czytaj(*m_conn, [&](Transaction& tr) {
        Query q(tr,
                "SELECT ID_FILTR_POZ, POLE, NAZWA_POLA, ID_FILTR_WAR, WART_DO, OPERATOR, ZAPYTAJ, W_SRODKU, "
                "NAWIAS_OTW, NAWIAS_ZAM FROM VKQ_FILTR_POZ WHERE ID_FILTR = :ID_FILTR ORDER BY ID_FILTR_POZ");
        q.bind("ID_FILTR", idFiltru);
        QVector<PozycjaFiltru> out;
        for (const Row& r : q.fetchAll().rows) {
            PozycjaFiltru p;
            p.id = r[0].toInt();
            p.pole = r[1].toString();
            p.nazwaPola = r[2].toString();
            p.idWarunku = r[3].toInt();
            p.wartosc = r[4].toString();
            p.lacznik = r[5].toInt();
            p.zapytaj = r[6].toInt() == 1;
            p.wSrodku = r[7].toInt() == 1;
            // Negative bracket counts are clamped, so a stored -1 reads as 0.
            p.nawiasyOtw = std::max(0, r[8].toInt());
            p.nawiasyZam = std::max(0, r[9].toInt());
            out.push_back(p);
        }
        return out;
    });
}

int FiltryZapisane::zapisz(int idFiltru, const QString& nazwa, const QString& tekst, const QString& wersja,
                           const QString& okno, const QString& siatka, const QVector<PozycjaFiltru>& pozycje) const
{
    // An empty name stores nothing and returns 0, the same result as a header deleted meanwhile.
    if (nazwa.isEmpty())
        return 0;
    // Everything is checked before the first write: the columns would otherwise cut
    // the text or fail half-way.
    sprawdzDlugosc(nazwa, kNazwa, QStringLiteral("Nazwa filtru"));
    sprawdzDlugosc(tekst, kFiltr, QStringLiteral("Tekst filtru"));
    // Window and grid names are written only for a new filter, so only then are they checked.
    if (idFiltru == 0) {
        sprawdzDlugosc(okno, kOkno, QStringLiteral("Nazwa okna"));
        sprawdzDlugosc(siatka, kOkno, QStringLiteral("Nazwa siatki"));
    }
    if (pozycje.size() > kMaksPozycji)
        throw Odmowa(QStringLiteral("Filtr może mieć najwyżej %1 warunków.").arg(kMaksPozycji));
    for (const PozycjaFiltru& p : pozycje) {
        sprawdzDlugosc(p.nazwaPola, kNazwaPola, QStringLiteral("Nazwa pola \"%1\"").arg(p.nazwaPola.left(30)));
        // An empty field name is stored as the text PUSTE, so that text is what gets measured, as
        // in the bind below.
        sprawdzDlugosc(p.pole.isEmpty() ? QStringLiteral("PUSTE") : p.pole, kPole, QStringLiteral("Nazwa pola bazy"));
        sprawdzDlugosc(p.wartosc, kWartosc, QStringLiteral("Wartość warunku pola \"%1\"").arg(p.nazwaPola));
    }

    UnitOfWork tr(*m_conn);
    int id = idFiltru;
    if (id != 0) {
        Query upd(tr,
                  "UPDATE VRK_FILTR SET FILTR = :FILTR, NAZWA = :NAZWA, VER_ORVEN = :VER_ORVEN "
                  "WHERE ID_FILTR = :ID_FILTR");
        // The version is cut to its column length rather than checked, so an over-long version
        // never refuses a save.
        upd.bind("FILTR", tekst).bind("NAZWA", nazwa).bind("VER_ORVEN", wersja.left(kWersja)).bind("ID_FILTR", id);
        if (upd.exec() == 0) { // deleted meanwhile: nothing is stored
            tr.rollback();
            return 0;
        }
        // All old conditions go and the given ones are inserted again under fresh ids, so
        // condition ids change on every save.
        Query del(tr, "DELETE FROM VKQ_FILTR_POZ WHERE ID_FILTR = :ID_FILTR");
        del.bind("ID_FILTR", id);
        del.exec();
    } else {
        id = nowyKlucz(tr, QStringLiteral("SP_GEN_VRK_FILTR_ID"));
        Query ins(tr,
                  "INSERT INTO VRK_FILTR (ID_FILTR, FILTR, NAZWA, VER_ORVEN, VRK_FORM, VRK_GRID) "
                  "VALUES (:ID_FILTR, :FILTR, :NAZWA, :VER_ORVEN, :VRK_FORM, :VRK_GRID)");
        ins.bind("ID_FILTR", id)
            .bind("FILTR", tekst)
            .bind("NAZWA", nazwa)
            .bind("VER_ORVEN", wersja.left(kWersja))
            .bind("VRK_FORM", okno)
            .bind("VRK_GRID", siatka);
        ins.exec();
    }
    StoredProc genPoz(tr, "SP_GEN_VKQ_FILTR_POZ_ID", {});
    Query insPoz(tr,
                 "INSERT INTO VKQ_FILTR_POZ (ID_FILTR, ID_FILTR_POZ, NAZWA_POLA, POLE, OPERATOR, NAWIAS_OTW, "
                 "NAWIAS_ZAM, ID_FILTR_WAR, WART_DO, ZAPYTAJ, W_SRODKU) VALUES (:ID_FILTR, :ID_FILTR_POZ, "
                 ":NAZWA_POLA, :POLE, :OPERATOR, :NAWIAS_OTW, :NAWIAS_ZAM, :ID_FILTR_WAR, :WART_DO, :ZAPYTAJ, "
                 ":W_SRODKU)");
    for (const PozycjaFiltru& p : pozycje) {
        // The generator procedure runs once per condition, and its ID output becomes that row's
        // key; both statements are built once and rebound for each row.
        genPoz.execute();
        insPoz.bind("ID_FILTR", id)
            .bind("ID_FILTR_POZ", genPoz.output("ID"))
            .bind("NAZWA_POLA", p.nazwaPola)
            .bind("POLE", p.pole.isEmpty() ? QStringLiteral("PUSTE") : p.pole)
            .bind("OPERATOR", p.lacznik)
            .bind("NAWIAS_OTW", p.nawiasyOtw)
            .bind("NAWIAS_ZAM", p.nawiasyZam)
            .bind("ID_FILTR_WAR", p.idWarunku)
            .bind("WART_DO", p.wartosc)
            .bind("ZAPYTAJ", p.zapytaj ? 1 : 0)
            .bind("W_SRODKU", p.wSrodku ? 1 : 0);
        insPoz.exec();
    }
    // Header and conditions commit together; an error thrown earlier skips this commit.
    tr.commit();
    return id;
}

} // namespace orven::wspolne
