/*
 * Generates interest documents for one company and period. sprawdz checks the period and the
 * dates. The unit-taking generuj repeats that check, opens a nested unit, takes the generation
 * lock and reads the qualifying receivables. For each receivable it computes interest from the
 * company's rates and that receivable's history, and writes a document with one position when the
 * interest is above zero. The nested unit is committed only when documents were made; the other
 * generuj wraps the run in a unit of its own and commits through ZatwierdzGenerowanie.
 */
#include "GenerowanieOdsetek.h"
#include "DokTypy.h"
#include "Odsetki.h"
#include "ZapisGenerowanych.h"
#include <QVector>

using namespace orven::wspolne;

namespace orven::dokumenty {

namespace {

// Every refusal except the closed period goes through this, so they share OdmowaPrzerwania's
// wording for this run.
QString odmowaOdsetek(const QString& powod) { return OdmowaPrzerwania(powod, QStringLiteral("odsetek")); }

struct Naleznosc {
    int idDok = 0;
    int idKontrah = 0;
    int typ = 0;
    Money kwotaDoRozl;
    QDate dataOdsetek;
    // Optional, so a NULL ODS_ID_DOK_ORYG stays distinct from an id of 0.
    std::optional<int> odsIdDokOryg;
};

// The open contributions and opening-balance receivables whose interest runs from
// before the documents' date, of one member or all.
QVector<Naleznosc> naleznosciDoOdsetek(Transaction& tr, const ParametryOdsetek& p)
{
    // ROZLICZONY < 2 keeps open and partly settled documents. Kinds 1 and 10 are Skladka and
    // BoNaleznosc. ID_KONTRAH bound as 0 selects every member. DATA_ODSETEK must lie strictly
    // before the documents' date. ID_DOK order fixes the order in which documents are made.
    Query q(tr,
            QStringLiteral(
                "SELECT ID_DOK, ID_KONTRAH, ID_DOK_TYP, KWOTA_DO_ROZL, DATA_ODSETEK, ODS_ID_DOK_ORYG FROM DOK "
                "WHERE ROZLICZONY < 2 AND ID_SPOLKI = :ID_SPOLKI AND ID_OKRES = :ID_OKRES AND ID_DOK_TYP IN (1, 10) "
                "AND KWOTA_DO_ROZL > 0 AND DATA_ODSETEK < :DATA_WP AND (:ID_KONTRAH = 0 OR ID_KONTRAH = :ID_KONTRAH) "
                "ORDER BY ID_DOK"));
    q.bind("ID_SPOLKI", p.idSpolki)
        .bind("ID_OKRES", p.idOkres)
        .bind("DATA_WP", p.dataWp)
        .bind("ID_KONTRAH", p.idKontrah);
    QVector<Naleznosc> naleznosci;
    q.open();
    const int iId = q.indexOf(QStringLiteral("ID_DOK")), iKth = q.indexOf(QStringLiteral("ID_KONTRAH"));
    const int iTyp = q.indexOf(QStringLiteral("ID_DOK_TYP")), iKwota = q.indexOf(QStringLiteral("KWOTA_DO_ROZL"));
    const int iData = q.indexOf(QStringLiteral("DATA_ODSETEK"));
    const int iOryg = q.indexOf(QStringLiteral("ODS_ID_DOK_ORYG"));
    while (q.next()) {
        const Value oryg = q.value(iOryg);
        naleznosci.append({q.value(iId).toInt(), q.value(iKth).toInt(), q.value(iTyp).toInt(),
                           q.value(iKwota).toMoney(), q.value(iData).toDate(),
                           oryg.isNull() ? std::nullopt : std::optional<int>(oryg.toInt())});
    }
    q.close();
    return naleznosci;
}

// What every interest document of the run shares: kind, period, company, dates, description.
DokumentGenerowany wzorDokumentu(const ParametryOdsetek& p, const QString& okres)
{
    DokumentGenerowany nowy;
    // Built once per run. The loop overwrites every per-receivable field for each document, so
    // nothing carries over from the previous one.
    nowy.idDokTyp = Odsetki;
    nowy.idOkres = p.idOkres;
    nowy.idSpolki = p.idSpolki;
    nowy.czyOdsetki = true;
    nowy.dataDok = nowy.dataWpr = p.dataWp;
    nowy.dataPlatnosci = nowy.dataOdsetek = p.dataPlatnosci;
    nowy.opis = QStringLiteral("Odsetki od należności za okres: ") + okres;
    nowy.bezDekretu = true; // the run's documents carry no template
    return nowy;
}

} // namespace

GenerowanieOdsetek::GenerowanieOdsetek(Connection& c) : m_conn(c) { }

// Reads the period through the connection and checks, in order: found, open, dataWp valid and
// inside the period, then dataPlatnosci valid and not before dataWp. A payment date equal to the
// documents' date passes.
QString GenerowanieOdsetek::sprawdz(const ParametryOdsetek& p)
{
    const OkresGenerowania o = WczytajOkresGenerowania(m_conn, p.idSpolki, p.idOkres);
    if (!o.znaleziono)
        return odmowaOdsetek(QStringLiteral("Nie znaleziono spółki lub okresu."));
    if (o.zamkniety)
        return QStringLiteral("Okres został zamknięty.\nWprowadzanie dokumentów zablokowane.");
    if (!p.dataWp.isValid() || p.dataWp < o.dataOd || p.dataWp > o.dataDo)
        return odmowaOdsetek(QStringLiteral("Podana data dokumentu nie zawiera się w wybranym okresie."));
    if (!p.dataPlatnosci.isValid() || p.dataPlatnosci < p.dataWp)
        return odmowaOdsetek(QStringLiteral("Podana data płatności musi być większa lub równa dacie dokumentu."));
    return {};
}

GenerowanieOdsetek::Wynik GenerowanieOdsetek::generuj(const ParametryOdsetek& p,
                                                      const std::function<bool(int, int)>& postep)
{
    UnitOfWork u(m_conn);
    const Wynik w = generuj(u, p, postep);
    ZatwierdzGenerowanie(u, QStringLiteral("odsetek"));
    return w;
}

GenerowanieOdsetek::Wynik GenerowanieOdsetek::generuj(UnitOfWork& u, const ParametryOdsetek& p,
                                                      const std::function<bool(int, int)>& postep)
{
    // Checked before the nested unit is opened or the lock is taken.
    const QString odmowa = sprawdz(p);
    if (!odmowa.isEmpty())
        throw Odmowa(odmowa);
    const OkresGenerowania o = WczytajOkresGenerowania(m_conn, p.idSpolki, p.idOkres);
    Wynik w;
    UnitOfWork run(u);
    try {
        Transaction& tr = run;
        // Taken before any receivable is read. A GenerowanieZajete raised here leaves unchanged
        // through the first handler below.
        ZablokujGenerowanie(tr, Odsetki, p.idOkres, p.idSpolki, QStringLiteral("odsetek"));
        const QVector<Naleznosc> naleznosci = naleznosciDoOdsetek(tr, p);
        w.naleznosci = int(naleznosci.size());
        // With no receivables the result reports zero of each, and the nested unit is left
        // uncommitted.
        if (naleznosci.isEmpty())
            return w;

        // The company's rates once; each receivable's settlements and earlier
        // interest documents as the calculator reads them, in this transaction.
        CzytnikOdsetek czytnik(tr);
        const StawkiOdsetek stawki = czytnik.stawki(p.idSpolki);
        ZapisGenerowanych zapis(tr);
        DokumentGenerowany nowy = wzorDokumentu(p, o.okres);

        int zrobione = 0;
        for (const Naleznosc& n : naleznosci) {
            const NaleznoscOdsetek dane = czytnik.naleznosc(n.idDok);
            const Money ods
                = dane.naliczac ? LiczOdsetki(dane, stawki, n.kwotaDoRozl, n.dataOdsetek, p.dataWp) : Money();
            // Only strictly positive interest makes a document; a receivable whose reading says
            // not to charge gives zero.
            if (ods > Money()) {
                const auto [id, nr] = zapis.nowy(Odsetki, p.idOkres, p.idSpolki);
                nowy.idKontrah = n.idKontrah;
                nowy.odsetki = nowy.kwotaDoRozl = ods;
                nowy.odsIdDok = n.idDok;
                nowy.odsIdDokOryg = n.odsIdDokOryg;
                nowy.odsKwotaDoRozl = n.kwotaDoRozl;
                zapis.dokument(id, nr, nowy);
                // The single position names the receivable and its kind and carries the interest
                // as its last amount.
                zapis.pozycja(id, nowy, {n.idDok, n.typ, Money(), Money(), ods});
                zapis.wyslij(); // the next receivable's reading sees it, as it always has
                ++w.dokumenty;
            }
            ++zrobione;
            // Progress counts every receivable, charged or not. With 3 selected, postep sees
            // (1,3), (2,3) and (3,3); returning false at the second gives {3, 0, true} without
            // committing.
            if (postep && !postep(zrobione, w.naleznosci))
                return Wynik {w.naleznosci, 0, true}; // the run's unit undoes it all
        }
        // Nothing made: nothing to keep (the numbers drawn are given back too).
        if (w.dokumenty > 0)
            run.commit();
        return w;
    } catch (const GenerowanieZajete&) {
        // Told as it is, not as a failed run; the transaction rolls back as it goes.
        throw;
    } catch (const DbError& e) {
        // A database error is wrapped with the run's name. The GenerowanieZajete handler stands
        // first so that neither broader handler can take it.
        throw BladGenerowania(QStringLiteral("odsetek"), e);
    } catch (const std::exception& e) {
        // Any other standard exception becomes a DbError carrying its what() text, then is wrapped
        // the same way.
        throw BladGenerowania(QStringLiteral("odsetek"), DbError(QString::fromUtf8(e.what())));
    }
}

QString GenerowanieOdsetek::komunikatKonca(int dokumenty)
{
    // Reports the count as given, zero included.
    return QStringLiteral("Wygenerowano %1 dokumentów odsetkowych.").arg(dokumenty);
}

QString GenerowanieOdsetek::brakDokumentow() { return QStringLiteral("Brak dokumentów dla wystawienia odsetek."); }

} // namespace orven::dokumenty
