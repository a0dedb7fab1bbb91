// The document register opens documents in the document window, on the window's own
// transaction, with the period and interest dates the register knows.
#include "documents/Fm_dok.h"
#include "documents/Fm_dok_edit.h"
#include "documents/rules/GenerowanieSkladek.h"
#include "platform/data/Dataset.h"

using namespace orven;
using namespace orven::wspolne;

namespace {

int liczba(const Dataset* ds, const char* pole)
{
    if (!ds || ds->rowCount() == 0)
        return 0;
    return ds->value(QString::fromLatin1(pole)).toInt();
}

// The company's interest day and month in the given year; the year's first day
// when the company's setting makes no date.
QDate dataOdsetekOd(const Tform_dok& r, int rok)
{
    const auto d
        = dokumenty::DataOdsetekSpolki(rok, liczba(r.q_spolki, "DATA_ODS_DZ"), liczba(r.q_spolki, "DATA_ODS_MC"));
    return d ? *d : QDate(rok, 1, 1);
}

} // namespace

void otworzDokumentRejestru(Tform_dok& r, TrybEdycji tryb, const Value& idDok, Tform_dok_edit::Otwarcie o)
{
    if (r.q_okr && r.q_okr->rowCount()) {
        o.okresOd = r.q_okr->value(QStringLiteral("DATA_OD")).toDate();
        o.okresDo = r.q_okr->value(QStringLiteral("DATA_DO")).toDate();
    }
    Tform_dok_edit okno(r.kontekst(), &r);
    if (tryb == TrybEdycji::Dodaj) {
        o.idOkres = r.IdOkres;
        o.idSpolki = liczba(r.q_spolki, "ID_SPOLKI");
        o.idKontrah = r.cbx_czy_all_kth->isChecked() ? 0 : liczba(r.q_kth, "ID_KONTRAH");
        o.dataOdsetekOd = dataOdsetekOd(r, QDate::currentDate().year());
        okno.ustawOtwarcie(o);
        okno.Otworz(tryb, idDok);
        return;
    }
    const QDate dataDok = r.q_dok->value(QStringLiteral("DATA_DOK")).toDate();
    const int rok = dataDok.isValid() ? dataDok.year() : QDate::currentDate().year();
    o.dataOdsetekOd = dataOdsetekOd(r, rok);
    okno.ustawOtwarcie(o);
    okno.Otworz(tryb, idDok);
}
