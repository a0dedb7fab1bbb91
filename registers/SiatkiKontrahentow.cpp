#include "SiatkiKontrahentow.h"
#include "window/ListWindow.h"
#include "registers/rules/Kontrahenci.h"
#include <QBrush>
#include <QColor>
#include <QFont>

namespace orven {

void ustawKoloryDzialek(ui::DbGrid* siatka)
{
    DatasetModel* model = siatka->datasetModel();
    Dataset* ds = siatka->dataset();
    model->cellStyle = [siatka, ds](int wiersz, int, int rola) -> QVariant {
        if (rola != Qt::FontRole && rola != Qt::ForegroundRole && rola != Qt::BackgroundRole)
            return {};
        const int sprz = ds->fieldIndex(QStringLiteral("SPRZ"));
        if (sprz < 0)
            return {};
        // Selected cells keep the grid's own colours.
        if (siatka->selectionModel() && siatka->currentIndex().row() == wiersz)
            return {};
        auto tekst = [&](const char* pole) {
            const int i = ds->fieldIndex(QString::fromLatin1(pole));
            return i < 0 ? QString() : ds->valueAt(wiersz, i).toString();
        };
        const kontrahenci::KolorDzialki k =
            kontrahenci::kolorDzialki(tekst("SPRZ"), tekst("SAKTYWNA"), tekst("NR_DOK"), tekst("ROZLICZ"));
        switch (rola) {
        case Qt::FontRole: {
            if (!k.przekreslona && !k.pogrubiona)
                return {};
            QFont f = siatka->font();
            f.setStrikeOut(k.przekreslona);
            f.setBold(k.pogrubiona);
            return f;
        }
        case Qt::ForegroundRole:
            return k.tekst < 0 ? QVariant() : QVariant(QBrush(QColor::fromRgb(QRgb(k.tekst))));
        default:
            return k.tlo < 0 ? QVariant() : QVariant(QBrush(QColor::fromRgb(QRgb(k.tlo))));
        }
    };
}

void sortujTytulem(ui::DbGrid* siatka, int kolumna)
{
    Dataset* ds = siatka->dataset();
    if (!ds || !ds->isActive())
        return;
    const QString pole = siatka->columnField(kolumna);
    if (pole.isEmpty())
        return;
    bool bylRosnaco = false;
    for (const IndexEntry& e : splitIndexEntries(ds->indexFieldNames()))
        if (e.field.compare(pole, Qt::CaseInsensitive) == 0 && e.suffix == 'A')
            bylRosnaco = true;
    const QVector<ui::DbGrid::Column> kolumny = siatka->columns();
    for (int c = 0; c < kolumny.size(); ++c) {
        QString t = kolumny[c].title;
        if (t.endsWith(QStringLiteral("(*)")))
            t.chop(3);
        siatka->setColumnTitle(c, t);
        siatka->setColumnTitleBold(c, false);
    }
    ds->setIndexFieldNames(pole + (bylRosnaco ? QStringLiteral(":D;") : QStringLiteral(":A;")));
    QString t = kolumny[kolumna].title;
    if (t.endsWith(QStringLiteral("(*)")))
        t.chop(3);
    siatka->setColumnTitle(kolumna, t + (bylRosnaco ? QStringLiteral("(*)") : QString()));
    siatka->setColumnTitleBold(kolumna, true);
}

} // namespace orven
