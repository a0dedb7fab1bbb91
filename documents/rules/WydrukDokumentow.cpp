/*
 * Builds the SQL text of the document print queries and computes what a printout shows without the
 * report engine. The SQL builders only return strings with named parameters, and the caller binds
 * and runs them. The remaining functions are pure: the balance and amount due from summed totals,
 * days overdue, the legal-basis text with its placeholders filled, the transfer form, the area
 * columns and the template of a kind. PrzejdzSeryjnie drives a serial print. It calls back for
 * each document and says whether the document opens its kind, so pages are cleared once per kind.
 */
#include "WydrukDokumentow.h"
#include "SqlAdresu.h"
#include "registers/rules/DokumentyKontrahenta.h"
#include <QSet>

namespace orven::dokumenty {

namespace {

// Yields the column plus a space when it is neither NULL nor empty, else an empty string, so a
// missing name part leaves no doubled space. For example, NAZWISKO 'ABC' with IMIE NULL and IMIE2
// NULL gives 'ABC '.
QString zBlankiem(const char* kol)
{
    return QStringLiteral("CASE WHEN COALESCE(%1, '') <> '' THEN %1 || ' ' ELSE '' END").arg(QLatin1String(kol));
}

// The plain text of an amount, as an unformatted number prints: decimal comma,
// no trailing zeros ("8,8", "12").
QString bezFormatu(const Value& v)
{
    // A null amount yields empty text, so its placeholder is replaced by nothing.
    if (v.isNull())
        return {};
    // Four decimals with a dot, e.g. 8.8000, lose their trailing zeros and then a bare dot: 8.8
    // becomes 8,8 and 12.0000 becomes 12.
    QString t = v.toMoney().toString(4);
    // Zeros are cut only when there is a dot, so a whole number such as 120 keeps its zero.
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    return t.replace(u'.', u',');
}

} // namespace

QString SqlQrepDok()
{
    // NR_PELNY is the kind's code, a space and the number; a NULL NR_DOK leaves just the code and
    // a space. Every join but DOK_TYPY is outer, so a document without a member, company or
    // company period row still returns its row with NULLs. KONTO is the company's first active
    // account in KONTO order. DRUK_UDX takes the company flag matching the kind's ID_RPT_ZRODLO of
    // 1, 2 or 3, and 0 for any other source.
    return QString(
        "SELECT D.ID_DOK, D.ID_DOK_TYP, T.KOD || ' ' || COALESCE(D.NR_DOK, '') AS NR_PELNY, D.NR_DOK AS NUMER_KR, "
        + zBlankiem("K.NAZWISKO") + " || " + zBlankiem("K.IMIE") + " || " + zBlankiem("K.IMIE2") + " AS IMIE_NAZWISKO, "
        + adres("M", "K.ADR_ULICA", "K.ADR_NR_DOMU", "K.ADR_NR_LOKALU") + " AS ADRES, " + poczta("M")
        + " AS KOD_POCZTOWY, "
          "S.NAZWA1 AS SPOLKA_NAZWA, S.NAZWA2 AS SPOLKA_NAZWA2, "
        + adres("SM", "S.ADR_ULICA", "S.ADR_NR_DOMU", "S.ADR_NR_LOKALU") + " AS SPOLKA_ADRES, " + poczta("SM")
        + " AS SPOLKA_KOD_POCZTOWY, "
          "D.DATA_DOK, D.DATA_WPR, D.DATA_PLATNOSCI, D.KWOTA, D.KWOTA_DO_ROZL, D.TERMIN_PLATNOSCI, "
          "COALESCE(D.ODSETKI, 0) AS ODSETKI, D.ID_KONTRAH, D.ID_SPOLKI, D.ID_OKRES, "
          "S.CZY_MIN_KWOTA, S.MIN_KWOTA_SKL_PODSTAWA, S.DOMYSLNY_RAPORT_SKL, S.DOMYSLNY_RAPORT_UP, "
          "S.DOMYSLNY_RAPORT_WEZW, S.TYP_GRUNTU, S.DRUKUJ_PRZELEW, S.DRUKUJ_PRZELEW_WEZW, S.RODO_INFO, "
          "S.PODSTAWA_PRAWNA_1, S.PODSTAWA_PRAWNA_2, SO.KOSZTY_UPOMNIENIA AS INFO_KOSZTY_UPOMNIENIA, "
          "(SELECT FIRST 1 R.KONTO FROM WYST_SP_RACH W JOIN RACHUNKI R ON R.ID_RACHUNEK = W.ID_RACHUNEK "
          "  WHERE W.ID_SPOLKI = D.ID_SPOLKI AND R.AKTYWNY = 1 ORDER BY R.KONTO) AS KONTO, "
          "CASE T.ID_RPT_ZRODLO WHEN 1 THEN S.CZY_RPT_ZRODLO_SKL WHEN 2 THEN S.CZY_RPT_ZRODLO_WEZW "
          "  WHEN 3 THEN S.CZY_RPT_ZRODLO_UP ELSE 0 END AS DRUK_UDX "
          "FROM DOK D "
          "JOIN DOK_TYPY T ON T.ID_DOK_TYP = D.ID_DOK_TYP "
          "LEFT JOIN KONTRAH K ON K.ID_KONTRAH = D.ID_KONTRAH "
          "LEFT JOIN REJ_MIEJSCOWOSCI M ON M.ID_KODY = K.ID_KODY "
          "LEFT JOIN SPOLKI S ON S.ID_SPOLKI = D.ID_SPOLKI "
          "LEFT JOIN REJ_MIEJSCOWOSCI SM ON SM.ID_KODY = S.ID_KODY "
          "LEFT JOIN SPOLKI_OKR SO ON SO.ID_SPOLKI = D.ID_SPOLKI AND SO.ID_OKRES = D.ID_OKRES "
          "WHERE D.ID_DOK = :ID_DOK");
}

// A position's source document is the referenced one's BO_ID_ORYG when set. The
// rates are joined outer, so a position whose source has no rates row still prints.
QString SqlQrepUpPoz()
{
    // Totals one DZIALKI area column over the source document Z's own positions with
    // ID_DOK_TYP_DOK = 1. The total is NULL when Z has none, because SUM over no rows is NULL.
    auto suma = [](const char* kol) {
        return QStringLiteral("(SELECT SUM(DZ.%1) FROM DOK_POZ ZP JOIN DZIALKI DZ ON DZ.ID_DZIALKI = ZP.ID_DZIALKI "
                              "WHERE ZP.ID_DOK = Z.ID_DOK AND ZP.ID_DOK_TYP_DOK = 1)")
            .arg(QLatin1String(kol));
    };
    // A position's ID_DZIALKI is read as the listed receivable R. Dates and the open amount come
    // from R; the number, kind, period, rates and total value come from the source Z. KWOTA_DOK
    // adds the three amounts with NULL counted as 0. The inner joins to R and Z drop a position
    // whose receivable is gone.
    return QString(
        "SELECT ZT.KOD || ' ' || COALESCE(Z.NR_DOK, '') AS NR_PELNY, R.DATA_DOK, R.DATA_PLATNOSCI, R.KWOTA_DO_ROZL, "
        "P.ODS, P.KWOTA, COALESCE(Z.KWOTA, 0) + COALESCE(Z.KOSZTY_UPOMNIENIA, 0) + COALESCE(Z.ODSETKI, 0) AS KWOTA_DOK, "
        "O.NAZWA AS OKRES, ZT.OPIS AS TYP_OPIS, "
        + suma("POW_M") + " AS SUM_POW_M, " + suma("POW_D")
        + " AS SUM_POW_D, SO.KWOTA_M, SO.KWOTA_D "
          "FROM DOK_POZ P "
          "JOIN DOK R ON R.ID_DOK = P.ID_DZIALKI "
          "JOIN DOK Z ON Z.ID_DOK = CASE WHEN COALESCE(R.BO_ID_ORYG, 0) <> 0 THEN R.BO_ID_ORYG ELSE R.ID_DOK END "
          "LEFT JOIN DOK_TYPY ZT ON ZT.ID_DOK_TYP = Z.ID_DOK_TYP "
          "LEFT JOIN DOK_OKRES O ON O.ID_OKRES = Z.ID_OKRES "
          "LEFT JOIN SPOLKI_OKR SO ON SO.ID_SPOLKI = Z.ID_SPOLKI AND SO.ID_OKRES = Z.ID_OKRES "
          "WHERE P.ID_DOK = :ID_DOK "
          "ORDER BY O.NAZWA, Z.DATA_DOK, Z.ID_DOK");
}

QString SqlQrepDokSpolki()
{
    // Every active account of the company in KONTO order. The KONTO column of SqlQrepDok is the
    // first row of this same list.
    return QStringLiteral("SELECT R.BANK, R.KONTO FROM WYST_SP_RACH W JOIN RACHUNKI R ON R.ID_RACHUNEK = W.ID_RACHUNEK "
                          "WHERE W.ID_SPOLKI = :ID_SPOLKI AND R.AKTYWNY = 1 ORDER BY R.KONTO");
}

QString SqlQrepDokRoz()
{
    // Lists the member's documents of kinds with ROZRACHUNKI = 1 that are not fully settled
    // (ROZLICZONY below 2), in the given company or with no company. The open amount goes to NAL
    // for receivable kinds and to SPL otherwise; days overdue are given only for receivables. When
    // BO_ID_ORYG is set, the date, number and code come from that original document, falling back
    // to the row's own. S_ROZ shows 'Częściowo' only for ROZLICZONY 1. Rows are ordered by the
    // shown date, then ID_DOK.
    return QStringLiteral(
               "SELECT COALESCE(O.DATA_DOK, D.DATA_DOK) AS DATA_DOK, D.DATA_PLATNOSCI, D.KWOTA, "
               "IIF(T.CZY_NALEZNOSC = 1, D.KWOTA_DO_ROZL, NULL) AS NAL, "
               "IIF(T.CZY_NALEZNOSC = 1, NULL, D.KWOTA_DO_ROZL) AS SPL, "
               "COALESCE(OT.KOD, T.KOD) || ' ' || COALESCE(O.NR_DOK, D.NR_DOK, '') AS NR_PELNY, "
               "COALESCE(O.NR_DOK, D.NR_DOK) AS NR_DOK, COALESCE(OT.KOD, T.KOD) AS KOD, "
               "IIF(T.CZY_NALEZNOSC = 1, %1, NULL) AS DNI_PO_TERMINIE, "
               "S.NAZWA1, CAST(IIF(D.ROZLICZONY = 1, 'Częściowo', '') AS VARCHAR(12)) AS S_ROZ "
               "FROM DOK D "
               "JOIN DOK_TYPY T ON T.ID_DOK_TYP = D.ID_DOK_TYP "
               "LEFT JOIN DOK O ON O.ID_DOK = D.BO_ID_ORYG AND COALESCE(D.BO_ID_ORYG, 0) <> 0 "
               "LEFT JOIN DOK_TYPY OT ON OT.ID_DOK_TYP = O.ID_DOK_TYP "
               "LEFT JOIN SPOLKI S ON S.ID_SPOLKI = D.ID_SPOLKI "
               "WHERE D.ID_KONTRAH = :ID_KONTRAH AND (D.ID_SPOLKI = :ID_SPOLKI OR COALESCE(D.ID_SPOLKI, 0) = 0) "
               "AND D.ROZLICZONY < 2 AND T.ROZRACHUNKI = 1 "
               "ORDER BY 1, D.ID_DOK")
        .arg(rejestry::sqlDniPoTerminie(QStringLiteral("D.DATA_PLATNOSCI"), QStringLiteral("CAST(:DZIS AS DATE)")));
}

QString SqlQrepSklPoz()
{
    // A contribution's parcels: positions with ID_DOK_TYP_DOK = 1, each with its town, parcel
    // number, areas and the company's period rates. Parcel and town are outer joins, so a position
    // whose parcel row is gone still prints its amount. P.ID_DZIALKI breaks ties between equal
    // parcel numbers.
    return QStringLiteral(
        "SELECT M.MIEJSCOWOSC, DZ.NR_DZIALKI, DZ.POW_M, DZ.POW_D, DZ.POW, SO.KWOTA_M, SO.KWOTA_D, P.KWOTA "
        "FROM DOK_POZ P "
        "JOIN DOK D ON D.ID_DOK = P.ID_DOK "
        "LEFT JOIN DZIALKI DZ ON DZ.ID_DZIALKI = P.ID_DZIALKI "
        "LEFT JOIN REJ_MIEJSCOWOSCI M ON M.ID_KODY = DZ.ID_KODY "
        "LEFT JOIN SPOLKI_OKR SO ON SO.ID_SPOLKI = D.ID_SPOLKI AND SO.ID_OKRES = D.ID_OKRES "
        "WHERE P.ID_DOK = :ID_DOK AND P.ID_DOK_TYP_DOK = 1 "
        "ORDER BY M.MIEJSCOWOSC, DZ.NR_DZIALKI, P.ID_DZIALKI");
}

// The member's own documents are few: the company and period are compared, not
// looked up, or the engine would walk the whole period's documents for every print.
QString SqlQRozKth()
{
    // Sums KWOTA_DO_ROZL into four totals by ID_DOK_TYP over the member's documents in the company
    // and period. Kinds 101 and 103 are taken negative within the current payments, and a kind
    // outside the listed ones counts in no total. COALESCE turns a member with no documents into
    // four zeros.
    return QStringLiteral(
        "SELECT COALESCE(SUM(IIF(D.ID_DOK_TYP IN (0, 1, 2), D.KWOTA_DO_ROZL, 0)), 0) AS NAL_BIEZACE, "
        "COALESCE(SUM(IIF(D.ID_DOK_TYP IN (100, 102), D.KWOTA_DO_ROZL, "
        "  IIF(D.ID_DOK_TYP IN (101, 103), -D.KWOTA_DO_ROZL, 0))), 0) AS WPATY_BIEZACE, "
        "COALESCE(SUM(IIF(D.ID_DOK_TYP = 10, D.KWOTA_DO_ROZL, 0)), 0) AS NAL_ZALEGLE, "
        "COALESCE(SUM(IIF(D.ID_DOK_TYP = 11, D.KWOTA_DO_ROZL, 0)), 0) AS WPLATY_ZALEGLE "
        "FROM DOK D WHERE D.ID_KONTRAH = :ID_KONTRAH AND D.ID_SPOLKI + 0 = :ID_SPOLKI AND D.ID_OKRES + 0 = :ID_OKRES");
}

QString SqlQRepSpolkiAdr()
{
    // The address is the registers' helper expression over M and S.ADR_ULICA, then the house
    // number and a space when it is not NULL, then '/' and the flat only when that is non-empty.
    // The postal line is trimmed, so a missing code or post office leaves no edge space.
    return QStringLiteral(
               "SELECT S.NAZWA1, S.NAZWA2, "
               "%1 "
               "|| COALESCE(S.ADR_NR_DOMU || ' ', '') "
               "|| CASE WHEN COALESCE(S.ADR_NR_LOKALU, '') <> '' THEN '/' || S.ADR_NR_LOKALU ELSE '' END AS ADRES, "
               "TRIM(COALESCE(M.KOD_POCZTOWY, '') || ' ' || COALESCE(M.POCZTA, '')) AS KOD_POCZT "
               "FROM SPOLKI S LEFT JOIN REJ_MIEJSCOWOSCI M ON M.ID_KODY = S.ID_KODY WHERE S.ID_SPOLKI = :ID_SPOLKI")
        .arg(rejestry::sqlUlicaLubMiejscowosc("M", "S.ADR_ULICA", " "));
}

// Payments are subtracted even when they exceed what is owed, so the balance can be negative. For
// example, 100 owed and 130 paid gives -30.
Money Saldo(const SaldoKontrahenta& s) { return s.nalBiezace + s.nalZalegle - s.wplatyBiezace - s.wplatyZalegle; }

Money DoZaplaty(const SaldoKontrahenta& s)
{
    const Money m = Saldo(s);
    // A balance of -30 becomes 0; 45 passes through unchanged.
    return m < Money() ? Money() : m;
}

std::optional<int> DniPoTerminie(const QDate& termin, const QDate& dzis)
{
    if (!termin.isValid() || !dzis.isValid())
        return std::nullopt;
    // daysTo counts from the due day to today, then 1 is taken off and the result is floored at 0.
    // A due day two days before today gives 1; today on or before the due day gives 0.
    return std::max<qint64>(termin.daysTo(dzis) - 1, 0);
}

QString PodstawPrawna(const QString& tekst, const DanePodstawyPrawnej& d, bool drugiBlok)
{
    // Null costs put an empty string in place of the placeholder in both blocks.
    const QString koszt = d.kosztyUpomnienia.isNull() ? QString()
        : drugiBlok                                   ? d.kosztyUpomnienia.toMoney().toDisplay(2)
                                                      : bezFormatu(d.kosztyUpomnienia);
    const std::pair<QString, QString> zamiany[] = {
        {QStringLiteral("#SPOLKA_NAZWA#"), d.spolkaNazwa},
        {QStringLiteral("#SPOLKA_ADRES#"), d.spolkaAdres},
        {QStringLiteral("#SPOLKA_KOD_POCZTOWY#"), d.spolkaKodPocztowy},
        {QStringLiteral("#DATA_DOK_ROK#"), d.dataDok.isValid() ? QString::number(d.dataDok.year()) : QString()},
        {QStringLiteral("#KOSZT_UPOMNIENIA#"), koszt},
    };
    // Pieces of the text, each marked when it was put in: an inserted value is
    // text and is never searched for a later placeholder.
    struct Kawalek {
        QString t;
        bool wstawiony;
    };
    std::vector<Kawalek> k {{tekst, false}};
    // For each placeholder in turn, the first piece that was not inserted and contains it is split
    // into before, value and after, and the search for that placeholder ends. A company name that
    // itself contains '#DATA_DOK_ROK#' therefore stays as written.
    for (const auto& [znacznik, wartosc] : zamiany) {
        for (size_t j = 0; j < k.size(); ++j) {
            if (k[j].wstawiony)
                continue;
            const qsizetype i = k[j].t.indexOf(znacznik);
            if (i < 0)
                continue;
            Kawalek po {k[j].t.mid(i + znacznik.size()), false};
            k[j].t.truncate(i);
            // `po` is copied out before k[j] is truncated. The insert may reallocate the vector,
            // which does no harm here because the loop leaves right after.
            k.insert(k.begin() + qsizetype(j) + 1, {Kawalek {wartosc, true}, po});
            break;
        }
    }
    QString t;
    for (const Kawalek& c : k)
        t += c.t;
    return t;
}

SzablonDokumentu SzablonDlaRodzaju(int rodzaj, const Value& domyslnyRaportSkl)
{
    switch (rodzaj) {
    case 1:
        // Nullness is checked first, so a null setting gives Skl instead of being read as a
        // number.
        return !domyslnyRaportSkl.isNull() && domyslnyRaportSkl.toInt() == 101 ? SzablonDokumentu::Skl1
                                                                               : SzablonDokumentu::Skl;
    case 0: return SzablonDokumentu::UpPoz;
    case 3: return SzablonDokumentu::Wez;
    case 4: return SzablonDokumentu::Um;
    default: return SzablonDokumentu::Brak;
    }
}

FormularzPrzelewu Przelew(SzablonDokumentu s, const Value& drukujPrzelew, const Value& drukujPrzelewWezw,
                          const Money& kwotaDokumentu, const Money& doZaplaty, const QString& nrPelny,
                          const QDate& dataDok)
{
    FormularzPrzelewu f;
    // The short title serves settings 1 and 3 and the demand-letter form; setting 2 replaces it.
    // The year in the longer title is empty when the date is invalid.
    f.tytul = QStringLiteral("Składka członkowska: ") + nrPelny;
    // Null settings count as 0, which leaves the form hidden.
    const int p = drukujPrzelew.isNull() ? 0 : drukujPrzelew.toInt();
    const int pw = drukujPrzelewWezw.isNull() ? 0 : drukujPrzelewWezw.toInt();
    if (s == SzablonDokumentu::Skl || s == SzablonDokumentu::Skl1) {
        switch (p) {
        case 1:
            f.widoczny = true;
            f.kwota = kwotaDokumentu;
            break;
        case 2:
            f.widoczny = true;
            f.kwota = doZaplaty;
            f.tytul = nrPelny
                + QStringLiteral(" +należności. Składka członkowska na konserwację urządzeń melioracyjnych za okres ")
                + (dataDok.isValid() ? QString::number(dataDok.year()) : QString());
            break;
        case 3:
            f.widoczny = true;
            // kwota stays at its default; the amounts are marked empty instead.
            f.kwotaPusta = true;
            break;
        default: break;
        }
    } else if (s == SzablonDokumentu::Wez && pw == 1) {
        f.widoczny = true;
        f.kwota = doZaplaty;
    }
    return f;
}

KolumnyPowierzchni KolumnyWgTypuGruntu(const Value& typGruntu)
{
    const int t = typGruntu.isNull() ? 0 : typGruntu.toInt();
    // The brace order is {drenowane, meliorowane}. Type 1 gives {false, true}, type 2 gives {true,
    // false}, 0 or null gives both true, and any other value gives both false.
    return {t == 0 || t == 2, t == 0 || t == 1};
}

WynikSerii PrzejdzSeryjnie(const QVector<DokumentDoDruku>& lista, const std::function<bool()>& przerwij,
                           const std::function<void(const DokumentDoDruku&, bool)>& drukuj)
{
    WynikSerii w;
    // Kinds already met in this run. Only documents printed by built-in templates fill it, so a
    // kind printed through analyses never counts as met.
    QSet<int> byly;
    for (const DokumentDoDruku& d : lista) {
        // An empty probe never stops the run. When the probe answers true, the current document is
        // not printed, and przejrzane counts only the documents before it.
        if (przerwij && przerwij()) {
            w.przerwane = true;
            break;
        }
        // Only the built-in templates append: the first of a kind clears their pages.
        bool pierwszy = false;
        // For example, kind 1, kind 1, kind 3 through analyses, then kind 3 built-in give the
        // flags true, false, false, true.
        if (!d.drukUdx && !byly.contains(d.rodzaj)) {
            byly.insert(d.rodzaj);
            pierwszy = true;
        }
        drukuj(d, pierwszy);
        ++w.przejrzane;
    }
    return w;
}

} // namespace orven::dokumenty

namespace orven::dokumenty {

QString SqlDefinicjeWydrukuDokumentu()
{
    // Inner joins, so a document whose company has no RPT_UDX row for its kind's source returns no
    // rows. Equal OPIS values are ordered by ID_RPT_UDX.
    return QStringLiteral("SELECT R.OPIS, R.ID_AN, R.ID_AN_RAPORT FROM DOK D "
                          "JOIN DOK_TYPY T ON T.ID_DOK_TYP = D.ID_DOK_TYP "
                          "JOIN RPT_UDX R ON R.ID_SPOLKI = D.ID_SPOLKI AND R.ID_RPT_ZRODLO = T.ID_RPT_ZRODLO "
                          "WHERE D.ID_DOK = :ID_DOK ORDER BY R.OPIS, R.ID_RPT_UDX");
}

QString KomunikatBrakuDefinicji(const QString& nazwaSpolki)
{
    return QStringLiteral("Konfiguracja wydruków dokumentów dla spółki: \"") + nazwaSpolki
        + QStringLiteral("\"\nBrak definicji wydruków UDX.");
}

} // namespace orven::dokumenty
