/*
 * Builds the SQL text for the member register and the member card, and runs the delete test and
 * the delete on a session the caller supplies. It also checks a member row's texts against their
 * column sizes and the Windows-1250 code page before posting, assembles an address line from
 * nullable parts, and maps a parcel row's state texts to cell styling. The register and card
 * queries share the settled-state expression and the period filter, appending both as text so that
 * both lists read a parcel the same way.
 */
#include "Kontrahenci.h"
#include "AdresCzlonka.h"
#include "ListaKontrahentow.h"
#include "SlownikWierszy.h"
#include "platform/data/DatasetSort.h"
#include "platform/data/Dataset.h"
#include <QRegularExpression>
#include <cerrno>
#include <iconv.h>

namespace orven::rejestry {

namespace {

// The state of the contribution document of a parcel. Texts chosen by CASE are
// trimmed: as literals they come back blank-padded to the longest one.
const char* const kRozlicz
    = "TRIM(CASE WHEN dk.ID_DOK IS NULL OR dk.ROZLICZONY = 0 THEN '' WHEN dk.ROZLICZONY = 1 THEN 'Częściowo' "
      "ELSE 'Tak' END)";

// Parcels as they stand in a period: bought by its end, not sold before it began.
// Without a period (ID_OKRES 0) only parcels without a purchase date and not sold pass.
const char* const kWOkresie = "AND (d.DATA_ZAKUPU IS NULL OR d.DATA_ZAKUPU <= o.DATA_DO) "
                              "AND (COALESCE(d.SPRZEDANA, 0) <> 1 OR d.DATA_SPRZEDARZY >= o.DATA_OD) ";

// A column of KONTRAH and the label its message names; the column name is read as Latin-1 and the
// label as UTF-8, since only the labels carry Polish letters.
struct Pole {
    const char* nazwa;
    const char* etykieta;
};
// The texts of the card in the order of its fields.
const Pole kPolaTekstowe[] = {
    {"NAZWISKO", "Nazwisko"},
    {"IMIE", "Imię"},
    {"IMIE2", "Drugie imię"},
    {"IMIE_OJCA", "Imię ojca"},
    {"ADR_ULICA", "Ulica"},
    {"ADR_NR_DOMU", "Nr domu"},
    {"ADR_NR_LOKALU", "Nr lokalu"},
    {"NIP", "NIP"},
    {"PESEL", "PESEL"},
    {"TELEFON", "Telefon"},
    {"KOR_ADR_ULICA", "Ulica"},
    {"KOR_ADR_NR_DOMU", "Nr domu"},
    {"KOR_ADR_NR_LOKALU", "Nr lokalu"},
    {"UWAGI", "Uwagi"},
};

} // namespace

// NAZWISKO_IMIE is trimmed, so a member without IMIE gets no trailing space, and its cast fixes
// the column's type at VARCHAR(101).
QString sqlRejestrKontrahentow()
{
    // Joined to their places and read along the name index: the first screen of members
    // comes without reading the rest, which arrive while the register is shown.
    return QStringLiteral(
               "SELECT k.ID_KONTRAH, CAST(TRIM(k.NAZWISKO || ' ' || COALESCE(k.IMIE, '')) AS VARCHAR(101)) NAZWISKO_IMIE, "
               "TRIM(CASE WHEN k.UZYTY = 1 THEN 'Tak' ELSE '' END) S_UZYTY, CAST(")
        + rejestry::sql("k", "m")
        + QStringLiteral(
               " AS VARCHAR(208)) ADRES, CAST(g.GMINA AS VARCHAR(100)) GMINA, CAST(p.POWIAT AS VARCHAR(100)) POWIAT, "
               "CAST(w.WOJEWODZTWO AS VARCHAR(100)) WOJEWODZTWO, k.PESEL, k.NIP, k.IMIE_OJCA, k.TELEFON, k.UWAGI, "
               "TRIM(CASE WHEN k.ZGODA = 1 THEN 'Zgoda' ELSE '-' END) S_ZGODA FROM KONTRAH k "
               "LEFT JOIN REJ_MIEJSCOWOSCI m ON m.ID_KODY = k.ID_KODY LEFT JOIN REJ_GMIN g ON g.ID_GMINA = m.ID_GMINA "
               "LEFT JOIN REJ_POWIATOW p ON p.ID_POWIAT = g.ID_POWIAT "
               "LEFT JOIN REJ_WOJEWODZTW w ON w.ID_WOJEWODZTWO = p.ID_WOJEWODZTWO ORDER BY k.NAZWISKO, k.IMIE");
}

// ONLY_ACT filters only when it is 1: null, 0 or any other value lets every company through, and
// the CAST gives the bare parameter an integer type.
QString sqlRejestrSpolki()
{
    return QStringLiteral("SELECT s.ID_SPOLKI, s.NAZWA1, g.GMINA GMINA_ZARZ FROM SPOLKI s "
                          "LEFT JOIN REJ_GMIN g ON g.ID_GMINA = s.ID_GMINA_ZARZ "
                          "WHERE (COALESCE(CAST(:ONLY_ACT AS INTEGER), 0) <> 1 OR s.AKTYWNA = 1) ORDER BY s.KOD");
}

// The left join keeps every period, including those the company has no SPOLKI_OKR row for; their
// ZAMKNIETY is null and SZAMK is just "Okres " plus the name, e.g. "Okres A" instead of "Okres A
// zamknięty".
QString sqlRejestrOkresy()
{
    return QStringLiteral(
        "SELECT o.ID_OKRES, o.NAZWA, o.DATA_OD, o.DATA_DO, so.ZAMKNIETY, "
        "'Okres ' || o.NAZWA || TRIM(CASE WHEN so.ZAMKNIETY = 1 THEN ' zamknięty' ELSE '' END) SZAMK "
        "FROM DOK_OKRES o LEFT JOIN SPOLKI_OKR so ON so.ID_OKRES = o.ID_OKRES AND so.ID_SPOLKI = :ID_SPOLKI "
        "ORDER BY o.DATA_OD");
}

// Both roles always count here, owner or lessee. The document is the period's type-1 line on the
// parcel, and with no such line NR_DOK and ID_DOK come back null.
QString sqlRejestrDzialki()
{
    return QStringLiteral(
               "SELECT d.ID_DZIALKI, d.NR_DZIALKI, d.POW_M, d.POW_D, d.POW, "
               "TRIM(CASE WHEN d.SPRZEDANA = 1 THEN 'Tak' ELSE '' END) SPRZ, "
               "kw.NAZWISKO || ' ' || COALESCE(kw.IMIE, '') WL_NAZWISKO, "
               "CASE WHEN d.DZIERZAWA = 1 THEN COALESCE(kd.NAZWISKO, '') || ' ' || COALESCE(kd.IMIE, '') ELSE '' END DZIER, "
               "TRIM(CASE WHEN d.DZIERZAWA = 1 THEN 'Tak' ELSE '' END) DZIEZAWA, "
               "m.MIEJSCOWOSC LOKALIZACJA, g.GMINA, "
               "TRIM(CASE WHEN d.PLATNIK_DZIERZAWCA = 1 THEN 'Dzierżawca' ELSE 'Właściciel' END) PLATNIK, "
               "t.KOD || ' ' || dk.NR_DOK NR_DOK, ")
        + QString::fromUtf8(kRozlicz)
        + QStringLiteral(
               " ROZLICZ, dk.ID_DOK, TRIM(CASE WHEN d.AKTYWNA = 1 THEN 'Tak' ELSE '' END) SAKTYWNA "
               "FROM DZIALKI d "
               "LEFT JOIN DOK_OKRES o ON o.ID_OKRES = :ID_OKRES "
               "LEFT JOIN KONTRAH kw ON kw.ID_KONTRAH = d.ID_KONTRAH_WL "
               "LEFT JOIN KONTRAH kd ON kd.ID_KONTRAH = d.ID_KONTRAH_DZ "
               "LEFT JOIN REJ_MIEJSCOWOSCI m ON m.ID_KODY = d.ID_KODY "
               "LEFT JOIN REJ_GMIN g ON g.ID_GMINA = m.ID_GMINA "
               "LEFT JOIN DOK_POZ dp ON dp.ID_DZIALKI = d.ID_DZIALKI AND dp.ID_OKRES = o.ID_OKRES "
               "AND dp.ID_DOK_TYP_DOK = 1 "
               "LEFT JOIN DOK dk ON dk.ID_DOK = dp.ID_DOK "
               "LEFT JOIN DOK_TYPY t ON t.ID_DOK_TYP = dk.ID_DOK_TYP "
               // The member's own ids on the parcel (the same rows as the joined members'
               // ids for a member that exists) let the engine use their indexes.
               "WHERE d.ID_SPOLKI = :ID_SPOLKI AND (d.ID_KONTRAH_WL = :ID_KONTRAH OR d.ID_KONTRAH_DZ = :ID_KONTRAH) ")
        + QString::fromUtf8(kWOkresie);
}

QString sqlKartaKontrahent() { return QStringLiteral("SELECT * FROM KONTRAH WHERE ID_KONTRAH = :KLUCZ"); }

// The district and voivodeship are joined straight from the locality's own ID_POWIAT and
// ID_WOJEWODZTWO, not through the commune as the register's list does.
QString sqlKartaKody()
{
    return QStringLiteral("SELECT m.ID_KODY, m.KOD_POCZTOWY, m.POCZTA, m.ULICA, m.MIEJSCOWOSC, g.GMINA, p.POWIAT, "
                          "w.WOJEWODZTWO FROM REJ_MIEJSCOWOSCI m "
                          "LEFT JOIN REJ_GMIN g ON g.ID_GMINA = m.ID_GMINA "
                          "LEFT JOIN REJ_POWIATOW p ON p.ID_POWIAT = m.ID_POWIAT "
                          "LEFT JOIN REJ_WOJEWODZTW w ON w.ID_WOJEWODZTWO = m.ID_WOJEWODZTWO "
                          "WHERE m.ID_KODY = :ID_KODY");
}

// Every company, with no ONLY_ACT filter, ordered by NAZWA1 rather than by KOD as in the register.
QString sqlKartaSpolki()
{
    return QStringLiteral("SELECT s.ID_SPOLKI, s.NAZWA1, g.GMINA GMINA_ZARZ, s.ID_GMINA_ZARZ FROM SPOLKI s "
                          "LEFT JOIN REJ_GMIN g ON g.ID_GMINA = s.ID_GMINA_ZARZ ORDER BY s.NAZWA1");
}

// An inner join, so only the periods the company has a SPOLKI_OKR row for are listed; SZAMK_KR is
// the short form for a grid column.
QString sqlKartaOkresy()
{
    return QStringLiteral(
        "SELECT o.ID_OKRES, o.NAZWA, o.DATA_OD, o.DATA_DO, o.DATA_PLATNOSCI, so.ZAMKNIETY, "
        "TRIM(CASE WHEN so.ZAMKNIETY = 1 THEN 'Okres zamknięty' ELSE 'Okres' END) SZAMK, "
        "TRIM(CASE WHEN so.ZAMKNIETY = 1 THEN 'Tak' ELSE '' END) SZAMK_KR "
        "FROM DOK_OKRES o JOIN SPOLKI_OKR so ON so.ID_OKRES = o.ID_OKRES AND so.ID_SPOLKI = :ID_SPOLKI "
        "ORDER BY o.DATA_OD");
}

// CZY_WL and CZY_D pick the roles: with both 0 no parcel passes. The document comes from the
// payer: when PLATNIK_DZIERZAWCA is 1 and the lessee is member 7, the highest type-1 ID_DOK of
// member 7 in that company and period with a line on the parcel is taken. Without a document,
// NR_DOK is '' rather than null.
QString sqlKartaDzialki()
{
    // The payer's contribution document of the period that carries the parcel.
    const QString dok = QStringLiteral(
        "(SELECT MAX(x.ID_DOK) FROM DOK x WHERE x.ID_DOK_TYP = 1 AND x.ID_OKRES = :ID_OKRES AND x.ID_SPOLKI = :ID_SPOLKI "
        "AND x.ID_KONTRAH = CASE WHEN d.PLATNIK_DZIERZAWCA = 1 THEN d.ID_KONTRAH_DZ ELSE d.ID_KONTRAH_WL END "
        "AND EXISTS (SELECT 1 FROM DOK_POZ y WHERE y.ID_DOK = x.ID_DOK AND y.ID_DZIALKI = d.ID_DZIALKI))");
    // With no lessee row this still gives a single space, because both parts are coalesced.
    const QString dzier = QStringLiteral("COALESCE(kd.NAZWISKO, '') || ' ' || COALESCE(kd.IMIE, '')");
    // Only IMIE is coalesced here, so a parcel whose owner row is missing gets a null owner name.
    const QString wl = QStringLiteral("kw.NAZWISKO || ' ' || COALESCE(kw.IMIE, '')");
    return QStringLiteral("SELECT d.ID_DZIALKI, d.NR_DZIALKI, d.POW_M, d.POW_D, d.POW, "
                          "TRIM(CASE WHEN d.SPRZEDANA = 1 THEN 'Tak' ELSE '' END) SPRZ, "
                          "TRIM(CASE WHEN d.AKTYWNA = 1 THEN 'Tak' ELSE '' END) SAKTYWNA, d.DATA_SPRZEDARZY, ")
        + wl + QStringLiteral(" WL_NAZWISKO, CASE WHEN d.DZIERZAWA = 1 THEN ") + dzier
        + QStringLiteral(" ELSE '' END DZIER, TRIM(CASE WHEN d.DZIERZAWA = 1 THEN 'Tak' ELSE '' END) DZIEZAWA, "
                         "m.MIEJSCOWOSC, g.GMINA, p.POWIAT, w.WOJEWODZTWO, "
                         "COALESCE(m.MIEJSCOWOSC, '') || ' ' || COALESCE(d.NR_DZIALKI, '') LOKALIZACJA, "
                         "TRIM(CASE WHEN d.PLATNIK_DZIERZAWCA = 1 THEN 'Dzierżawca' ELSE 'Właściciel' END) PLATNIK, "
                         "CASE WHEN d.PLATNIK_DZIERZAWCA = 1 THEN ")
        + dzier + QStringLiteral(" ELSE ") + wl
        + QStringLiteral(" END PATNIK_SKLADEK, dk.ID_DOK, "
                         "CASE WHEN dk.ID_DOK IS NULL THEN '' ELSE t.KOD || ' ' || dk.NR_DOK END NR_DOK, ")
        + QString::fromUtf8(kRozlicz)
        + QStringLiteral(" ROZLICZ, d.ID_KONTRAH_DZ, d.ID_KONTRAH_WL "
                         "FROM DZIALKI d "
                         "LEFT JOIN DOK_OKRES o ON o.ID_OKRES = :ID_OKRES "
                         "LEFT JOIN KONTRAH kw ON kw.ID_KONTRAH = d.ID_KONTRAH_WL "
                         "LEFT JOIN KONTRAH kd ON kd.ID_KONTRAH = d.ID_KONTRAH_DZ "
                         "LEFT JOIN REJ_MIEJSCOWOSCI m ON m.ID_KODY = d.ID_KODY "
                         "LEFT JOIN REJ_GMIN g ON g.ID_GMINA = m.ID_GMINA "
                         "LEFT JOIN REJ_POWIATOW p ON p.ID_POWIAT = m.ID_POWIAT "
                         "LEFT JOIN REJ_WOJEWODZTW w ON w.ID_WOJEWODZTWO = m.ID_WOJEWODZTWO "
                         "LEFT JOIN DOK dk ON dk.ID_DOK = ")
        + dok
        + QStringLiteral(
               " LEFT JOIN DOK_TYPY t ON t.ID_DOK_TYP = dk.ID_DOK_TYP "
               "WHERE d.ID_SPOLKI = :ID_SPOLKI "
               "AND ((CAST(:CZY_WL AS INTEGER) = 1 AND d.ID_KONTRAH_WL = :ID_KONTRAH) OR (CAST(:CZY_D AS INTEGER) = 1 AND d.ID_KONTRAH_DZ = :ID_KONTRAH)) ")
        + QString::fromUtf8(kWOkresie);
}

// The order of the tests decides the answer: a missing row gives Brak first, then any reference
// gives Uzyty, and only then the lock. A member that is both used and locked therefore reports
// Uzyty.
UsuwanieKontrahenta sprawdzUsuniecieKontrahenta(SqlSession& s, int idKontrah)
{
    // BLOKADA is coalesced, so a null lock reads as 0, that is free.
    Query k(s, QStringLiteral("SELECT COALESCE(BLOKADA, 0) AS BLOKADA FROM KONTRAH WHERE ID_KONTRAH = :ID_KTH"));
    k.bind(QStringLiteral("ID_KTH"), idKontrah);
    const Row r = k.fetchOne();
    if (r.isEmpty())
        return UsuwanieKontrahenta::Brak;
    // A sale or division line not yet carried out names the member as an old or new
    // owner or lessee: deleting it would leave the line pointing nowhere.
    Query u(s,
            QStringLiteral("SELECT k.ID_KONTRAH FROM KONTRAH k WHERE k.ID_KONTRAH = :ID_KTH "
                           "AND NOT EXISTS (SELECT 1 FROM DOK d WHERE d.ID_KONTRAH = k.ID_KONTRAH) "
                           "AND NOT EXISTS (SELECT 1 FROM ROZRACHUNKI r WHERE r.ID_KONTRAH = k.ID_KONTRAH) "
                           "AND NOT EXISTS (SELECT 1 FROM DZIALKI z WHERE z.ID_KONTRAH_WL = k.ID_KONTRAH) "
                           "AND NOT EXISTS (SELECT 1 FROM DZIALKI z WHERE z.ID_KONTRAH_DZ = k.ID_KONTRAH) "
                           "AND NOT EXISTS (SELECT 1 FROM DZIALKI_SPRZ x WHERE COALESCE(x.WYKONANO, 0) = 0 "
                           "AND (x.ID_KONTRAH_WL_OLD = k.ID_KONTRAH OR x.ID_KONTRAH_DZ_OLD = k.ID_KONTRAH "
                           "OR x.ID_KONTRAH_WL_NEW = k.ID_KONTRAH OR x.ID_KONTRAH_DZ_NEW = k.ID_KONTRAH))"));
    u.bind(QStringLiteral("ID_KTH"), idKontrah);
    // The query returns the member only when none of the NOT EXISTS tests finds a row, so an empty
    // result means something names it.
    if (u.fetchOne().isEmpty())
        return UsuwanieKontrahenta::Uzyty;
    // A member held by a card elsewhere is being edited: its save would find nothing.
    if (r.value(k.indexOf(QStringLiteral("BLOKADA"))).toInt64() != 0)
        return UsuwanieKontrahenta::Zablokowany;
    return UsuwanieKontrahenta::Wolny;
}

// The lock condition is repeated in the statement itself, so a card that locked the member after
// the test makes the delete touch no row, and the function returns false.
bool usun(SqlSession& s, int idKontrah)
{
    Query d(s, QStringLiteral("delete from kontrah k\nwhere k.id_kontrah = :ID_KTH and coalesce(k.blokada, 0) = 0"));
    d.bind(QStringLiteral("ID_KTH"), idKontrah);
    return d.exec() > 0;
}

QString tekstPytanieUsun(const QString& nazwiskoImie)
{
    return QStringLiteral("Czy usunąć kontrahenta?\n\n") + nazwiskoImie + QLatin1Char('\n');
}

const QString& tekstUzyty()
{
    static const QString t = QStringLiteral("Wybrany kontrahent został już użyty.\n\nUsuwanie zablokowane.");
    return t;
}

// Each null part is passed to linia as an empty string, so a missing street or number adds nothing
// of its own.
QString adres(const QString& miejscowosc, const Value& ulica, const Value& nrDomu, const Value& nrLokalu)
{
    return rejestry::linia(miejscowosc, ulica.isNull() ? QString() : ulica.toString(),
                           nrDomu.isNull() ? QString() : nrDomu.toString(),
                           nrLokalu.isNull() ? QString() : nrLokalu.toString());
}

// Text whose every UTF-16 unit is below 0x80 is accepted without conversion. Otherwise the whole
// UTF-8 form must convert; a converter that cannot be opened counts as not storable.
bool miesciSieWWin1250(const QString& tekst)
{
    bool ascii = true;
    for (QChar c : tekst)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return true;
    iconv_t cd = iconv_open("CP1250", "UTF-8");
    if (cd == iconv_t(-1))
        return false;
    QByteArray in = tekst.toUtf8();
    // Windows-1250 uses one byte per character, so the output never needs more bytes than the
    // UTF-8 input: "ł" takes 2 bytes in and 1 out.
    QByteArray out(in.size() + 4, '\0');
    char* pin = in.data();
    size_t nin = size_t(in.size());
    char* pout = out.data();
    size_t nout = size_t(out.size());
    const size_t r = iconv(cd, &pin, &nin, &pout, &nout);
    iconv_close(cd);
    // A character with no mapping stops iconv with -1 and leaves input unread, so both conditions
    // are required.
    return r != size_t(-1) && nin == 0;
}

// The first failing field in kPolaTekstowe order gives the message. Fields absent from the dataset
// and null values are skipped, and a column size of 0 or less skips the length test.
QString sprawdzKontrahenta(const Dataset& k)
{
    for (const Pole& p : kPolaTekstowe) {
        const QString nazwa = QString::fromLatin1(p.nazwa);
        const int i = k.fieldIndex(nazwa);
        if (i < 0)
            continue;
        const Value v = k.value(nazwa);
        if (v.isNull())
            continue;
        const QString t = v.toString();
        const QString etykieta = QString::fromUtf8(p.etykieta);
        const int rozmiar = k.fields()[i].size;
        // Length is counted in QString units: with a size of 40, a 41-character NAZWISKO gives
        // "może mieć najwyżej 40 znaków".
        if (rozmiar > 0 && t.size() > rozmiar)
            return QStringLiteral("Pole \"%1\" może mieć najwyżej %2 znaków.").arg(etykieta).arg(rozmiar);
        if (!miesciSieWWin1250(t))
            return QStringLiteral("Pole \"%1\" zawiera znaki, których baza danych nie może zapisać.").arg(etykieta);
    }
    return {};
}

// The rules run in order, so a later colour replaces an earlier one, while strike-through and
// bold, once set, stay set. An unsold active parcel without a document gets bold text 0xFFFFFF on
// 0x000000. Once it has a document, ROZLICZ picks the colours: empty gives 0x000000 on 0xFF8080,
// "Częściowo" gives 0xFDCDBD, and "Tak" gives 0x008000 on 0xFFFFFF.
KolorDzialki kolorDzialki(const QString& sprz, const QString& aktywna, const QString& nrDok, const QString& rozlicz)
{
    KolorDzialki k;
    // An empty SAKTYWNA marks an inactive parcel, so it is struck through just as a sold one is.
    if (sprz == QLatin1String("Tak") || aktywna.isEmpty())
        k.przekreslona = true;
    if (sprz.isEmpty() && nrDok.isEmpty() && !aktywna.isEmpty()) {
        k.pogrubiona = true;
        k.tekst = 0xFFFFFF;
        k.tlo = 0x000000;
    }
    if (rozlicz.isEmpty() && !nrDok.isEmpty()) {
        k.tekst = 0x000000;
        k.tlo = 0xFF8080;
    }
    if (rozlicz == QStringLiteral("Częściowo")) {
        k.tekst = 0x000000;
        k.tlo = 0xFDCDBD;
    }
    if (rozlicz == QLatin1String("Tak")) {
        k.tekst = 0x008000;
        k.tlo = 0xFFFFFF;
    }
    return k;
}

} // namespace orven::rejestry
