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

void otworzDokumentRejestru(Tform_dok& r, int tryb, int idDok, int idDokTyp)
{
    const QDate od = r.q_okr && r.q_okr->rowCount() ? r.q_okr->value(QStringLiteral("DATA_OD")).toDate() : QDate();
    const QDate do_ = r.q_okr && r.q_okr->rowCount() ? r.q_okr->value(QStringLiteral("DATA_DO")).toDate() : QDate();
    Tform_dok_edit okno(r.kontekst(), &r);
    Tform_dok_edit::Otwarcie o;
    o.okresOd = od;
    o.okresDo = do_;
    if (tryb == int(TrybEdycji::Dodaj)) {
        o.tryb = TrybEdycji::Dodaj;
        o.idDokTyp = idDokTyp;
        o.idOkres = r.IdOkres;
        o.idSpolki = liczba(r.q_spolki, "ID_SPOLKI");
        o.idKontrah = r.cbx_czy_all_kth->isChecked() ? 0 : liczba(r.q_kth, "ID_KONTRAH");
        o.dataOdsetekOd = dataOdsetekOd(r, QDate::currentDate().year());
        okno.Otworz(o);
        return;
    }
    const QDate dataDok = r.q_dok->value(QStringLiteral("DATA_DOK")).toDate();
    const int rok = dataDok.isValid() ? dataDok.year() : QDate::currentDate().year();
    o.rozepnijSplaty = tryb == Tform_dok_edit::WpisRozepnijSplaty;
    o.tryb = trybEdycji(tryb);
    o.idDok = idDok;
    o.dataOdsetekOd = dataOdsetekOd(r, rok);
    okno.Otworz(o);
}
