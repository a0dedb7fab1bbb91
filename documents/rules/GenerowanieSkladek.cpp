#include "GenerowanieSkladek.h"
#include "Dekrety.h"
#include "DokTypy.h"
#include "ZapisGenerowanych.h"
#include <QHash>
#include <QVector>

using namespace orven::wspolne;

namespace orven::dokumenty {

namespace {

QString odmowaSkladek(const QString& powod) { return OdmowaPrzerwania(powod, QStringLiteral("składek")); }

struct Dzialka {
    int id = 0;
    Money powM, powD;
};

} // namespace

std::optional<QDate> DataOdsetekSpolki(int rok, int dzien, int miesiac)
{
    const QDate d(rok, miesiac, dzien);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QString KomunikatZlejDatyOdsetek(const QString& spolka, int rok, int dzien, int miesiac)
{
    return QStringLiteral("Spółka %1 ma nieprawidłowy dzień (%2) lub miesiąc (%3) naliczania odsetek: "
                          "w roku %4 nie ma takiej daty.\n\nPopraw dane spółki.")
        .arg(spolka)
        .arg(dzien)
        .arg(miesiac)
        .arg(rok);
}

GenerowanieSkladek::GenerowanieSkladek(Connection& c) : m_conn(c) { }

SpolkaOkresSkladek GenerowanieSkladek::wczytaj(int idSpolki, int idOkres)
{
    UnitOfWork u(m_conn);
    SpolkaOkresSkladek s = wczytaj(u, idSpolki, idOkres);
    u.commit();
    return s;
}

SpolkaOkresSkladek GenerowanieSkladek::wczytaj(Transaction& tr, int idSpolki, int idOkres)
{
    Query q(tr,
            QStringLiteral("SELECT S.NAZWA1, S.ZAOKR_SKL, S.CZY_MIN_KWOTA, S.DATA_ODS_DZ, S.DATA_ODS_MC, "
                           "O.NAZWA AS OKRES, O.DATA_OD, O.DATA_DO, SO.ID_OKRES AS STAWKI, SO.KWOTA_M, SO.KWOTA_D, "
                           "SO.MIN_KWOTA_SKL, SO.ZAMKNIETY "
                           "FROM SPOLKI S CROSS JOIN DOK_OKRES O "
                           "LEFT JOIN SPOLKI_OKR SO ON SO.ID_SPOLKI = S.ID_SPOLKI AND SO.ID_OKRES = O.ID_OKRES "
                           "WHERE S.ID_SPOLKI = :ID_SPOLKI AND O.ID_OKRES = :ID_OKRES"));
    q.bind("ID_SPOLKI", idSpolki).bind("ID_OKRES", idOkres);
    SpolkaOkresSkladek s;
    if (q.fetchOne().isEmpty())
        return s;
    auto v = [&q](const char* pole) { return q.value(QString::fromLatin1(pole)); };
    s.znaleziono = true;
    s.spolka = v("NAZWA1").toString();
    // The column's default: a company written without it rounds to grosze.
    s.zaokr = v("ZAOKR_SKL").isNull() ? -2 : v("ZAOKR_SKL").toInt();
    s.minimum.czyMinKwota = v("CZY_MIN_KWOTA").toInt() == 1;
    s.dzienOdsetek = v("DATA_ODS_DZ").toInt();
    s.miesiacOdsetek = v("DATA_ODS_MC").toInt();
    s.okres = v("OKRES").toString();
    s.dataOd = v("DATA_OD").toDate();
    s.dataDo = v("DATA_DO").toDate();
    s.maStawki = !v("STAWKI").isNull();
    s.stawkaM = v("KWOTA_M").toMoney();
    s.stawkaD = v("KWOTA_D").toMoney();
    s.minimum.minKwota = v("MIN_KWOTA_SKL").toMoney();
    s.zamkniety = v("ZAMKNIETY").toInt() != 0;
    return s;
}

QString GenerowanieSkladek::sprawdz(UnitOfWork& u, const ParametrySkladek& p)
{
    return sprawdz(p, wczytaj(u, p.idSpolki, p.idOkres));
}

QString GenerowanieSkladek::sprawdz(const ParametrySkladek& p, const SpolkaOkresSkladek& s)
{
    if (!s.znaleziono)
        return odmowaSkladek(QStringLiteral("Nie znaleziono spółki lub okresu."));
    if (s.zamkniety)
        return QStringLiteral("Okres: ") + s.okres
            + QStringLiteral(" jest ZAMKNIĘTY.\n\nGenerowanie składek zablokowane.");
    if (!p.dataDok.isValid() || p.dataDok < s.dataOd || p.dataDok > s.dataDo)
        return odmowaSkladek(QStringLiteral("Podana data dokumentu nie zawiera się w wybranym okresie."));
    if (!p.dataPlatnosci.isValid() || p.dataPlatnosci < p.dataDok)
        return odmowaSkladek(QStringLiteral("Podana data płatności musi być większa lub równa dacie dokumentu."));
    if (!p.dataOdsetek.isValid() || p.dataOdsetek < p.dataDok)
        return odmowaSkladek(QStringLiteral("Podana data odsetek musi być większa lub równa dacie dokumentu."));
    // Without rates every document would come out zero and the run would claim
    // that all parcels are already charged.
    if (!s.maStawki || (s.stawkaM.isZero() && s.stawkaD.isZero()))
        return odmowaSkladek(QStringLiteral("Spółka ") + s.spolka + QStringLiteral(" nie ma stawek składek na okres ")
                             + s.okres + QStringLiteral("."));
    return {};
}

GenerowanieSkladek::Szablony GenerowanieSkladek::szablony() { return szablonyDekretow(m_conn, int(Skladka)); }

GenerowanieSkladek::Wynik GenerowanieSkladek::generuj(const ParametrySkladek& p,
                                                      const std::function<bool(int, int)>& postep)
{
    UnitOfWork u(m_conn);
    const Wynik w = generuj(u, p, postep);
    ZatwierdzGenerowanie(u, QStringLiteral("składek"));
    return w;
}

namespace {

// Every parcel the period still has to charge, grouped by its payer.
QHash<int, QVector<Dzialka>> dzialkiWgPlatnika(Transaction& tr, const ParametrySkladek& p, const QDate& dataDo)
{
    Query dz(
        tr,
        QStringLiteral(
            "SELECT CASE WHEN D.PLATNIK_DZIERZAWCA = 1 THEN D.ID_KONTRAH_DZ ELSE D.ID_KONTRAH_WL END AS PLATNIK, "
            "D.ID_DZIALKI, COALESCE(D.POW_M, 0) AS POW_M, COALESCE(D.POW_D, 0) AS POW_D "
            "FROM DZIALKI D "
            "WHERE D.ID_SPOLKI = :ID_SPOLKI AND D.AKTYWNA = 1 AND COALESCE(D.SPRZEDANA, 0) = 0 "
            "AND (D.DATA_ZAKUPU IS NULL OR D.DATA_ZAKUPU <= :DATA_DO) "
            "AND EXISTS (SELECT 1 FROM SPOLKI_OKR SO WHERE SO.ID_SPOLKI = D.ID_SPOLKI AND SO.ID_OKRES = :ID_OKRES) "
            "AND NOT EXISTS (SELECT 1 FROM DOK_POZ P JOIN DOK K ON K.ID_DOK = P.ID_DOK "
            "  WHERE P.ID_DZIALKI = D.ID_DZIALKI AND P.ID_DOK_TYP_DOK = 1 AND K.ID_DOK_TYP = 1 "
            "  AND K.ID_OKRES = :ID_OKRES)"));
    dz.bind("ID_SPOLKI", p.idSpolki).bind("ID_OKRES", p.idOkres).bind("DATA_DO", dataDo);
    QHash<int, QVector<Dzialka>> wgPlatnika;
    dz.open();
    const int iPlatnik = dz.indexOf(QStringLiteral("PLATNIK")), iDzialka = dz.indexOf(QStringLiteral("ID_DZIALKI"));
    const int iPowM = dz.indexOf(QStringLiteral("POW_M")), iPowD = dz.indexOf(QStringLiteral("POW_D"));
    while (dz.next()) {
        if (dz.value(iPlatnik).isNull())
            continue; // a lessee pays but none is named: nobody to charge
        wgPlatnika[dz.value(iPlatnik).toInt()].append(
            {dz.value(iDzialka).toInt(), dz.value(iPowM).toMoney(), dz.value(iPowD).toMoney()});
    }
    return wgPlatnika;
}

// The paying members in postal order, members alike in every sorted column by their id.
// A member without a locality is not reached, so nothing is charged to an address the
// documents could not be sent to. Only the company's payers are read and sorted, not
// every member of the register once per company.
QVector<int> platnicyWKolejnosci(Transaction& tr, int idSpolki, const QHash<int, QVector<Dzialka>>& wgPlatnika)
{
    Query kth(tr,
              QStringLiteral(
                  "SELECT K.ID_KONTRAH FROM (SELECT DISTINCT CASE WHEN D.PLATNIK_DZIERZAWCA = 1 THEN D.ID_KONTRAH_DZ "
                  "ELSE D.ID_KONTRAH_WL END AS PLATNIK FROM DZIALKI D WHERE D.ID_SPOLKI = :ID_SPOLKI) P "
                  "JOIN KONTRAH K ON K.ID_KONTRAH = P.PLATNIK JOIN REJ_MIEJSCOWOSCI M ON M.ID_KODY = K.ID_KODY "
                  "ORDER BY M.KOD_POCZTOWY, M.MIEJSCOWOSC, K.NAZWISKO, K.IMIE, K.ADR_ULICA, K.ADR_NR_DOMU, "
                  "K.ID_KONTRAH"));
    kth.bind("ID_SPOLKI", idSpolki);
    QVector<int> czlonkowie;
    kth.open();
    const int iKth = kth.indexOf(QStringLiteral("ID_KONTRAH"));
    while (kth.next()) {
        const int id = kth.value(iKth).toInt();
        if (wgPlatnika.contains(id))
            czlonkowie.append(id);
    }
    return czlonkowie;
}

// What every document of the run shares.
DokumentGenerowany wzorDokumentu(const ParametrySkladek& p, const SpolkaOkresSkladek& s)
{
    DokumentGenerowany nowy;
    nowy.idDokTyp = Skladka;
    nowy.idOkres = p.idOkres;
    nowy.idSpolki = p.idSpolki;
    nowy.czyKwota = true;
    nowy.dataWpr = p.dzis;
    nowy.dataDok = p.dataDok;
    nowy.dataPlatnosci = p.dataPlatnosci;
    nowy.dataOdsetek = p.dataOdsetek;
    nowy.opis = QStringLiteral("Składka za okres: ") + s.okres;
    nowy.idDekret = p.idDekret;
    return nowy;
}

// Writes one run's documents: a member's document, its positions and postings.
class ZapisSkladek {
public:
    // `czlonkowie`: the documents the run will draw, one a member.
    ZapisSkladek(Transaction& tr, const ParametrySkladek& p, const SpolkaOkresSkladek& s, int czlonkowie)
        : m_p(p), m_s(s), m_zapis(tr), m_kodTypu(m_zapis.kodTypu(Skladka)), m_nowy(wzorDokumentu(p, s)), m_dekrety(tr),
          m_pozostali(czlonkowie)
    {
    }

    // The member's document when its amount is above zero; the id and the number are
    // drawn before the amount is known, as every document kind draws them, and a
    // cancelled document does not give them back.
    void dokumentCzlonka(int idKth, const QVector<Dzialka>& dzialki, GenerowanieSkladek::Wynik& w)
    {
        if (m_nowe.isEmpty()) // drawn for the next members, never past the last one
            m_nowe = m_zapis.nowe(Skladka, m_p.idOkres, m_p.idSpolki, std::min(kNaprzod, m_pozostali));
        const auto [id, nr] = m_nowe.takeFirst();
        --m_pozostali;
        const Money kwota = kwotaDokumentu(dzialki);
        if (kwota <= Money())
            return;
        m_nowy.idKontrah = idKth;
        m_nowy.kwota = m_nowy.kwotaDoRozl = kwota;
        m_zapis.dokument(id, nr, m_nowy);
        for (const Dzialka& d : dzialki) {
            if ((d.powM + d.powD) > Money()) {
                m_zapis.pozycja(
                    id, m_nowy,
                    {d.id, -1, KwotaPozycjiSkladki(d.powM, d.powD, m_s.stawkaM, m_s.stawkaD, m_s.zaokr), {}, {}});
                ++w.pozycje;
            }
        }
        ZmienneDekretu z;
        z.kthNr = idKth;
        z.dokTyp = m_kodTypu;
        z.dokNr = nr.nrDok;
        m_dekrety.generujNowy(id, m_p.idDekret, z, kwota);
        // The member's positions and postings, each kind by one statement run, written
        // before the member is reported done.
        m_zapis.wyslij();
        m_dekrety.wyslij();
        ++w.dokumenty;
    }

private:
    Money kwotaDokumentu(const QVector<Dzialka>& dzialki) const
    {
        Money sumaM, sumaD;
        for (const Dzialka& d : dzialki) {
            if ((d.powM + d.powD) > Money()) {
                sumaM += d.powM;
                sumaD += d.powD;
            }
        }
        return KwotaDokumentuSkladki(sumaM, sumaD, m_s.stawkaM, m_s.stawkaD, m_s.zaokr, m_s.minimum);
    }

    const ParametrySkladek& m_p;
    const SpolkaOkresSkladek& m_s;
    ZapisGenerowanych m_zapis;
    QString m_kodTypu;
    DokumentGenerowany m_nowy;
    GeneratorDekretow m_dekrety;
    // Ids and numbers drawn ahead, a few members at a time, and the members still to come.
    static constexpr int kNaprzod = 16;
    QVector<ZapisGenerowanych::Nowy> m_nowe;
    int m_pozostali = 0;
};

} // namespace

GenerowanieSkladek::Wynik GenerowanieSkladek::generuj(UnitOfWork& u, const ParametrySkladek& p,
                                                      const std::function<bool(int, int)>& postep)
{
    // The refusals hold whoever calls the run, not only the dialog.
    // Read in the caller's unit: the run sees the rates its own transaction sees.
    const SpolkaOkresSkladek s = wczytaj(u, p.idSpolki, p.idOkres);
    const QString odmowa = sprawdz(p, s);
    if (!odmowa.isEmpty())
        throw Odmowa(odmowa);
    Wynik w;
    UnitOfWork run(u);
    try {
        Transaction& tr = run;
        ZablokujGenerowanie(tr, Skladka, p.idOkres, p.idSpolki, QStringLiteral("składek"));
        const QHash<int, QVector<Dzialka>> wgPlatnika = dzialkiWgPlatnika(tr, p, s.dataDo);
        const QVector<int> czlonkowie = platnicyWKolejnosci(tr, p.idSpolki, wgPlatnika);
        const int wszyscy = int(czlonkowie.size());
        ZapisSkladek zapis(tr, p, s, wszyscy);
        int zrobione = 0;
        for (int idKth : czlonkowie) {
            zapis.dokumentCzlonka(idKth, wgPlatnika[idKth], w);
            ++zrobione;
            if (postep && !postep(zrobione, wszyscy))
                return Wynik {0, 0, true}; // the run's unit undoes it all
        }
        run.commit();
        return w;
    } catch (const GenerowanieZajete&) {
        // Told as it is, not as a failed run; the transaction rolls back as it goes.
        throw;
    } catch (const DbError& e) {
        throw BladGenerowania(QStringLiteral("składek"), e);
    } catch (const std::exception& e) {
        throw BladGenerowania(QStringLiteral("składek"), DbError(QString::fromUtf8(e.what())));
    }
}

QString GenerowanieSkladek::komunikatKonca(int dokumenty)
{
    if (dokumenty == 0)
        return QStringLiteral("Dla wszystkich działek zostały już wystawione dokumenty składek.");
    return QStringLiteral("Wygenerowano %1 dokumentów składek.").arg(dokumenty);
}

} // namespace orven::dokumenty
