/*
 * Shared pieces of the member and parcel grids. A cell-style callback colours parcel rows from
 * four text fields. A panel holds a title, the active-only box and room for a grid. A factory
 * makes side queries bound to a register's transaction and owned by its window.
 */
#include "SiatkiKontrahentow.h"
#include "window/ListWindow.h"
#include "registers/rules/Kontrahenci.h"
#include <QBrush>
#include <QCheckBox>
#include <QColor>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace orven::ui;

namespace orven::rejestry {

void ustawKoloryDzialek(ui::DbGrid* siatka)
{
    DatasetModel* model = siatka->datasetModel();
    Dataset* ds = siatka->dataset();
    // The model asks the callback for each cell and role. For any role other than font, text
    // colour or background it returns an empty QVariant, which keeps the grid's default.
    model->cellStyle = [siatka, ds](int wiersz, int, int rola) -> QVariant {
        if (rola != Qt::FontRole && rola != Qt::ForegroundRole && rola != Qt::BackgroundRole)
            return {};
        // The field is looked up on every call, so a grid whose dataset has no SPRZ column stays
        // uncoloured.
        const int sprz = ds->fieldIndex(QStringLiteral("SPRZ"));
        if (sprz < 0)
            return {};
        // Selected cells keep the grid's own colours.
        if (siatka->selectionModel() && siatka->currentIndex().row() == wiersz)
            return {};
        // A missing field reads as an empty text, so kolorDzialki always receives four strings.
        auto tekst = [&](const char* pole) {
            const int i = ds->fieldIndex(QString::fromLatin1(pole));
            return i < 0 ? QString() : ds->valueAt(wiersz, i).toString();
        };
        const rejestry::KolorDzialki k
            = rejestry::kolorDzialki(tekst("SPRZ"), tekst("SAKTYWNA"), tekst("NR_DOK"), tekst("ROZLICZ"));
        switch (rola) {
        case Qt::FontRole: {
            // No font is returned unless the parcel is struck out or bold, so the grid keeps its
            // own font.
            if (!k.przekreslona && !k.pogrubiona)
                return {};
            QFont f = siatka->font();
            f.setStrikeOut(k.przekreslona);
            f.setBold(k.pogrubiona);
            return f;
        }
        // A negative colour from kolorDzialki means none; any other value is used as an RGB value.
        case Qt::ForegroundRole: return k.tekst < 0 ? QVariant() : QVariant(QBrush(QColor::fromRgb(QRgb(k.tekst))));
        default: return k.tlo < 0 ? QVariant() : QVariant(QBrush(QColor::fromRgb(QRgb(k.tlo))));
        }
    };
}

PanelSpolek panelSpolek(QWidget* rodzic, const QString& tytul)
{
    auto* panel = new QWidget(rodzic);
    auto* uklad = new QVBoxLayout(panel);
    uklad->setContentsMargins(0, 0, 0, 0);
    auto* naglowek = new QHBoxLayout;
    naglowek->addWidget(new QLabel(tytul, panel));
    auto* tylkoAktywne = new QCheckBox(QStringLiteral("Pokaż tylko aktywne"), panel);
    tylkoAktywne->setObjectName(QStringLiteral("cbx_only_act"));
    tylkoAktywne->setChecked(true);
    naglowek->addWidget(tylkoAktywne);
    naglowek->addStretch(1);
    uklad->addLayout(naglowek);
    return {panel, uklad, tylkoAktywne};
}

Dataset* zapytanieRejestru(QObject* okno, const char* nazwa, Transaction* tr, const QString& sql)
{
    // The window is the query's parent, so the query is deleted together with the window.
    auto* d = new Dataset(okno);
    d->setObjectName(QString::fromLatin1(nazwa));
    d->setSession(tr);
    d->setSql(sql);
    return d;
}

} // namespace orven::rejestry
