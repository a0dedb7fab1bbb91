/*
 * Only an ascending sort already on the clicked field makes the next click descending. For
 * example, clicking NAZWA with no sort sets "NAZWA:A;" and a plain bold title. Clicking it again
 * sets "NAZWA:D;" and appends "(*)". A third click finds no 'A' and sorts ascending again.
 */
#include "window/SortowanieTytulem.h"
#include "window/ListWindow.h"

namespace orven::okna {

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
    // Every title loses its marker and bold first, so only one column shows the sort.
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

} // namespace orven::okna
