#include "tools/DemoDokumentyOkna.h"
#include "documents/rules/DokTypy.h"
#include "documents/rules/PozycjeDokumentu.h"
#include "documents/rules/ZapisDokumentu.h"

namespace orven::schemat {

namespace {

// One document of a kind for a member, its positions fetched and saved; false when
// the save refuses it (nothing to demand, for example).
bool dokument(Connection& c, int typ, int idSpolki, int idOkres, int idKontrah, const QDate& dzis,
              const dokumenty::DatyDokumentu& daty)
{
    Transaction tr(c);
    tr.start();
    dokumenty::DokumentEdycja d;
    d.idDok = dokumenty::NowyIdDokumentu(tr);
    d.idDokTyp = typ;
    d.idOkres = idOkres;
    d.idSpolki = idSpolki;
    d.idKontrah = idKontrah;
    d.dataDok = d.dataWpr = qBound(daty.okresOd, dzis, daty.okresDo);
    // A reminder or a demand gives the member time to pay; a write-off is settled at once.
    d.dataPlatnosci = typ == dokumenty::Umorzenie ? d.dataDok : d.dataDok.addDays(14);
    d.terminPlatnosci = 0;
    Query dk(tr, QStringLiteral("SELECT FIRST 1 ID_DEKRET FROM DEKRETY WHERE ID_DOK_TYP = :T ORDER BY NAZWA"));
    dk.bind(QStringLiteral("T"), typ);
    d.idDekret = dk.fetchOne().value(0).toInt();
    if (dokumenty::PobierzPozycje(tr, d) == 0)
        return false;
    QVector<dokumenty::PozycjaUmorzenia> lista;
    if (typ == dokumenty::Umorzenie) {
        Query q(tr,
                QStringLiteral(
                    "SELECT n.ID_DOK, n.KWOTA_DO_ROZL, p.ID_DZIALKI, p.ID_DOK_TYP_DOK, p.ID_DOK_TYP_POZ FROM DOK_POZ p "
                    "JOIN DOK n ON n.ID_DOK = p.ID_DZIALKI WHERE p.ID_DOK = :ID ORDER BY n.DATA_DOK, n.ID_DOK"));
        q.bind(QStringLiteral("ID"), d.idDok);
        for (const Row& r : q.fetchAll().rows)
            lista.push_back(
                {r.value(0).toInt(), r.value(1).toMoney(), r.value(2).toInt(), r.value(3).toInt(), r.value(4).toInt()});
        // Half of the listed amount, so that one receivable stays partly open.
        d.kwota = Money::fromUnits(d.kwota.units() / 2).roundToGrosze();
        if (d.kwota.isZero())
            return false;
    }
    const dokumenty::NumerDokumentu nr = dokumenty::NadajNumerDokumentu(c, typ, idOkres, idSpolki);
    d.nrDok = nr.nrDok;
    d.nrDokL = nr.nr;
    d.nrDokPelny = nr.nrPelny;
    try {
        dokumenty::ZapiszDokument(tr, d, true, daty, lista);
    } catch (const dokumenty::OdmowaZapisu&) {
        return false;
    }
    tr.commit();
    return true;
}

} // namespace

int addDemoDocumentsOfEachKind(Connection& c, const QDate& today)
{
    Transaction tr(c);
    tr.start();
    // Members with open contributions, per company and period; a few of the first ones.
    Query q(
        tr,
        QStringLiteral(
            "SELECT FIRST 9 d.ID_SPOLKI, d.ID_OKRES, d.ID_KONTRAH, o.DATA_OD, o.DATA_DO FROM DOK d "
            "JOIN DOK_OKRES o ON o.ID_OKRES = d.ID_OKRES "
            "WHERE d.ID_DOK_TYP = 1 AND d.ROZLICZONY = 0 GROUP BY d.ID_SPOLKI, d.ID_OKRES, d.ID_KONTRAH, o.DATA_OD, o.DATA_DO "
            "ORDER BY d.ID_SPOLKI, d.ID_KONTRAH"));
    const ResultSet rs = q.fetchAll();
    tr.commit();
    const int rodzaje[] = {dokumenty::Upomnienie, dokumenty::Wezwanie, dokumenty::Umorzenie};
    int made = 0;
    for (int i = 0; i < rs.rows.size(); ++i) {
        const Row& r = rs.rows[i];
        const dokumenty::DatyDokumentu daty {r.value(3).toDate(), r.value(4).toDate(), r.value(3).toDate()};
        if (dokument(c, rodzaje[i % 3], r.value(0).toInt(), r.value(1).toInt(), r.value(2).toInt(), today, daty))
            ++made;
    }
    return made;
}

} // namespace orven::schemat
