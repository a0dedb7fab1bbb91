/*
 * Prepares and carries out the sale or division of a parcel into new parcels. A sale is a set of
 * DZIALKI_SPRZ lines sharing ID_SPRZEDAZY, one per new parcel key, each keeping the old parcel's
 * owner, lessee and areas beside the new ones. The dialog reads the parcel and its lines, offers
 * the remaining area to a new line, trims and checks it, and stores it. sprawdzSprzedaz then
 * checks the whole sale again before DZIALKI_SPRZEDAZ carries it out at once, or before it is left
 * for sprawdzOczekujace at period end. A line with WYKONANO set is frozen, because the update and
 * delete statements skip it.
 */
#include "registers/rules/SprzedazDzialek.h"
#include "registers/rules/WierszDzialki.h"
#include "common/NowyKlucz.h"
#include "AdresCzlonka.h"
#include "platform/data/DisplayText.h"
#include "platform/data/DbError.h"
#include <QStringList>
#include <stdexcept>

namespace orven::rejestry {

namespace {

Value idLubZero(int id) { return Value(id); }

} // namespace

// Returns false and leaves `out` as it was when no parcel has the id; otherwise fills it by
// position from the select's columns.
bool wczytajDzialke(SqlSession& s, int idDzialki, Dzialka& out)
{
    Query q(s,
            QStringLiteral("SELECT ID_DZIALKI, NR_DZIALKI, POW_M, POW_D, POW, ID_KONTRAH_WL, ID_KONTRAH_DZ, DZIERZAWA, "
                           "PLATNIK_DZIERZAWCA, AKTYWNA, SPRZEDANA, ID_SPOLKI FROM DZIALKI WHERE ID_DZIALKI = :ID"));
    q.bind("ID", Value(idDzialki));
    const Row r = q.fetchOne();
    if (r.isEmpty())
        return false;
    out.id = r[0].toInt();
    out.nr = r[1].toString();
    out.powM = r[2].toMoney();
    out.powD = r[3].toMoney();
    out.pow = r[4].toMoney();
    out.idWl = r[5].toInt();
    out.idDz = r[6].toInt();
    out.dzierzawa = r[7].toInt();
    out.platnik = r[8].toInt();
    out.aktywna = r[9].toInt();
    out.sprzedana = r[10].toInt();
    out.idSpolki = r[11].toInt();
    return true;
}

// This column order is shared by the select in linie, which reads each row by position, and by the
// insert's value list in zapiszLinie. A column added or moved here must change in both places.
static const char* kKolumny
    = "ID_SPRZEDAZY, ID_DZIALKI_OLD, ID_DZIALKI_NEW, NR_DZIALKI, ID_KONTRAH_WL_OLD, ID_KONTRAH_DZ_OLD, DZIERZAWA_OLD, "
      "PLATNIK_DZIERZAWCA_OLD, POW_M_OLD, POW_D_OLD, POW_OLD, ID_KONTRAH_WL_NEW, ID_KONTRAH_DZ_NEW, DZIERZAWA_NEW, "
      "PLATNIK_DZIERZAWCA_NEW, POW_M_NEW, POW_D_NEW, POW_NEW, DATA_SPRZ, ID_OKRES, WYKONANO";

QVector<Linia> linie(SqlSession& s, int idDzialki, int idSprzedazy)
{
    // Only the lines of this sale are read, ordered by new parcel key; when there are none the
    // vector is empty.
    Query q(s,
            QStringLiteral(
                "SELECT %1 FROM DZIALKI_SPRZ WHERE ID_DZIALKI_OLD = :ID_DZIALKI AND ID_SPRZEDAZY = :ID_SPRZEDAZY "
                "ORDER BY ID_DZIALKI_NEW")
                .arg(QLatin1String(kKolumny)));
    q.bind("ID_DZIALKI", Value(idDzialki)).bind("ID_SPRZEDAZY", Value(idSprzedazy));
    QVector<Linia> out;
    q.open();
    while (q.next()) {
        const Row& r = q.row();
        Linia l;
        l.idSprzedazy = r[0].toInt();
        l.idDzialkiOld = r[1].toInt();
        l.idDzialkiNew = r[2].toInt();
        l.nrDzialki = r[3].toString();
        l.idWlOld = r[4].toInt();
        l.idDzOld = r[5].toInt();
        l.dzierzawaOld = r[6].toInt();
        l.platnikOld = r[7].toInt();
        l.powMOld = r[8].toMoney();
        l.powDOld = r[9].toMoney();
        l.powOld = r[10].toMoney();
        l.idWlNew = r[11].toInt();
        l.idDzNew = r[12].toInt();
        l.dzierzawaNew = r[13].toInt();
        l.platnikNew = r[14].toInt();
        l.powMNew = r[15].toMoney();
        l.powDNew = r[16].toMoney();
        l.powNew = r[17].toMoney();
        // A NULL sale date stays an invalid QDate, which zapiszLinie stores back as NULL.
        l.dataSprz = r[18].isNull() ? QDate() : r[18].toDate();
        l.idOkres = r[19].toInt();
        l.wykonano = r[20].toInt();
        out.push_back(l);
    }
    q.close();
    return out;
}

Pozostale pozostale(const Dzialka& dz, const QVector<Linia>& ls, int pominIdDzialkiNew)
{
    // Starts from the old areas and takes off every line's new areas except those of the line
    // whose key is pominIdDzialkiNew, so a line being edited can take back its own share; 0 skips
    // nothing. Example: POW_D 2.0000 with lines of 0.5000 and 0.7000 leaves 0.8000, or 1.5000 when
    // the 0.7000 line is skipped.
    Pozostale p {dz.powD, dz.powM};
    for (const Linia& l : ls) {
        if (pominIdDzialkiNew != 0 && l.idDzialkiNew == pominIdDzialkiNew)
            continue;
        p.d -= l.powDNew;
        p.m -= l.powMNew;
    }
    // Lines stored over the parcel's area leave nothing, not a negative share.
    if (p.d < Money {})
        p.d = Money {};
    if (p.m < Money {})
        p.m = Money {};
    return p;
}

Linia nowaLinia(SqlSession& s, const Dzialka& dz, const Pozostale& p, int idSprzedazy, int idOkres, const QDate& data)
{
    // Offers the whole remainder as the new areas and copies the old lessee, lease flag and payer
    // as the new ones. The new owner is not set here.
    Linia l;
    l.idOkres = idOkres;
    l.dzierzawaOld = dz.dzierzawa;
    l.powDOld = dz.powD;
    l.powMOld = dz.powM;
    l.powOld = dz.pow;
    l.idWlOld = dz.idWl;
    l.idDzOld = dz.idDz;
    l.idDzialkiOld = dz.id;
    l.idSprzedazy = idSprzedazy;
    l.powDNew = p.d;
    l.powMNew = p.m;
    l.powNew = p.d + p.m;
    l.nrDzialki = dz.nr;
    l.dataSprz = data;
    // The new parcel key is drawn when the line is made, not when it is stored.
    l.idDzialkiNew = nowyIdDzialki(s);
    l.platnikOld = dz.platnik;
    l.idDzNew = dz.idDz;
    l.platnikNew = dz.platnik;
    l.dzierzawaNew = dz.dzierzawa;
    l.wykonano = 0;
    return l;
}

Przyciecie przytnij(Money nowa, Money pozostala)
{
    // A value over the remainder is cut back to it and one below zero is raised to zero, each with
    // its message; the over-limit check comes first. Example: 1.5000 typed with 1.2000 left gives
    // 1.2000 and the over-limit text.
    if (nowa > pozostala)
        return {pozostala, QStringLiteral("Nowa powierzchnia działki nie może być większa niż stara powierzchnia.")};
    if (nowa < Money {})
        return {Money {}, QStringLiteral("Nowa powierzchnia działki nie może być ujemna.")};
    return {nowa, {}};
}

QString sprawdzLinie(const Linia& l, const Pozostale& p)
{
    // The checks run in this order and the first failure is returned. Because the owner must be
    // set first, the same-person check never matches two empty keys. Only one of the two areas
    // needs to be non-zero.
    if (l.idWlNew == 0)
        return QStringLiteral("Należy wprowadzić nowego właściciela.");
    if (l.idWlNew == l.idDzNew)
        return QStringLiteral("Właściciel i Dzierżawca nie może być ten sam.");
    if (l.dzierzawaNew == 1 && l.idDzNew == 0)
        return QStringLiteral("Została ustawiona dzierżawa działki a nie został wybrany dzierżawca.");
    if (l.powDNew.isZero() && l.powMNew.isZero())
        return QStringLiteral("Należy ustalić powieżchnię nowej działki.");
    // The dialog cuts typed areas back; a line reaching here otherwise is refused, not stored.
    if (l.powDNew < Money {} || l.powMNew < Money {})
        return QStringLiteral("Nowa powierzchnia działki nie może być ujemna.");
    if (l.powDNew > p.d || l.powMNew > p.m)
        return QStringLiteral("Nowa powierzchnia działki nie może być większa niż stara powierzchnia.");
    return {};
}

QString zapiszLinie(SqlSession& s, Linia& l, const Pozostale& p, bool nowa)
{
    // A carried-out line is refused before any check or statement.
    if (l.wykonano != 0)
        return tekstLiniaWykonana();
    const QString blad = sprawdzLinie(l, p);
    if (!blad.isEmpty())
        return blad;
    // Without a lease, the new lessee and payer are cleared, so no stale lessee is stored with the
    // line.
    if (l.dzierzawaNew == 0) {
        l.idDzNew = 0;
        l.platnikNew = 0;
    }
    // POW_NEW is always recomputed as the sum of the two areas, whatever the caller left in
    // powNew.
    l.powNew = l.powMNew + l.powDNew;
    Query q(s);
    if (nowa) {
        q.setSql(
            QStringLiteral(
                "INSERT INTO DZIALKI_SPRZ (%1) VALUES (:ID_SPRZEDAZY, :ID_DZIALKI_OLD, :ID_DZIALKI_NEW, :NR_DZIALKI, "
                ":ID_KONTRAH_WL_OLD, :ID_KONTRAH_DZ_OLD, :DZIERZAWA_OLD, :PLATNIK_DZIERZAWCA_OLD, :POW_M_OLD, :POW_D_OLD, "
                ":POW_OLD, :ID_KONTRAH_WL_NEW, :ID_KONTRAH_DZ_NEW, :DZIERZAWA_NEW, :PLATNIK_DZIERZAWCA_NEW, :POW_M_NEW, "
                ":POW_D_NEW, :POW_NEW, :DATA_SPRZ, :ID_OKRES, 0)")
                .arg(QLatin1String(kKolumny)));
        // The old-parcel columns, the sale date and the period are written only on insert; an
        // update leaves them as first stored.
        q.bind("ID_DZIALKI_OLD", Value(l.idDzialkiOld))
            .bind("ID_KONTRAH_WL_OLD", idLubZero(l.idWlOld))
            .bind("ID_KONTRAH_DZ_OLD", idLubZero(l.idDzOld))
            .bind("DZIERZAWA_OLD", Value(l.dzierzawaOld))
            .bind("PLATNIK_DZIERZAWCA_OLD", Value(l.platnikOld))
            .bind("POW_M_OLD", Value(l.powMOld))
            .bind("POW_D_OLD", Value(l.powDOld))
            .bind("POW_OLD", Value(l.powOld))
            .bind("DATA_SPRZ", l.dataSprz.isValid() ? Value(l.dataSprz) : Value::null(FieldType::Date))
            .bind("ID_OKRES", Value(l.idOkres));
    } else {
        // Only a prepared line changes; a carried-out one stays as it was.
        q.setSql(QStringLiteral(
            "UPDATE DZIALKI_SPRZ SET NR_DZIALKI = :NR_DZIALKI, ID_KONTRAH_WL_NEW = :ID_KONTRAH_WL_NEW, "
            "ID_KONTRAH_DZ_NEW = :ID_KONTRAH_DZ_NEW, DZIERZAWA_NEW = :DZIERZAWA_NEW, "
            "PLATNIK_DZIERZAWCA_NEW = :PLATNIK_DZIERZAWCA_NEW, POW_M_NEW = :POW_M_NEW, POW_D_NEW = :POW_D_NEW, "
            "POW_NEW = :POW_NEW WHERE ID_SPRZEDAZY = :ID_SPRZEDAZY AND ID_DZIALKI_NEW = :ID_DZIALKI_NEW "
            "AND COALESCE(WYKONANO, 0) = 0"));
    }
    q.bind("ID_SPRZEDAZY", Value(l.idSprzedazy))
        .bind("ID_DZIALKI_NEW", Value(l.idDzialkiNew))
        .bind("NR_DZIALKI", Value(l.nrDzialki))
        .bind("ID_KONTRAH_WL_NEW", Value(l.idWlNew))
        .bind("ID_KONTRAH_DZ_NEW", Value(l.idDzNew))
        .bind("DZIERZAWA_NEW", Value(l.dzierzawaNew))
        .bind("PLATNIK_DZIERZAWCA_NEW", Value(l.platnikNew))
        .bind("POW_M_NEW", Value(l.powMNew))
        .bind("POW_D_NEW", Value(l.powDNew))
        .bind("POW_NEW", Value(l.powNew));
    // No row changed means the line was carried out or removed after it was read, and the answer
    // is the carried-out text.
    if (q.exec() == 0)
        return tekstLiniaWykonana();
    return {};
}

const QString& tekstLiniaWykonana()
{
    static const QString t = QStringLiteral("Sprzedaż została dokonana.\nUsuwanie zablokowane.");
    return t;
}

QString pytanieUsunieciaLinii() { return QStringLiteral("Czy usunąć kontrahenta?"); }

bool usunLinie(SqlSession& s, const Linia& l)
{
    Query q(s,
            QStringLiteral(
                "DELETE FROM DZIALKI_SPRZ WHERE ID_SPRZEDAZY = :ID_SPRZEDAZY AND ID_DZIALKI_NEW = :ID_DZIALKI_NEW "
                "AND COALESCE(WYKONANO, 0) = 0"));
    q.bind("ID_SPRZEDAZY", Value(l.idSprzedazy)).bind("ID_DZIALKI_NEW", Value(l.idDzialkiNew));
    // Returns false when nothing was deleted, because the line was carried out or is already gone.
    return q.exec() > 0;
}

const QString& tekstSumyNiezgodne()
{
    static const QString t = QStringLiteral(
        "Suma powierzchni wynikająca ze sprzedazy lub z podziału nie jest równa powierzchni działki przeznaczonej do "
        "sprzedaży lub podziału.\n\nPrzed zapisaniem należy ją poprawić.");
    return t;
}

QString sprawdzSumy(const Dzialka& dz, const QVector<Linia>& ls)
{
    // Every line counts, and the new areas must add up to both old areas exactly: POW_D 2.0000
    // passes with 1.2000 + 0.8000 and fails with 1.2000 + 0.7000. With no lines the sums are zero,
    // which passes only a parcel with no area.
    Money d, m;
    for (const Linia& l : ls) {
        d += l.powDNew;
        m += l.powMNew;
    }
    // Money holds ten-thousandths: equal means equal to the fourth decimal.
    if (d != dz.powD || m != dz.powM)
        return tekstSumyNiezgodne();
    return {};
}

static QString sprawdzSprzedaz(SqlSession& s, int idDzialki, int idSprzedazy, Dzialka& dz)
{
    // Checks in this order: the parcel exists, it is not already sold, no line of the sale is
    // carried out, each line fits the area the others leave, and the totals match. `dz` is filled
    // for the caller as soon as the parcel is read.
    if (!wczytajDzialke(s, idDzialki, dz))
        return QStringLiteral("Działka nie istnieje.");
    if (dz.sprzedana != 0)
        return QStringLiteral("Działka została już sprzedana lub podzielona.\nOperacja zablokowana.");
    const QVector<Linia> ls = linie(s, idDzialki, idSprzedazy);
    for (const Linia& l : ls)
        if (l.wykonano != 0)
            return QStringLiteral("Działka została już sprzedana lub podzielona.\nOperacja zablokowana.");
    // Every line is checked as the dialog would: a line stored by other means is not carried out blind.
    for (const Linia& l : ls) {
        // Each line is measured against the remainder without its own share, as when it was
        // edited.
        const QString b = sprawdzLinie(l, pozostale(dz, ls, l.idDzialkiNew));
        if (!b.isEmpty())
            return QStringLiteral("Nowa działka nr %1: %2").arg(l.nrDzialki, b);
    }
    return sprawdzSumy(dz, ls);
}

QString sprzedajTeraz(SqlSession& s, int idOkres, int idDzialki, int idSprzedazy)
{
    Dzialka dz;
    const QString b = sprawdzSprzedaz(s, idDzialki, idSprzedazy, dz);
    if (!b.isEmpty())
        return b;
    // ID_OKRES_NEW is passed as 0, and the procedure gets the parcel and the period but not the
    // sale key.
    StoredProc p(s, QStringLiteral("DZIALKI_SPRZEDAZ"), {"ID_OKRES", "ID_OKRES_NEW", "ID_DZIALKI"});
    p.set("ID_OKRES", Value(idOkres)).set("ID_OKRES_NEW", Value(0)).set("ID_DZIALKI", Value(idDzialki));
    p.execute();
    return {};
}

QString zostawNaKoniecOkresu(SqlSession& s, int idDzialki, int idSprzedazy)
{
    Dzialka dz;
    // Only checks; nothing is written, and the lines stay with WYKONANO 0 for sprawdzOczekujace to
    // find.
    return sprawdzSprzedaz(s, idDzialki, idSprzedazy, dz);
}

QString sprawdzOczekujace(SqlSession& s, int idOkres, int idSpolki)
{
    Query q(
        s,
        QStringLiteral("SELECT DISTINCT S.ID_DZIALKI_OLD, S.ID_SPRZEDAZY FROM DZIALKI_SPRZ S "
                       "JOIN DZIALKI D ON D.ID_DZIALKI = S.ID_DZIALKI_OLD "
                       "WHERE S.ID_OKRES = :ID_OKRES AND COALESCE(S.WYKONANO, 0) = 0 AND D.ID_SPOLKI = :ID_SPOLKI"));
    q.bind("ID_OKRES", Value(idOkres)).bind("ID_SPOLKI", Value(idSpolki));
    // All pairs are read and the cursor is closed before sprawdzSprzedaz opens its own queries on
    // the same session. DISTINCT gives one check per sale.
    QVector<QPair<int, int>> sprzedaze;
    q.open();
    while (q.next())
        sprzedaze.push_back({q.row()[0].toInt(), q.row()[1].toInt()});
    q.close();
    QStringList zle;
    for (const auto& [idDzialki, idSprzedazy] : sprzedaze) {
        Dzialka dz;
        const QString b = sprawdzSprzedaz(s, idDzialki, idSprzedazy, dz);
        // A missing parcel leaves dz.nr empty in its entry. Line breaks in a message become
        // spaces, so each parcel stays on one line of the list.
        if (!b.isEmpty())
            zle << QStringLiteral("- działka nr %1 (id %2): %3")
                       .arg(dz.nr)
                       .arg(idDzialki)
                       .arg(QString(b).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    }
    // The result is empty when every pending sale of the company's period can be carried out.
    if (zle.isEmpty())
        return {};
    return QStringLiteral("Sprzedaży / podziałów działek przygotowanych na koniec okresu nie można wykonać:\n")
        + zle.join(QLatin1Char('\n'))
        + QStringLiteral("\n\nOkres nie został zamknięty. Należy poprawić pozycje sprzedaży (moduł Działki) "
                         "i ponownie zamknąć okres.");
}

QString sqlDzialkaSprzedazy()
{
    // NAZWA_LOK is NULL when either the commune or the locality is missing, since concatenating
    // with NULL gives NULL.
    return QStringLiteral("SELECT d.*, CAST(g.GMINA || ' - ' || m.MIEJSCOWOSC AS VARCHAR(200)) NAZWA_LOK, "
                          "s.NAZWA1 NAZWA_SPOLKI FROM DZIALKI d "
                          "LEFT JOIN REJ_MIEJSCOWOSCI m ON m.ID_KODY = d.ID_KODY "
                          "LEFT JOIN REJ_GMIN g ON g.ID_GMINA = m.ID_GMINA "
                          "LEFT JOIN SPOLKI s ON s.ID_SPOLKI = d.ID_SPOLKI WHERE d.ID_DZIALKI = :ID_DZIALKI");
}

namespace {

// Name, address and post of a member joined as `k` with its locality as `m`.
QString nazwa(const char* k, const char* brak)
{
    // Each present part adds a trailing space. A NULL surname gives `brak`, which goes inside a
    // quoted SQL literal and so must hold no apostrophe. Example: surname A, first name B, no
    // second name and father C give 'A B (C)'.
    return QStringLiteral("COALESCE(%1.NAZWISKO || ' ', '%2') || COALESCE(%1.IMIE || ' ', '') "
                          "|| COALESCE(%1.IMIE2 || ' ', '') || COALESCE('(' || %1.IMIE_OJCA || ')', '')")
        .arg(QLatin1String(k), QLatin1String(brak));
}
QString poczta(const char* m)
{
    // Postal code and post office, each followed by a space when present; when both are NULL the
    // text is empty.
    return QStringLiteral("COALESCE(%1.KOD_POCZTOWY || ' ', '') || COALESCE(%1.POCZTA || ' ', '')")
        .arg(QLatin1String(m));
}

} // namespace

QString sqlOsoba(bool zNumerem)
{
    // With zNumerem the key goes in front, e.g. '(Nr 12) ' before the name. A member without a
    // surname shows the word NAZWISKO.
    const QString n = zNumerem ? QStringLiteral("'(Nr ' || k.ID_KONTRAH || ') ' || ") + nazwa("k", "NAZWISKO ")
                               : nazwa("k", "NAZWISKO ");
    return QStringLiteral(
               "SELECT k.ID_KONTRAH, CAST(%1 AS VARCHAR(220)) NAZWISKO_IMIE, CAST(%2 AS VARCHAR(220)) ADRES, "
               "CAST(%3 AS VARCHAR(120)) POCZTA FROM KONTRAH k "
               "LEFT JOIN REJ_MIEJSCOWOSCI m ON m.ID_KODY = k.ID_KODY WHERE k.ID_KONTRAH = :ID_KTH")
        .arg(n, rejestry::sql("k", "m"), poczta("m"));
}

QString sqlLinieSprzedazy()
{
    // The lessee's name is empty, not NULL, when the line has no lessee.
    const QString dzNazwa
        = QStringLiteral("CASE WHEN kd.ID_KONTRAH IS NULL THEN '' ELSE ") + nazwa("kd", "") + QStringLiteral(" END");
    // The inner join to the new owner lists only lines whose owner row exists; the lessee's
    // address and post follow the same empty-text rule.
    return QStringLiteral("SELECT x.*, CAST(%1 AS VARCHAR(220)) WL_NAZWISKO_IMIE, CAST(%2 AS VARCHAR(220)) WL_ADRES, "
                          "CAST(%3 AS VARCHAR(120)) WL_POCZTA, CAST(%4 AS VARCHAR(220)) DZ_NAZWISKO_IMIE, "
                          "CAST(CASE WHEN kd.ID_KONTRAH IS NULL THEN '' ELSE %5 END AS VARCHAR(220)) DZ_ADRES, "
                          "CAST(CASE WHEN kd.ID_KONTRAH IS NULL THEN '' ELSE %6 END AS VARCHAR(120)) DZ_POCZTA "
                          "FROM DZIALKI_SPRZ x JOIN KONTRAH kw ON kw.ID_KONTRAH = x.ID_KONTRAH_WL_NEW "
                          "LEFT JOIN REJ_MIEJSCOWOSCI mw ON mw.ID_KODY = kw.ID_KODY "
                          "LEFT JOIN KONTRAH kd ON kd.ID_KONTRAH = x.ID_KONTRAH_DZ_NEW "
                          "LEFT JOIN REJ_MIEJSCOWOSCI md ON md.ID_KODY = kd.ID_KODY "
                          "WHERE x.ID_DZIALKI_OLD = :ID_DZIALKI AND x.ID_SPRZEDAZY = :ID_SPRZEDAZY")
        .arg(nazwa("kw", "Brak nazwiska "), rejestry::sql("kw", "mw"), poczta("mw"), dzNazwa, rejestry::sql("kd", "md"),
             poczta("md"));
}

std::optional<Sprzedaz> istniejacaSprzedaz(SqlSession& s, int idDzialki)
{
    // FIRST 1 with no ORDER BY takes whichever line of the parcel the engine returns first.
    Query q(s,
            QStringLiteral("SELECT FIRST 1 ID_SPRZEDAZY, DATA_SPRZ, ID_OKRES FROM DZIALKI_SPRZ "
                           "WHERE ID_DZIALKI_OLD = :ID_DZIALKI"));
    q.bind("ID_DZIALKI", Value(idDzialki));
    const Row r = q.fetchOne();
    if (r.isEmpty())
        return std::nullopt;
    // Sprzedaz is built as key, period and date, not in the select's column order.
    return Sprzedaz {r[0].toInt(), r[2].toInt(), r[1].isNull() ? QDate() : r[1].toDate()};
}

int nowaSprzedaz(SqlSession& s) { return wspolne::nowyKlucz(s, QStringLiteral("SP_GEN_DZIALKI_SPRZ_ID")); }

bool naDokumencieSkladkowym(SqlSession& s, int idDzialki, int idOkres)
{
    Query q(s,
            QStringLiteral("SELECT COUNT(*) FROM DOK_POZ p JOIN DOK d ON d.ID_DOK = p.ID_DOK "
                           "WHERE p.ID_DZIALKI = :ID_DZIALKI AND d.ID_DOK_TYP = 1 AND d.ID_OKRES = :ID_OKRES"));
    q.bind("ID_DZIALKI", Value(idDzialki)).bind("ID_OKRES", Value(idOkres));
    const Row r = q.fetchOne();
    // True when the parcel is on any contribution document (kind 1) of the period; no row counts
    // as none.
    return !r.isEmpty() && r[0].toInt() > 0;
}

} // namespace orven::rejestry
