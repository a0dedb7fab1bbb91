/*
 * Turns the first five active, unsold, unleased parcels with a positive area and no earlier sale,
 * together with the three newest members, into demo cases through the parcel editor and the sale
 * rules. One parcel is made inactive, one is leased, and three are sold or divided. podziel writes
 * one sale line per new owner under a fresh sale id, then either completes the sale at once or
 * leaves it for the period's end. Everything runs in one transaction, committed at the end.
 */
#include "tools/DemoDzialki.h"
#include "common/NowyKlucz.h"
#include "registers/rules/EdycjaDzialki.h"
#include "registers/rules/SprzedazDzialek.h"
#include <QVector>

using namespace orven::rejestry;
using namespace orven::wspolne;

namespace orven::schemat {

namespace {

// The company's open period (the latest not closed), 0 when none.
int otwartyOkres(SqlSession& s, int idSpolki)
{
    Query q(s,
            QStringLiteral(
                "SELECT MAX(ID_OKRES) FROM SPOLKI_OKR WHERE ID_SPOLKI = :ID_SPOLKI AND COALESCE(ZAMKNIETY, 0) = 0"));
    q.bind("ID_SPOLKI", Value(idSpolki));
    const Row r = q.fetchOne();
    // An empty result and a NULL maximum (the company has no open period) both give 0, which the
    // caller treats as "skip this parcel".
    return r.isEmpty() || r[0].isNull() ? 0 : r[0].toInt();
}

int noweIdSprzedazy(SqlSession& s) { return wspolne::nowyKlucz(s, QStringLiteral("SP_GEN_DZIALKI_SPRZ_ID")); }

// Lines for the parcel: one per new owner, the areas split evenly, the last line taking the rest.
bool podziel(SqlSession& s, int idDzialki, int idOkres, const QVector<int>& wlasciciele, bool teraz)
{
    rejestry::Dzialka dz;
    if (!rejestry::wczytajDzialke(s, idDzialki, dz))
        return false;
    // All lines of this parcel share one sale id. The lines are re-read on each pass so that
    // pozostale sees the areas that earlier lines already took.
    const int idSprzedazy = noweIdSprzedazy(s);
    const int n = wlasciciele.size();
    for (int i = 0; i < n; ++i) {
        const auto ls = rejestry::linie(s, idDzialki, idSprzedazy);
        const rejestry::Pozostale p = rejestry::pozostale(dz, ls);
        rejestry::Linia l = rejestry::nowaLinia(s, dz, p, idSprzedazy, idOkres, QDate::currentDate());
        if (i + 1 < n) {
            l.powDNew = Money::fromUnits(dz.powD.units() / n);
            l.powMNew = Money::fromUnits(dz.powM.units() / n);
            l.nrDzialki = QStringLiteral("%1/%2").arg(dz.nr.left(12)).arg(i + 1);
        }
        l.idWlNew = wlasciciele[i];
        l.dzierzawaNew = 0;
        // A non-empty string is an error. The first failing line stops the parcel, and the sale is
        // never finished.
        if (!rejestry::zapiszLinie(s, l, p, true).isEmpty())
            return false;
    }
    return (teraz ? rejestry::sprzedajTeraz(s, idOkres, idDzialki, idSprzedazy)
                  : rejestry::zostawNaKoniecOkresu(s, idDzialki, idSprzedazy))
        .isEmpty();
}

} // namespace

int demoDzialki(const ConnectionParams& p)
{
    Connection c;
    c.open(p);
    Transaction tr(c);
    tr.start();
    QVector<QPair<int, int>> dzialki; // parcel, company
    {
        Query q(tr,
                QStringLiteral(
                    "SELECT FIRST 5 D.ID_DZIALKI, D.ID_SPOLKI FROM DZIALKI D WHERE D.AKTYWNA = 1 "
                    "AND COALESCE(D.SPRZEDANA, 0) = 0 AND COALESCE(D.DZIERZAWA, 0) = 0 "
                    "AND D.POW > 0 AND NOT EXISTS (SELECT 1 FROM DZIALKI_SPRZ S WHERE S.ID_DZIALKI_OLD = D.ID_DZIALKI) "
                    "ORDER BY D.ID_DZIALKI"));
        for (const Row& r : q.fetchAll().rows)
            dzialki << qMakePair(r.value(0).toInt(), r.value(1).toInt());
    }
    QVector<int> czlonkowie;
    {
        Query q(tr, QStringLiteral("SELECT FIRST 3 ID_KONTRAH FROM KONTRAH ORDER BY ID_KONTRAH DESC"));
        for (const Row& r : q.fetchAll().rows)
            czlonkowie << r.value(0).toInt();
    }
    // With fewer than five parcels or three members the function returns 0 before changing
    // anything.
    if (dzialki.size() < 5 || czlonkowie.size() < 3)
        return 0;
    int zrobiono = 0;
    EdycjaDzialki e(tr);
    // An inactive parcel.
    if (e.otworz(TrybEdycji::Popraw, dzialki[0].first) == EdycjaDzialki::Otwarcie::Pokaz) {
        e.wiersz().aktywna = 0;
        // zapisz returns an empty string on success, so the bool adds 1 to the count.
        zrobiono += e.zapisz().isEmpty();
    }
    // A leased parcel whose lessee pays.
    if (e.otworz(TrybEdycji::Popraw, dzialki[1].first) == EdycjaDzialki::Otwarcie::Pokaz) {
        // The lessee must differ from the owner, so the second member is used when the first one
        // owns the parcel.
        const int dz = czlonkowie[0] == e.wiersz().idWl ? czlonkowie[1] : czlonkowie[0];
        e.ustawDzierzawe(1);
        e.wiersz().idDz = dz;
        e.wiersz().platnik = 1;
        zrobiono += e.zapisz().isEmpty();
    }
    // Returns up to `ile` members other than the parcel's owner. Only one of the three can be
    // excluded, so asking for two always yields two.
    auto inni = [&](int idDzialki, int ile) {
        rejestry::Dzialka dz;
        rejestry::wczytajDzialke(tr, idDzialki, dz);
        QVector<int> out;
        for (int k : czlonkowie)
            if (k != dz.idWl && out.size() < ile)
                out << k;
        return out;
    };
    // Sold whole at once, divided in two at once, and divided for the period's end.
    const struct {
        int i;
        int ile;
        bool teraz;
    } sprzedaze[] = {{2, 1, true}, {3, 2, true}, {4, 2, false}};
    for (const auto& s : sprzedaze) {
        // The open period of the parcel's own company; the sale is skipped when it is 0.
        const int okres = otwartyOkres(tr, dzialki[s.i].second);
        if (okres && podziel(tr, dzialki[s.i].first, okres, inni(dzialki[s.i].first, s.ile), s.teraz))
            ++zrobiono;
    }
    tr.commit();
    return zrobiono;
}

} // namespace orven::schemat
