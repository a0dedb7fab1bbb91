/*
 * Builds the member list's rows in two ways: as a bare column list that the client completes row
 * by row from the places dictionary, or as one select that the engine joins itself.
 * wpiszAdresIDane fills the completed columns of one fetched row and reuses a buffer the caller
 * owns across rows. The joined select yields the same columns ready-made.
 */
#include "ListaKontrahentow.h"
#include "AdresCzlonka.h"
#include "SlownikWierszy.h"

namespace orven::rejestry {

QString sql()
{
    // The columns stand in the order of the Kolumna enum, which reads them by position, so a
    // column added here needs its enum entry at the same place.
    return QStringLiteral("k.ID_KONTRAH, k.NAZWISKO, k.IMIE, k.UZYTY, k.ID_KODY, k.ADR_ULICA, k.ADR_NR_DOMU, "
                          "k.ADR_NR_LOKALU, k.PESEL, k.NIP, k.IMIE_OJCA");
}

void wpiszAdresIDane(RowStore& wynik, qsizetype w, const RowStore& wiersze, qsizetype z, const SlownikMiejsc& miejsca,
                     QString& bufor)
{
    auto t = [&](int kol) { return wiersze.isNull(z, kol) ? QStringView() : wiersze.text(z, kol); };
    // This is the row of the member's place in the dictionary, or -1 when ID_KODY is NULL or
    // unknown; the dictionary's readers then give empty text or NULL, so commune, district and
    // voivodeship come out NULL.
    const qsizetype m = miejsca.znajdz(wiersze, z, ID_KODY);
    bufor.resize(0); // keeps its memory for the next row
    rejestry::dopisz(bufor, miejsca.tekst(m, SlownikMiejsc::Miejscowosc), t(ULICA), t(DOM), t(LOKAL));
    wynik.setText(w, 3, bufor);
    miejsca.przepiszTekst(wynik, w, 4, m, SlownikMiejsc::Gmina);
    miejsca.przepiszTekst(wynik, w, 5, m, SlownikMiejsc::Powiat);
    miejsca.przepiszTekst(wynik, w, 6, m, SlownikMiejsc::Wojewodztwo);
    przepiszWartosc(wynik, w, 7, wiersze, z, PESEL);
    przepiszWartosc(wynik, w, 8, wiersze, z, NIP);
    przepiszWartosc(wynik, w, 9, wiersze, z, IMIE_OJCA);
}

// Example: a NULL surname with first name B gives ' B'; a UZYTY other than 1, NULL included, shows
// as empty text.
QString sqlListaKontrahentowZlaczona()
{
    // A missing part of a name or address leaves the rest shown (NULL would blank it all).
    return QStringLiteral(
               "SELECT k.ID_KONTRAH, CAST(COALESCE(k.NAZWISKO, '') || ' ' || COALESCE(k.IMIE, '') AS VARCHAR(101)) NAZWISKO_IMIE, "
               "CASE WHEN k.UZYTY = 1 THEN 'Tak' ELSE '' END S_UZYTY, CAST(")
        + rejestry::sql("k", "m")
        + QStringLiteral(" AS VARCHAR(208)) ADRES, "
                         "g.GMINA, p.POWIAT, w.WOJEWODZTWO, k.PESEL, k.NIP, k.IMIE_OJCA "
                         "FROM KONTRAH k LEFT JOIN REJ_MIEJSCOWOSCI m ON m.ID_KODY = k.ID_KODY "
                         "LEFT JOIN REJ_GMIN g ON g.ID_GMINA = m.ID_GMINA "
                         "LEFT JOIN REJ_POWIATOW p ON p.ID_POWIAT = g.ID_POWIAT "
                         "LEFT JOIN REJ_WOJEWODZTW w ON w.ID_WOJEWODZTWO = p.ID_WOJEWODZTWO");
}

QString sqlListaKontrahentowWyboru()
{
    return sqlListaKontrahentowZlaczona() + QStringLiteral(" ORDER BY k.NAZWISKO, k.IMIE");
}

} // namespace orven::rejestry
