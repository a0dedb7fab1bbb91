/*
 * Fills and totals the positions (DOK_POZ rows) of a document being edited, inside the caller's
 * transaction. PobierzPozycje picks candidate rows by document kind: parcels paid by the
 * contractor for a contribution, and its open receivables for the other kinds. It inserts one
 * position per row through ZapisDokPoz, then calls PrzeliczKwoty, which sets the header amounts
 * and flags of the DokumentEdycja from everything the document lists. For kinds other than a
 * contribution, a position keeps the referenced receivable's ID_DOK in its ID_DZIALKI column, and
 * every query here joins on that. WczytajStawkiOkresu supplies the company's period rates to each
 * step, and UsunPozycjeSkladki removes a parcel and recomputes only two amounts.
 */
#include "PozycjeDokumentu.h"
#include "DokTypy.h"
#include "Odsetki.h"
#include "Skladki.h"
#include "WierszDokPoz.h"

namespace orven::dokumenty {

namespace {

// Summed areas of the contribution's listed parcels (a parcel without a locality is not listed).
struct Powierzchnie {
    // m holds the summed POW_M and d the summed POW_D; both are 0 when nothing is listed.
    Money m, d;
};
// The inner join to REJ_MIEJSCOWOSCI drops parcels whose ID_KODY has no locality row. Positions
// are not filtered by kind, so any DOK_POZ row of the document whose ID_DZIALKI matches a parcel
// counts.
Powierzchnie sumaPowierzchni(Transaction& trs, int idDok)
{
    Query q(trs,
            QStringLiteral(
                "SELECT COALESCE(SUM(dz.POW_M), 0) AS POW_M, COALESCE(SUM(dz.POW_D), 0) AS POW_D FROM DOK_POZ p "
                "JOIN DZIALKI dz ON dz.ID_DZIALKI = p.ID_DZIALKI JOIN REJ_MIEJSCOWOSCI m ON m.ID_KODY = dz.ID_KODY "
                "WHERE p.ID_DOK = :ID_DOK"));
    q.bind(QStringLiteral("ID_DOK"), idDok);
    // An aggregate without GROUP BY always yields one row, so the result of fetchOne is not
    // checked.
    q.fetchOne();
    return {q.value(QStringLiteral("POW_M")).toMoney(), q.value(QStringLiteral("POW_D")).toMoney()};
}

} // namespace

StawkiOkresu WczytajStawkiOkresu(Transaction& trs, int idSpolki, int idOkres)
{
    // The LEFT JOIN keeps the company row when it has no SPOLKI_OKR row for the period, so only a
    // missing company returns the defaults.
    Query q(trs,
            QStringLiteral(
                "SELECT o.KWOTA_M, o.KWOTA_D, o.KOSZTY_UPOMNIENIA, o.MIN_KWOTA_SKL, s.ZAOKR_SKL, s.CZY_MIN_KWOTA "
                "FROM SPOLKI s LEFT JOIN SPOLKI_OKR o ON o.ID_SPOLKI = s.ID_SPOLKI AND o.ID_OKRES = :ID_OKRES "
                "WHERE s.ID_SPOLKI = :ID_SPOLKI"));
    q.bind(QStringLiteral("ID_SPOLKI"), idSpolki).bind(QStringLiteral("ID_OKRES"), idOkres);
    StawkiOkresu s;
    // With no company row the struct is returned as built: zero amounts, zaokrSkl -2 and no
    // minimum.
    if (q.fetchOne().isEmpty())
        return s;
    auto v = [&q](const char* pole) { return q.value(QString::fromLatin1(pole)); };
    s.kwotaM = v("KWOTA_M").toMoney();
    s.kwotaD = v("KWOTA_D").toMoney();
    s.kosztyUpomnienia = v("KOSZTY_UPOMNIENIA").toMoney();
    s.minKwotaSkl = v("MIN_KWOTA_SKL").toMoney();
    // A null ZAOKR_SKL falls back to -2, the same value the struct starts with.
    s.zaokrSkl = v("ZAOKR_SKL").isNull() ? -2 : v("ZAOKR_SKL").toInt();
    // Only an exact 1 switches the minimum on; null or any other value leaves it off.
    s.czyMinKwota = v("CZY_MIN_KWOTA").toInt() == 1;
    return s;
}

int PobierzPozycje(Transaction& trs, DokumentEdycja& d)
{
    const int t = d.idDokTyp;
    // Kinds outside pobieraPozycje return 0 at once: nothing is inserted and the amounts are not
    // recomputed.
    if (!pobieraPozycje(t))
        return 0;
    const StawkiOkresu st = WczytajStawkiOkresu(trs, d.idSpolki, d.idOkres);
    QString sql;
    if (t == Skladka) {
        // A candidate parcel belongs to the company and is paid by this contractor, as owner
        // unless PLATNIK_DZIERZAWCA is 1 and as tenant when it is. It must be unsold (null counts
        // as unsold) and active. It must not be on this document, nor on any kind-1 document of
        // the same contractor, company and period.
        sql = QStringLiteral(
            "SELECT dz.ID_DZIALKI AS ID, dz.POW_D, dz.POW_M, 1 AS TYP FROM DZIALKI dz WHERE dz.ID_SPOLKI = :ID_SPOLKI "
            "AND ((dz.ID_KONTRAH_WL = :ID_KONTRAH AND dz.PLATNIK_DZIERZAWCA <> 1) "
            "  OR (dz.ID_KONTRAH_DZ = :ID_KONTRAH AND dz.PLATNIK_DZIERZAWCA = 1)) "
            "AND (dz.SPRZEDANA <> 1 OR dz.SPRZEDANA IS NULL) AND dz.AKTYWNA = 1 "
            "AND NOT EXISTS (SELECT 1 FROM DOK_POZ p WHERE p.ID_DOK = :ID_DOK AND p.ID_DZIALKI = dz.ID_DZIALKI) "
            "AND NOT EXISTS (SELECT 1 FROM DOK_POZ p JOIN DOK x ON x.ID_DOK = p.ID_DOK "
            "  WHERE p.ID_DZIALKI = dz.ID_DZIALKI AND p.ID_DOK_TYP_DOK = 1 AND x.ID_DOK_TYP = 1 "
            "  AND x.ID_KONTRAH = :ID_KONTRAH AND x.ID_SPOLKI = :ID_SPOLKI AND x.ID_OKRES = :ID_OKRES)");
    } else {
        // Umorzenie draws on a wider list of receivable kinds and ignores the payment date; the
        // others take only receivables due today or earlier. Both take only ROZLICZONY below 2 and
        // skip receivables this document already references.
        const QString typy = t == Umorzenie ? QStringLiteral("0, 1, 2, 10") : QStringLiteral("1, 10");
        const QString termin
            = t == Umorzenie ? QString() : QStringLiteral("AND n.DATA_PLATNOSCI <= CAST('today' AS DATE) ");
        sql = QStringLiteral(
                  "SELECT n.ID_DOK AS ID, n.KWOTA_DO_ROZL, n.DATA_PLATNOSCI, n.ID_DOK_TYP AS TYP FROM DOK n "
                  "WHERE n.ID_KONTRAH = :ID_KONTRAH AND n.ID_DOK_TYP IN (%1) AND n.ID_SPOLKI = :ID_SPOLKI "
                  "AND n.ID_OKRES = :ID_OKRES AND n.ROZLICZONY < 2 %2"
                  "AND NOT EXISTS (SELECT 1 FROM DOK_POZ p WHERE p.ID_DOK = :ID_DOK AND p.ID_DZIALKI = n.ID_DOK)")
                  .arg(typy, termin);
    }
    Query pobierz(trs, sql);
    pobierz.bind(QStringLiteral("ID_DOK"), d.idDok).bind(QStringLiteral("ID_KONTRAH"), d.idKontrah);
    pobierz.bind(QStringLiteral("ID_SPOLKI"), d.idSpolki).bind(QStringLiteral("ID_OKRES"), d.idOkres);
    const ResultSet rs = pobierz.fetchAll();

    ZapisDokPoz wstaw(trs);
    // Columns are looked up by name in each row, because the two queries return different columns
    // besides ID and TYP.
    auto v = [&rs](const Row& r, const char* pole) { return r.value(rs.column(QString::fromLatin1(pole))); };
    for (const Row& r : rs.rows) {
        WierszDokPoz p;
        p.idDok = d.idDok;
        p.idDzialki = v(r, "ID").toInt();
        p.idDokTypDok = t;
        p.idDokTypPoz = v(r, "TYP").toInt();
        if (t == Skladka) {
            // Contribution positions are marked with kind -1, which UsunPozycjeSkladki matches
            // when deleting.
            p.idDokTypPoz = -1;
            // Each parcel's own amount comes from its areas and the period rates. The header total
            // is later computed from the summed areas, not from these amounts.
            p.kwota = KwotaPozycjiSkladki(v(r, "POW_M").toMoney(), v(r, "POW_D").toMoney(), st.kwotaM, st.kwotaD,
                                          st.zaokrSkl);
        } else if (t == Upomnienie) {
            // A position under Upomnienie carries the receivable's outstanding amount rounded with
            // 0 digits. Other kinds keep WierszDokPoz's default amount.
            p.kwota = ZaokraglijDoCyfry(v(r, "KWOTA_DO_ROZL").toMoney(), 0);
        }
        p.idOkres = d.idOkres;
        p.idSpolki = d.idSpolki;
        wstaw.wstaw(p);
    }
    // Recomputing after the inserts makes the header cover positions listed before this call as
    // well as the new ones.
    PrzeliczKwoty(trs, d);
    // Every fetched row was inserted, so the row count is the number added.
    return int(rs.rows.size());
}

void PrzeliczKwoty(Transaction& trs, DokumentEdycja& d)
{
    const int t = d.idDokTyp;
    const StawkiOkresu st = WczytajStawkiOkresu(trs, d.idSpolki, d.idOkres);
    if (t == Skladka) {
        const Powierzchnie p = sumaPowierzchni(trs, d.idDok);
        // Areas are summed first and multiplied once. For example, 2 of M at 10.50 plus 1 of D at
        // 3.20 gives 24.20 before rounding to zaokrSkl digits.
        const Money tt
            = ZaokraglijDoCyfry(IloczynDokladny(p.m, st.kwotaM) + IloczynDokladny(p.d, st.kwotaD), st.zaokrSkl);
        // The minimum applies only when it is switched on and the total is above zero but below
        // it: 30 with a minimum of 50 becomes 50, while 0 stays 0.
        const Money c = st.czyMinKwota && tt > Money() && tt < st.minKwotaSkl ? st.minKwotaSkl : tt;
        d.kwota = d.kwotaDoRozl = c;
        d.odsetki = d.kosztyUpomnienia = Money();
        d.nal = 1;
        d.czyKwota = true;
        d.czyKosztyUpomnienia = d.czyOdsetki = false;
        return;
    }
    // Each listed receivable once, however many positions name it.
    Query q(
        trs,
        QStringLiteral(
            "SELECT DISTINCT n.ID_DOK, n.KWOTA_DO_ROZL, n.DATA_ODSETEK FROM DOK_POZ p "
            "JOIN DOK n ON n.ID_DOK = p.ID_DZIALKI JOIN DOK_TYPY t ON t.ID_DOK_TYP = n.ID_DOK_TYP WHERE p.ID_DOK = :ID_DOK"));
    q.bind(QStringLiteral("ID_DOK"), d.idDok);
    const ResultSet rs = q.fetchAll();
    Money suma, sumaZl, odsetki;
    CzytnikOdsetek czytnik(trs);
    StawkiOdsetek stawki;
    const bool zOdsetkami = t == Upomnienie || t == Wezwanie;
    // Interest rates are read only for Upomnienie and Wezwanie, the only kinds that add interest.
    if (zOdsetkami)
        stawki = czytnik.stawki(d.idSpolki);
    const int iId = rs.column(QStringLiteral("ID_DOK")), iKwota = rs.column(QStringLiteral("KWOTA_DO_ROZL"));
    const int iData = rs.column(QStringLiteral("DATA_ODSETEK"));
    for (const Row& r : rs.rows) {
        const Money kdr = r.value(iKwota).toMoney();
        suma += kdr;
        // sumaZl rounds each receivable before adding, so it can differ from rounding suma: two
        // receivables of 10.40 give 20 here against an exact 20.80.
        sumaZl += ZaokraglijDoCyfry(kdr, 0);
        if (zOdsetkami) {
            const NaleznoscOdsetek n = czytnik.naleznosc(r.value(iId).toInt());
            // Interest on each receivable runs from its DATA_ODSETEK to the document date, on its
            // outstanding amount.
            odsetki += LiczOdsetki(n, stawki, kdr, r.value(iData).toDate(), d.dataDok);
        }
    }
    // A kind matching none of the three branches leaves d as it was.
    if (t == Upomnienie) {
        d.kwota = suma;
        d.odsetki = odsetki;
        // For Upomnienie the amount to settle is the reminder cost alone, while kwota shows the
        // receivables' exact sum.
        d.kosztyUpomnienia = d.kwotaDoRozl = st.kosztyUpomnienia;
        d.nal = 1;
        d.czyKwota = d.czyOdsetki = false;
        d.czyKosztyUpomnienia = true;
    } else if (t == Wezwanie) {
        // Wezwanie shows the sum of per-receivable rounded amounts and leaves nothing to settle.
        d.kwota = sumaZl;
        d.odsetki = odsetki;
        d.kwotaDoRozl = Money();
        d.nal = 1;
        d.czyKwota = d.czyKosztyUpomnienia = d.czyOdsetki = false;
    } else if (t == Umorzenie) {
        // Umorzenie settles the exact sum, with nal 0 and all three czy flags set.
        d.kwota = d.kwotaDoRozl = suma;
        d.odsetki = d.kosztyUpomnienia = Money();
        d.nal = 0;
        d.czyKwota = d.czyKosztyUpomnienia = d.czyOdsetki = true;
    }
}

void UsunPozycjeSkladki(Transaction& trs, DokumentEdycja& d, int idDzialki)
{
    // Only contribution positions (kind -1) of this parcel under the document's own kind are
    // deleted. If the parcel is not listed, nothing is deleted, but the amounts are still
    // recomputed.
    Query u(
        trs,
        QStringLiteral(
            "DELETE FROM DOK_POZ WHERE ID_DOK = :ID_DOK AND ID_DZIALKI = :ID_DZIALKI AND ID_DOK_TYP_DOK = :TD AND ID_DOK_TYP_POZ = -1"));
    u.bind(QStringLiteral("ID_DOK"), d.idDok)
        .bind(QStringLiteral("ID_DZIALKI"), idDzialki)
        .bind(QStringLiteral("TD"), d.idDokTyp);
    u.exec();
    const StawkiOkresu st = WczytajStawkiOkresu(trs, d.idSpolki, d.idOkres);
    const Powierzchnie p = sumaPowierzchni(trs, d.idDok);
    // Unlike PrzeliczKwoty, this rounds with 0 digits instead of zaokrSkl, skips the minimum and
    // leaves the other header fields alone: 24.20 from the remaining parcels becomes 24.
    d.kwota = d.kwotaDoRozl = ZaokraglijDoCyfry(IloczynDokladny(p.m, st.kwotaM) + IloczynDokladny(p.d, st.kwotaD), 0);
}

} // namespace orven::dokumenty
