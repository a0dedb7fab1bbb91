/*
 * Reads and writes a company's opening balance: the company row and its closed flag, the SQL texts
 * the window runs itself (company, periods, document list, totals), the checks that refuse edits
 * on a closed balance or a settled document, and the load, defaults, save and delete of one
 * document with BO = 1. ZapiszDokumentBo checks the date and amount, numbers a new document, then
 * writes through ZapisDok in the caller's transaction. ZamknijBilansOtwarcia re-reads the company,
 * asks its two questions through callbacks and sets BO_ZAMKNIETE to 1. A null BO_ZAMKNIETE counts
 * as open wherever the flag is read here.
 */
#include "BilansOtwarcia.h"
#include "DokTypy.h"
#include "OdczytDokumentu.h"
#include "SqlAdresu.h"
#include "platform/data/DbError.h"

using namespace orven::wspolne;

namespace orven::dokumenty {

namespace {

// A part of a name or address only when it holds something.
QString gdyJest(const QString& pole, const QString& przed, const QString& po)
{
    // Builds an SQL expression, not a value: the field with its prefix and suffix when it is
    // neither null nor empty, otherwise an empty string, so joining several parts never turns the
    // whole text null. E.g. K.IMIE_OJCA with ( and ) gives (v) for a value v and nothing for null.
    return QStringLiteral("CASE WHEN COALESCE(%1, '') <> '' THEN '%2' || %1 || '%3' ELSE '' END").arg(pole, przed, po);
}

} // namespace

SpolkaBo WczytajSpolkeBo(SqlSession& s, int idSpolki)
{
    Query q(s, QStringLiteral("SELECT NAZWA1, NAZWA2, BO_ZAMKNIETE FROM SPOLKI WHERE ID_SPOLKI = :ID"));
    q.bind(QStringLiteral("ID"), idSpolki);
    // An empty row from fetchOne means no company with that id; the error names the id.
    if (q.fetchOne().isEmpty())
        throw DbError(QStringLiteral("Brak spółki o identyfikatorze %1.").arg(idSpolki));
    SpolkaBo w;
    w.nazwa1 = q.value(QStringLiteral("NAZWA1")).toString();
    w.nazwa2 = q.value(QStringLiteral("NAZWA2")).toString();
    const Value zamkniete = q.value(QStringLiteral("BO_ZAMKNIETE"));
    // Null and 0 both count as open; any other value means closed.
    w.zamkniete = !zamkniete.isNull() && zamkniete.toInt() != 0;
    return w;
}

QString StatusBo(bool zamkniete)
{
    return QString::fromUtf8(zamkniete ? komunikatBo::kZamkniete : komunikatBo::kOtwarte);
}

QString SqlSpolkiBo()
{
    // Both BO_ZAM and STATUS treat a null BO_ZAMKNIETE as 0, agreeing with WczytajSpolkeBo; the
    // two status texts are put into the SQL from komunikatBo.
    return QStringLiteral("SELECT ID_SPOLKI, NAZWA1, NAZWA2, "
                          "CASE WHEN COALESCE(BO_ZAMKNIETE, 0) <> 0 THEN 1 ELSE 0 END AS BO_ZAM, "
                          "TRIM(CASE WHEN COALESCE(BO_ZAMKNIETE, 0) <> 0 THEN '%1' ELSE '%2' END) AS STATUS "
                          "FROM SPOLKI WHERE ID_SPOLKI = :ID_SPOLKI")
        .arg(QString::fromUtf8(komunikatBo::kZamkniete), QString::fromUtf8(komunikatBo::kOtwarte));
}

QString SqlOkresowBo()
{
    // The LEFT JOIN keeps every period even without a SPOLKI_OKR row for the company; such a
    // period shows ZAMKNIETY 0, and only ZAMKNIETY exactly 1 adds the closed suffix to OKRES_TXT.
    return QStringLiteral(
        "SELECT O.ID_OKRES, O.NAZWA, O.DATA_OD, O.DATA_DO, COALESCE(SO.ZAMKNIETY, 0) AS ZAMKNIETY, "
        "'Okres ' || TRIM(O.NAZWA) || CASE WHEN SO.ZAMKNIETY = 1 THEN CAST(' zamknięty' AS VARCHAR(10)) ELSE CAST('' "
        "AS VARCHAR(10)) END AS OKRES_TXT "
        "FROM DOK_OKRES O LEFT JOIN SPOLKI_OKR SO ON SO.ID_OKRES = O.ID_OKRES AND SO.ID_SPOLKI = :ID_SPOLKI "
        "ORDER BY O.DATA_OD, O.ID_OKRES");
}

QString SqlListyBo()
{
    // Each name part carries its own trailing space only when present, so a missing part leaves no
    // double gap in KONTRAHENT.
    const QString kontrahent = gdyJest(QStringLiteral("K.NAZWISKO"), {}, QStringLiteral(" ")) + QStringLiteral(" || ")
        + gdyJest(QStringLiteral("K.IMIE"), {}, QStringLiteral(" ")) + QStringLiteral(" || ")
        + gdyJest(QStringLiteral("K.IMIE2"), {}, QStringLiteral(" ")) + QStringLiteral(" || ")
        + gdyJest(QStringLiteral("K.IMIE_OJCA"), QStringLiteral("("), QStringLiteral(") "));
    // "ul. " and the street, or the locality; the house number or "(nr domu.)"; "m." and the flat.
    const QString adres
        = rejestry::sqlUlicaLubMiejscowosc("M", "K.ADR_ULICA")
        + QStringLiteral(
              " || ' ' || CASE WHEN COALESCE(K.ADR_NR_DOMU, '') <> '' THEN K.ADR_NR_DOMU ELSE '(nr domu.)' END || ")
        + gdyJest(QStringLiteral("K.ADR_NR_LOKALU"), QStringLiteral(" m."), {});
    // Only BO = 1 documents of the given company and period are listed. The LEFT JOINs keep a
    // document whose member or locality row is missing, with empty name parts. ROZ is Rozliczony
    // for 2, Częściowo for 1 and empty otherwise.
    return QStringLiteral(
               "SELECT D.ID_DOK, D.ID_DOK_TYP, T.KOD, D.NR_DOK, T.KOD || ' ' || COALESCE(D.NR_DOK, '') AS NR_PELNY, "
               "D.KWOTA, D.KWOTA_DO_ROZL, D.DATA_DOK, D.DATA_PLATNOSCI, D.DATA_WPR, D.ID_KONTRAH, "
               "%1 AS KONTRAHENT, %2 AS KOD_POCZT, %3 AS ADRES, "
               "TRIM(CASE D.ROZLICZONY WHEN 2 THEN 'Rozliczony' WHEN 1 THEN 'Częściowo' ELSE '' END) AS ROZ, "
               "D.OPIS, D.ROZLICZONY, D.BLOKADA "
               "FROM DOK D JOIN DOK_TYPY T ON T.ID_DOK_TYP = D.ID_DOK_TYP "
               "LEFT JOIN KONTRAH K ON K.ID_KONTRAH = D.ID_KONTRAH "
               "LEFT JOIN REJ_MIEJSCOWOSCI M ON M.ID_KODY = K.ID_KODY "
               "WHERE D.ID_SPOLKI = :ID_SPOLKI AND D.ID_OKRES = :ID_OKRES AND D.BO = 1 "
               "ORDER BY D.DATA_DOK, D.ID_DOK")
        .arg(kontrahent, poczta("M"), adres);
}

QString SqlSumBo()
{
    // Documents of kind BoNaleznosc feed NAL and NAL_POZ_ROZ; every other kind feeds ZOB and
    // ZOB_POZ_ROZ. COALESCE turns a period with no documents into zeros. E.g. receivables of 100
    // (open 30) and 50 (open 50) with one other document of 20 (open 0) give NAL 150, NAL_POZ_ROZ
    // 80, ZOB 20 and ZOB_POZ_ROZ 0.
    return QStringLiteral("SELECT COALESCE(SUM(CASE WHEN D.ID_DOK_TYP = %1 THEN D.KWOTA END), 0) AS NAL, "
                          "COALESCE(SUM(CASE WHEN D.ID_DOK_TYP = %1 THEN D.KWOTA_DO_ROZL END), 0) AS NAL_POZ_ROZ, "
                          "COALESCE(SUM(CASE WHEN D.ID_DOK_TYP <> %1 THEN D.KWOTA END), 0) AS ZOB, "
                          "COALESCE(SUM(CASE WHEN D.ID_DOK_TYP <> %1 THEN D.KWOTA_DO_ROZL END), 0) AS ZOB_POZ_ROZ, "
                          "(SELECT TRIM(NAZWA) FROM DOK_OKRES WHERE ID_OKRES = :ID_OKRES) AS OKRES "
                          "FROM DOK D WHERE D.ID_SPOLKI = :ID_SPOLKI AND D.ID_OKRES = :ID_OKRES AND D.BO = 1")
        .arg(int(BoNaleznosc));
}

SumyBo PoliczSumyBo(SqlSession& s, int idSpolki, int idOkres)
{
    Query q(s, SqlSumBo());
    q.bind(QStringLiteral("ID_SPOLKI"), idSpolki).bind(QStringLiteral("ID_OKRES"), idOkres);
    // An aggregate without GROUP BY always returns one row, so the fetch result needs no check.
    q.fetchOne();
    return {q.value(QStringLiteral("NAL")).toMoney(), q.value(QStringLiteral("NAL_POZ_ROZ")).toMoney(),
            q.value(QStringLiteral("ZOB")).toMoney(), q.value(QStringLiteral("ZOB_POZ_ROZ")).toMoney()};
}

std::optional<QString> OdmowaZamknietego(bool zamkniete, TrybEdycji tryb)
{
    // An open balance refuses nothing here; a closed one refuses each editing mode with its own
    // message and lets Pokaz through.
    if (!zamkniete)
        return std::nullopt;
    switch (tryb) {
    case TrybEdycji::Dodaj: return QString::fromUtf8(komunikatBo::kDodawanie);
    case TrybEdycji::Popraw: return QString::fromUtf8(komunikatBo::kModyfikacja);
    case TrybEdycji::Usun: return QString::fromUtf8(komunikatBo::kUsuwanie);
    case TrybEdycji::Pokaz: break;
    }
    return std::nullopt;
}

std::optional<QString> OdmowaRozliczonego(int rozliczony, TrybEdycji tryb)
{
    // Any state other than Otwarty blocks changing and deleting; adding and showing always pass
    // this check.
    if (rozliczony == Otwarty)
        return std::nullopt;
    if (tryb == TrybEdycji::Popraw)
        return QString::fromUtf8(komunikatBo::kRozliczonyModyfikacja);
    if (tryb == TrybEdycji::Usun)
        return QString::fromUtf8(komunikatBo::kRozliczonyUsuwanie);
    return std::nullopt;
}

QString PytanieUsunieciaBo(int idDokTyp, const QString& nrDok)
{
    // Any kind other than BoNaleznosc is labelled S.
    return QStringLiteral("Czy usunąć dokument BO_")
        + (idDokTyp == BoNaleznosc ? QStringLiteral("N ") : QStringLiteral("S ")) + nrDok + QStringLiteral("?");
}

KontrahentBo WczytajKontrahentaBo(SqlSession& s, int idKontrah)
{
    // JEDNOSTKI joins the voivodeship, county and commune with slashes, with each missing level as
    // empty text, so a missing level never empties the whole column.
    Query q(s,
            QStringLiteral(
                "SELECT K.ID_KONTRAH, K.NAZWISKO, K.IMIE, K.IMIE2, %1 AS POCZTA, %2 AS ADRES, "
                "COALESCE(W.WOJEWODZTWO, '') || ' / ' || COALESCE(P.POWIAT, '') || ' / ' || COALESCE(G.GMINA, '') "
                "AS JEDNOSTKI "
                "FROM KONTRAH K LEFT JOIN REJ_MIEJSCOWOSCI M ON M.ID_KODY = K.ID_KODY "
                "LEFT JOIN REJ_GMIN G ON G.ID_GMINA = M.ID_GMINA LEFT JOIN REJ_POWIATOW P ON P.ID_POWIAT = G.ID_POWIAT "
                "LEFT JOIN REJ_WOJEWODZTW W ON W.ID_WOJEWODZTWO = P.ID_WOJEWODZTWO WHERE K.ID_KONTRAH = :ID")
                .arg(poczta("M"), adres("M", "K.ADR_ULICA", "K.ADR_NR_DOMU", "K.ADR_NR_LOKALU")));
    q.bind(QStringLiteral("ID"), idKontrah);
    KontrahentBo k;
    // An unknown member yields a KontrahentBo with every field empty rather than an error.
    if (q.fetchOne().isEmpty())
        return k;
    auto v = [&q](const char* pole) { return q.value(QString::fromLatin1(pole)).toString(); };
    k.numer = v("ID_KONTRAH");
    k.nazwisko = v("NAZWISKO");
    k.imie = v("IMIE");
    k.imie2 = v("IMIE2");
    k.poczta = v("POCZTA");
    k.adres = v("ADRES");
    k.jednostki = v("JEDNOSTKI");
    return k;
}

QVector<TypBo> TypyBo(SqlSession& s)
{
    // Binding both kind ids keeps the list to the two opening-balance kinds; a kind absent from
    // DOK_TYPY simply does not appear.
    Query q(s, QStringLiteral("SELECT ID_DOK_TYP, KOD, NAZWA FROM DOK_TYPY WHERE ID_DOK_TYP IN (:N, :S) ORDER BY KOD"));
    q.bind(QStringLiteral("N"), int(BoNaleznosc)).bind(QStringLiteral("S"), int(BoSplata));
    QVector<TypBo> w;
    q.open();
    while (q.next())
        w.push_back({q.value(QStringLiteral("ID_DOK_TYP")).toInt(), q.value(QStringLiteral("KOD")).toString(),
                     q.value(QStringLiteral("NAZWA")).toString()});
    return w;
}

std::optional<DokumentEdycja> WczytajDokumentBo(SqlSession& s, int idDok)
{
    // The shared document read decides whether the document exists; only its edit part is kept.
    const auto w = WczytajDokument(s, idDok);
    if (!w)
        return std::nullopt;
    DokumentEdycja d = w->dok;
    d.czyKwota = true; // an opening balance always carries its amount
    return d;
}

DokumentEdycja NowyDokumentBo(Transaction& tr, int idSpolki, int idOkres, int idKontrah, const QDate& dzis)
{
    // The header comes from the shared new-document code with kind BoNaleznosc, so nal = 1 matches
    // that kind; ZapiszDokumentBo recomputes nal from whatever kind is saved.
    DokumentEdycja d = NowyNaglowekDokumentu(tr, BoNaleznosc, idOkres, idSpolki, idKontrah, dzis);
    d.czyKwota = true;
    d.nal = 1;
    d.rozliczony = Otwarty;
    d.opis = QStringLiteral("Składka za okres ");
    return d;
}

void ZapiszDokumentBo(Transaction& tr, DokumentEdycja& dok, bool nowy, const QDate& okresOd, const QDate& okresDo)
{
    // The date must be valid and lie within the period, both ends included; a date one day after
    // okresDo is refused before anything is numbered or written.
    if (!dok.dataDok.isValid() || dok.dataDok < okresOd || dok.dataDok > okresDo)
        throw OdmowaZapisu(QString::fromUtf8(komunikat::kPozaOkresem));
    if (auto o = SprawdzKwote(dok.kwota, QStringLiteral("Kwota")))
        throw OdmowaZapisu(*o);
    // The work is done on a copy, so a refusal or database error below leaves the caller's
    // document unchanged; the copy is handed back only at the end.
    DokumentEdycja d = dok;
    d.dataOdsetek = d.dataPlatnosci;
    if (nowy) {
        // Only a new document draws a number, and it is drawn on the connection rather than in tr;
        // a changed document keeps its number.
        const NumerDokumentu n = NadajNumerDokumentu(tr.connection(), d.idDokTyp, d.idOkres, d.idSpolki);
        d.nrDok = n.nrDok;
        d.nrDokL = n.nr;
        d.nrDokPelny = n.nrPelny;
    }
    // Each save resets the open amount to the full amount, e.g. 120.00 gives KWOTA_DO_ROZL 120.00,
    // and nal follows the kind: 1 for BoNaleznosc, 0 for any other.
    d.kwotaDoRozl = d.kwota;
    d.nal = d.idDokTyp == BoNaleznosc ? 1 : 0;

    tr.ensureActive();
    // An opening balance carries its amount alone, outside any report and template.
    WierszDok w = d;
    w.kosztyUpomnienia = w.odsetki = Money();
    w.czyKwota = true;
    w.czyKosztyUpomnienia = w.czyOdsetki = false;
    w.autoOdsetki = 0;
    w.rozliczony = Otwarty;
    w.idRaport = w.lp = w.blokada = 0;
    w.idDekret = 0;
    w.bezDekretu = false;
    w.bo = 1;
    using K = KolDok;
    ZapisDok zapis(tr);
    // An insert writes every column, including the fixed flags set above. An update leaves out
    // CzyKwota, CzyKosztyUpomnienia, CzyOdsetki, AutoOdsetki, Rozliczony, IdDekret and Bo, so
    // those keep their stored values, and an update that changes anything other than exactly one
    // row throws.
    if (nowy)
        zapis.wstaw(
            w,
            {K::IdDok,      K::IdDokTyp,    K::IdOkres,          K::IdKontrah, K::IdSpolki,      K::NrDok,
             K::NrDokL,     K::NrDokPelny,  K::DataDok,          K::DataWpr,   K::DataPlatnosci, K::DataOdsetek,
             K::Kwota,      K::KwotaDoRozl, K::KosztyUpomnienia, K::Odsetki,   K::CzyKwota,      K::CzyKosztyUpomnienia,
             K::CzyOdsetki, K::AutoOdsetki, K::Rozliczony,       K::Nal,       K::Opis,          K::IdRaport,
             K::Lp,         K::IdDekret,    K::Blokada,          K::Bo});
    else if (zapis.popraw(w, {K::IdDokTyp,    K::IdOkres,          K::IdKontrah,   K::IdSpolki,
                              K::NrDok,       K::NrDokL,           K::NrDokPelny,  K::DataDok,
                              K::DataWpr,     K::DataPlatnosci,    K::DataOdsetek, K::Kwota,
                              K::KwotaDoRozl, K::KosztyUpomnienia, K::Odsetki,     K::Nal,
                              K::Opis,        K::IdRaport,         K::Lp,          K::Blokada})
             != 1)
        throw DbError(QStringLiteral("Dokument bilansu otwarcia nie istnieje."));
    // The caller's document gets its number, open amount, nal and interest date only after the
    // write succeeded.
    dok = d;
}

bool UsunDokumentBo(Transaction& tr, int idDok)
{
    tr.ensureActive();
    // The filter makes this a no-op for a document that is not an opening balance or was settled
    // since it was shown; success means exactly one row was deleted.
    Query q(tr, QStringLiteral("DELETE FROM DOK WHERE ID_DOK = :ID AND BO = 1 AND COALESCE(ROZLICZONY, 0) = 0"));
    q.bind(QStringLiteral("ID"), idDok);
    return q.exec() == 1;
}

QString TekstJuzZamkniety(const SpolkaBo& s)
{
    return QStringLiteral("Bilans otwarcia dla spółki:\n") + s.nazwa1 + QStringLiteral("\n") + s.nazwa2
        + QStringLiteral("\n jest już zamknięty.");
}

QString PytanieZamkniecia(const SpolkaBo& s)
{
    return QStringLiteral("Czy zamknąć Bilans otwarcia dla spółki?\n\n") + s.nazwa1 + QStringLiteral("\n") + s.nazwa2;
}

QString PytanieNieodwracalne(const SpolkaBo& s)
{
    return QStringLiteral("Operacja zamknięcia Bilansu otwarcia dla spółki:\n\n") + s.nazwa1 + QStringLiteral("\n")
        + s.nazwa2 + QStringLiteral("\n jest nieodwracalna.\n\nCzy rezygnujesz?");
}

WynikZamkniecia ZamknijBilansOtwarcia(UnitOfWork& praca, int idSpolki,
                                      const std::function<bool(const QString&)>& pytanie,
                                      const std::function<void(const QString&)>& informacja)
{
    // The work runs in a unit built on the caller's, and the company is read again inside it, so a
    // close made elsewhere since the window loaded is seen.
    UnitOfWork jednostka(praca);
    Transaction& tr = jednostka.transaction();
    const SpolkaBo s = WczytajSpolkeBo(tr, idSpolki);
    if (s.zamkniete) {
        informacja(TekstJuzZamkniety(s));
        return WynikZamkniecia::JuzZamkniety;
    }
    // Declining this question returns before the irreversible warning is shown; nothing is written
    // on either refusal.
    if (!pytanie(PytanieZamkniecia(s)))
        return WynikZamkniecia::Rezygnacja;
    // "Czy rezygnujesz?": only No goes on.
    if (pytanie(PytanieNieodwracalne(s)))
        return WynikZamkniecia::Rezygnacja;
    // The flag is written as 1, which both WczytajSpolkeBo and SqlSpolkiBo read as closed; nothing
    // in this file sets it back.
    Query q(tr, QStringLiteral("UPDATE SPOLKI SET BO_ZAMKNIETE = 1 WHERE ID_SPOLKI = :ID"));
    q.bind(QStringLiteral("ID"), idSpolki);
    q.exec();
    // The commit comes only after the update, so every early return above leaves the flag as it
    // was.
    jednostka.commit();
    return WynikZamkniecia::Zamkniety;
}

} // namespace orven::dokumenty
