#include "registers/rules/RejestrDzialek.h"
#include "registers/rules/SlownikWierszy.h"

namespace orven::rejestry {

namespace {
const char* const kFiltry[kLiczbaFiltrow]
    = {"NIE_ROZLICZONE", "ROZLICZONE",  "CZESCIOWO",   "CZY_SKL_TAK", "CZY_SKL_NIE",
       "CZY_SPR_TAK",    "CZY_SPR_NIE", "CZY_AKT_TAK", "CZY_AKT_NIE"};
} // namespace

const char* const* parametryFiltru() { return kFiltry; }

QString sqlSpolki()
{
    // Summed per company first: the company row is then read once, not once per parcel.
    return QStringLiteral("SELECT s.ID_SPOLKI, s.KOD, s.NAZWA1, x.SUMA_POW_M, x.SUMA_POW_D, x.SUMA_POW, s.TYP_GRUNTU "
                          "FROM (SELECT d.ID_SPOLKI, SUM(COALESCE(d.POW_M, 0)) SUMA_POW_M, "
                          "SUM(COALESCE(d.POW_D, 0)) SUMA_POW_D, SUM(COALESCE(d.POW, 0)) SUMA_POW FROM DZIALKI d "
                          "WHERE d.AKTYWNA = 1 GROUP BY d.ID_SPOLKI) x "
                          "JOIN SPOLKI s ON s.ID_SPOLKI = x.ID_SPOLKI ORDER BY s.KOD");
}

QString sqlOkresy()
{
    return QStringLiteral(
        "SELECT o.ID_OKRES, o.NAZWA, o.DATA_OD, o.DATA_DO, o.DATA_PLATNOSCI, so.ZAMKNIETY, "
        "TRIM(CASE WHEN so.ZAMKNIETY = 1 THEN 'Tak' ELSE '' END) SZAMK "
        "FROM DOK_OKRES o JOIN SPOLKI_OKR so ON so.ID_OKRES = o.ID_OKRES AND so.ID_SPOLKI = :ID_SPOLKI "
        "ORDER BY o.DATA_OD");
}

QString sqlDzialki()
{
    // Texts chosen by CASE are trimmed: as literals they come back blank-padded.
    // A company without a land type shows both areas, as the parcel window does.
    // The names and places are looked up on the client (uzupelnijDzialki): joined here
    // they cost the engine seven more index look-ups for every parcel.
    return QStringLiteral(
        "SELECT d.ID_DZIALKI, d.NR_DZIALKI, "
        "CASE WHEN COALESCE(s.TYP_GRUNTU, 0) IN (0, 1) THEN d.POW_M ELSE 0 END POW_M, "
        "CASE WHEN COALESCE(s.TYP_GRUNTU, 0) IN (0, 2) THEN d.POW_D ELSE 0 END POW_D, "
        "d.POW, "
        "TRIM(CASE WHEN d.SPRZEDANA = 1 THEN 'Tak' ELSE '' END) SPRZ, "
        "d.ID_KONTRAH_WL, d.ID_KONTRAH_DZ, d.DZIERZAWA, "
        "TRIM(CASE WHEN d.DZIERZAWA = 1 THEN 'Tak' ELSE '' END) DZIEZAWA, "
        "d.ID_KODY, "
        "TRIM(CASE WHEN d.PLATNIK_DZIERZAWCA = 1 THEN 'Dzierżawca' ELSE 'Właściciel' END) PLATNIK, "
        "dk.ID_DOK_TYP, dk.NR_DOK, "
        "TRIM(CASE WHEN dk.ROZLICZONY IS NULL OR dk.ROZLICZONY = 0 THEN '' WHEN dk.ROZLICZONY = 1 THEN 'Częściowo' "
        "ELSE 'Tak' END) ROZLICZ, "
        "dk.ID_DOK, TRIM(CASE WHEN d.AKTYWNA = 1 THEN 'Tak' ELSE '' END) SAKTYWNA, "
        "d.DATA_ZAKUPU, d.DATA_SPRZEDARZY "
        // The company and the period are read once, ahead of the parcels.
        "FROM SPOLKI s "
        "LEFT JOIN DOK_OKRES o ON o.ID_OKRES = :ID_OKRES "
        "JOIN DZIALKI d ON d.ID_SPOLKI = s.ID_SPOLKI "
        "LEFT JOIN DOK_POZ dp ON dp.ID_DZIALKI = d.ID_DZIALKI AND dp.ID_OKRES = o.ID_OKRES AND dp.ID_DOK_TYP_DOK = 1 "
        "LEFT JOIN DOK dk ON dk.ID_DOK = dp.ID_DOK "
        "WHERE s.ID_SPOLKI = :ID_SPOLKI "
        "AND (d.DATA_ZAKUPU IS NULL OR d.DATA_ZAKUPU <= o.DATA_DO) "
        "AND (COALESCE(d.SPRZEDANA, 0) <> 1 OR d.DATA_SPRZEDARZY >= o.DATA_OD) "
        "AND ((CAST(:NIE_ROZLICZONE AS INTEGER) = 1 AND COALESCE(dk.ROZLICZONY, 0) = 0) "
        "OR (CAST(:ROZLICZONE AS INTEGER) = 1 AND dk.ROZLICZONY = 2) "
        "OR (CAST(:CZESCIOWO AS INTEGER) = 1 AND dk.ROZLICZONY = 1)) "
        "AND ((CAST(:CZY_SKL_TAK AS INTEGER) = 1 AND dk.NR_DOK IS NOT NULL) "
        "OR (CAST(:CZY_SKL_NIE AS INTEGER) = 1 AND dk.NR_DOK IS NULL)) "
        "AND ((CAST(:CZY_SPR_TAK AS INTEGER) = 1 AND d.SPRZEDANA = 1) "
        "OR (CAST(:CZY_SPR_NIE AS INTEGER) = 1 AND COALESCE(d.SPRZEDANA, 0) = 0)) "
        "AND ((CAST(:CZY_AKT_TAK AS INTEGER) = 1 AND d.AKTYWNA = 1) "
        "OR (CAST(:CZY_AKT_NIE AS INTEGER) = 1 AND COALESCE(d.AKTYWNA, 0) = 0))");
}

namespace {

// The columns of the parcels' query as it reads them bare.
enum We {
    ID_DZIALKI,
    NR_DZIALKI,
    POW_M,
    POW_D,
    POW,
    SPRZ,
    ID_WL,
    ID_DZ,
    DZIERZAWA,
    DZIEZAWA,
    ID_KODY,
    PLATNIK,
    ID_DOK_TYP,
    NR_DOK,
    ROZLICZ,
    ID_DOK,
    SAKTYWNA,
    DATA_ZAKUPU,
    DATA_SPRZEDARZY
};
// The columns the members' and places' dictionaries give.
enum Kth { K_NAZWISKO = 1, K_IMIE, K_IMIE_OJCA, K_ID_KODY };
enum Miejsce { M_MIEJSCOWOSC = 1, M_GMINA };

// The register's columns: the parcel's own, the names and places filled in from the dictionaries.
QVector<FieldDef> polaDzialek(const QVector<FieldDef>& pola, const SlownikWierszy& miejsca)
{
    FieldDef miejscowosc = miejsca.pola.at(M_MIEJSCOWOSC);
    miejscowosc.name = miejscowosc.displayLabel = QStringLiteral("MIEJ_OPLAC_SKL");
    miejscowosc.origin.clear();
    miejscowosc.required = false;
    return {pola.at(ID_DZIALKI),
            pola.at(NR_DZIALKI),
            pola.at(POW_M),
            pola.at(POW_D),
            pola.at(POW),
            pola.at(SPRZ),
            poleTekstowe(QStringLiteral("WL_NAZWISKO"), 160),
            poleTekstowe(QStringLiteral("DZIER"), 160),
            pola.at(DZIEZAWA),
            miejsca.pola.at(M_MIEJSCOWOSC),
            miejsca.pola.at(M_GMINA),
            pola.at(PLATNIK),
            poleTekstowe(QStringLiteral("NR_DOK"), 60),
            pola.at(ROZLICZ),
            pola.at(ID_DOK),
            pola.at(SAKTYWNA),
            pola.at(DATA_ZAKUPU),
            pola.at(DATA_SPRZEDARZY),
            miejscowosc};
}

} // namespace

void uzupelnijDzialki(SqlSession& s, QVector<FieldDef>& pola, RowStore& wiersze)
{
    const SlownikWierszy kontrahenci(s,
                                     QStringLiteral("SELECT k.ID_KONTRAH, k.NAZWISKO, k.IMIE, k.IMIE_OJCA, k.ID_KODY "
                                                    "FROM KONTRAH k"));
    const SlownikWierszy miejsca(
        s,
        QStringLiteral("SELECT m.ID_KODY, m.MIEJSCOWOSC LOKALIZACJA, g.GMINA FROM REJ_MIEJSCOWOSCI m "
                       "LEFT JOIN REJ_GMIN g ON g.ID_GMINA = m.ID_GMINA"));
    const SlownikWierszy typy(s, QStringLiteral("SELECT t.ID_DOK_TYP, t.KOD FROM DOK_TYPY t"));

    const QVector<FieldDef> nowe = polaDzialek(pola, miejsca);
    // Straight copies: the output column of each input column.
    const std::pair<int, int> kopie[]
        = {{0, ID_DZIALKI}, {1, NR_DZIALKI},   {2, POW_M},           {3, POW_D},    {4, POW},
           {5, SPRZ},       {8, DZIEZAWA},     {11, PLATNIK},        {13, ROZLICZ}, {14, ID_DOK},
           {15, SAKTYWNA},  {16, DATA_ZAKUPU}, {17, DATA_SPRZEDARZY}};
    RowStore wynik(nowe);
    wynik.reserve(wiersze.size());
    QString bufor;
    for (qsizetype z = 0; z < wiersze.size(); ++z) {
        const qsizetype w = wynik.appendRow();
        for (const auto& [dokad, skad] : kopie)
            przepiszWartosc(wynik, w, dokad, wiersze, z, skad);
        const bool dzierzawa = !wiersze.isNull(z, DZIERZAWA) && wiersze.integer(z, DZIERZAWA) == 1;
        const qsizetype wl = kontrahenci.znajdz(wiersze, z, ID_WL);
        const qsizetype dz = kontrahenci.znajdz(wiersze, z, ID_DZ);

        // The owner: NULL without a surname, as the concatenation gives it.
        if (kontrahenci.pusty(wl, K_NAZWISKO)) {
            wynik.setNull(w, 6);
        } else {
            bufor.resize(0); // keeps its memory for the next row
            bufor.append(kontrahenci.tekst(wl, K_NAZWISKO)).append(u' ').append(kontrahenci.tekst(wl, K_IMIE));
            if (!kontrahenci.pusty(wl, K_IMIE_OJCA))
                bufor.append(u'(').append(kontrahenci.tekst(wl, K_IMIE_OJCA)).append(u')');
            wynik.setText(w, 6, bufor);
        }
        // The lessee's name only for a leased parcel; the father's name whenever there is a lessee.
        bufor.resize(0); // keeps its memory for the next row
        if (dzierzawa)
            bufor.append(kontrahenci.tekst(dz, K_NAZWISKO)).append(u' ').append(kontrahenci.tekst(dz, K_IMIE));
        if (!kontrahenci.pusty(dz, K_IMIE_OJCA))
            bufor.append(u'(').append(kontrahenci.tekst(dz, K_IMIE_OJCA)).append(u')');
        wynik.setText(w, 7, bufor);

        const qsizetype m = miejsca.znajdz(wiersze, z, ID_KODY);
        miejsca.przepiszTekst(wynik, w, 9, m, M_MIEJSCOWOSC);
        miejsca.przepiszTekst(wynik, w, 10, m, M_GMINA);

        const qsizetype t = typy.znajdz(wiersze, z, ID_DOK_TYP);
        bufor.resize(0); // keeps its memory for the next row
        if (!typy.pusty(t, 1) && !wiersze.isNull(z, NR_DOK))
            bufor.append(typy.tekst(t, 1)).append(u' ').append(wiersze.text(z, NR_DOK));
        wynik.setText(w, 12, bufor);

        // The place of whoever pays: the lessee of a leased parcel, else the owner.
        const qsizetype platnik = dzierzawa ? dz : wl;
        const qsizetype mp = miejsca.znajdz(kontrahenci.wiersze, platnik, K_ID_KODY);
        miejsca.przepiszTekst(wynik, w, 18, mp, M_MIEJSCOWOSC);
    }
    pola = nowe;
    wiersze = std::move(wynik);
}

QString sqlSprzedane()
{
    return QStringLiteral(
        "SELECT d.ID_DZIALKI, d.NR_DZIALKI, m.MIEJSCOWOSC, k.ID_KONTRAH, "
        "CAST(k.NAZWISKO || ' ' || COALESCE(k.IMIE, '') || ' ' || COALESCE(k.IMIE2, '') "
        "|| COALESCE('(im.oj. ' || k.IMIE_OJCA || ')', '') AS VARCHAR(200)) WLASCICIEL, "
        "CAST(x.DATA_SPRZ AS VARCHAR(10)) DATA_SPRZ, "
        "TRIM(CASE WHEN x.WYKONANO = 1 THEN 'Dokonano' ELSE '' END) DOKONANO, "
        "d.POW_M, d.POW_D, d.POW, SUM(x.POW_M_NEW) NEW_POW_M, SUM(x.POW_D_NEW) NEW_POW_D "
        "FROM DZIALKI_SPRZ x JOIN DZIALKI d ON d.ID_DZIALKI = x.ID_DZIALKI_OLD "
        "LEFT JOIN KONTRAH k ON k.ID_KONTRAH = d.ID_KONTRAH_WL "
        "LEFT JOIN REJ_MIEJSCOWOSCI m ON m.ID_KODY = d.ID_KODY "
        "WHERE x.ID_OKRES = :ID_OKRES AND d.ID_SPOLKI = :ID_SPOLKI "
        "GROUP BY d.ID_DZIALKI, d.NR_DZIALKI, m.MIEJSCOWOSC, k.ID_KONTRAH, k.NAZWISKO, k.IMIE, k.IMIE2, k.IMIE_OJCA, "
        "x.DATA_SPRZ, x.WYKONANO, d.POW_M, d.POW_D, d.POW");
}

QString sqlNoweDzialki()
{
    return QStringLiteral(
        "SELECT x.NR_DZIALKI, x.DATA_SPRZ, TRIM(CASE WHEN x.WYKONANO = 1 THEN 'Tak' ELSE '' END) WYKONANO, "
        "x.POW_M_NEW, x.POW_D_NEW, x.POW_NEW, k.ID_KONTRAH, "
        "CAST(k.NAZWISKO || ' ' || COALESCE(k.IMIE, '') AS VARCHAR(101)) WL_NOWY "
        "FROM DZIALKI_SPRZ x LEFT JOIN KONTRAH k ON k.ID_KONTRAH = x.ID_KONTRAH_WL_NEW "
        "WHERE x.ID_DZIALKI_OLD = :ID_DZIALKI");
}

} // namespace orven::rejestry
