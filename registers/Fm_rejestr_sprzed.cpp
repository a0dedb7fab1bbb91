/*
 * A dialog shows, for one period and one company, the parcels that were sold or divided. Beneath
 * them it lists the new parcels made from the parcel under the cursor. Both datasets use the
 * SqlSession given by the caller and take their SQL from the rules module. The caller runs otworz
 * with the period and the company; from then on each scroll of q_dzialki sets ID_DZIALKI for
 * q_dzialki_new and refreshes it. Clicking a column title sorts that grid.
 */
#include "Fm_rejestr_sprzed.h"
#include "SiatkiKontrahentow.h"
#include "platform/data/DisplayText.h"
#include "platform/ui/Messages.h"
#include "registers/rules/RejestrDzialek.h"
#include "window/CzesciWyboru.h"
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace orven;
using namespace orven::okna;
using namespace orven::wspolne;

Tform_rejestr_sprzed::Tform_rejestr_sprzed(Kontekst& k, QWidget* owner, SqlSession& sesja) : QDialog(owner), m_k(k)
{
    setObjectName(QStringLiteral("form_rejestr_sprzed"));
    setWindowTitle(QStringLiteral("Rejestr sprzedanych / podzielonych działek"));
    q_dzialki = new Dataset(this);
    q_dzialki->setObjectName(QStringLiteral("q_dzialki"));
    q_dzialki->setSession(&sesja);
    q_dzialki->setSql(rejestry::sqlSprzedane());
    q_dzialki_new = new Dataset(this);
    q_dzialki_new->setObjectName(QStringLiteral("q_dzialki_new"));
    q_dzialki_new->setSession(&sesja);
    q_dzialki_new->setSql(rejestry::sqlNoweDzialki());
    // The area columns of both grids share kAreaMask, so sold and new areas read alike.
    q_dzialki->setDisplayFormat({"POW_M", "POW_D", "POW"}, kAreaMask);
    q_dzialki_new->setDisplayFormat({"POW_M_NEW", "POW_D_NEW", "POW_NEW"}, kAreaMask);

    auto* lay = new QVBoxLayout(this);
    auto* naglowek = new QHBoxLayout;
    naglowek->addWidget(new QLabel(QStringLiteral("   Rejestr sprzedanych / podzielonych działek"), this));
    l_okres = new QLabel(this);
    l_okres->setObjectName(QStringLiteral("l_okres"));
    l_spolka = new QLabel(this);
    l_spolka->setObjectName(QStringLiteral("l_spolka"));
    naglowek->addWidget(l_okres);
    naglowek->addWidget(l_spolka);
    naglowek->addStretch(1);
    lay->addLayout(naglowek);
    DBGrid3 = new ui::DbGrid(this);
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    DBGrid3->setDataset(q_dzialki);
    DBGrid3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid3->setColumns({{"DOKONANO", QStringLiteral("Sprzedaż/podział"), 90, false},
                         {"DATA_SPRZ", QStringLiteral("Data sprz./podz."), 90, false},
                         {"NR_DZIALKI", QStringLiteral("Nr działki"), 80, false},
                         {"MIEJSCOWOSC", QStringLiteral("Lokalizacja"), 120, false},
                         {"WLASCICIEL", QStringLiteral("Właściciel"), 200, false},
                         {"POW_M", QStringLiteral("Pow. zmelior."), 90, false},
                         {"POW_D", QStringLiteral("Pow. zdren."), 90, false},
                         {"POW", QStringLiteral("Pow. suma"), 90, false}});
    lay->addWidget(DBGrid3, 1);
    lay->addWidget(new QLabel(QStringLiteral("   Rejestr nowych działek"), this));
    DBGrid4 = new ui::DbGrid(this);
    DBGrid4->setObjectName(QStringLiteral("DBGrid4"));
    DBGrid4->setDataset(q_dzialki_new);
    DBGrid4->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid4->setColumns({{"NR_DZIALKI", QStringLiteral("Nowy nr działki"), 90, false},
                         {"DATA_SPRZ", QStringLiteral("Data sprzedaży"), 90, false},
                         {"WYKONANO", QStringLiteral("Wykonano"), 60, false},
                         {"POW_M_NEW", QStringLiteral("Nowa pow. zmelior."), 100, false},
                         {"POW_D_NEW", QStringLiteral("Nowa pow. zdren."), 100, false},
                         {"POW_NEW", QStringLiteral("Nowa powierzchnia"), 100, false},
                         {"ID_KONTRAH", QStringLiteral("Nr nowego właściciela"), 90, false},
                         {"WL_NOWY", QStringLiteral("Nowy właściciel"), 200, false}});
    lay->addWidget(DBGrid4, 1);
    for (ui::DbGrid* g : {DBGrid3, DBGrid4})
        connect(g, &ui::DbGrid::titleClicked, this, [g](int c) { sortujTytulem(g, c); });
    connect(q_dzialki, &Dataset::afterScroll, this, [this] { chronione([&] { q_dzialkiAfterScroll(); }); });
    resize(900, 600);
}

Tform_rejestr_sprzed::~Tform_rejestr_sprzed() = default;

void Tform_rejestr_sprzed::otworz(int idOkres, int idSpolki)
{
    // Both parameters are set before the open. The detail is then filled once for the row the open
    // left current, without waiting for a scroll.
    q_dzialki->params().set(QStringLiteral("ID_OKRES"), Value(idOkres));
    q_dzialki->params().set(QStringLiteral("ID_SPOLKI"), Value(idSpolki));
    q_dzialki->open();
    q_dzialkiAfterScroll();
}

void Tform_rejestr_sprzed::q_dzialkiAfterScroll()
{
    // Until otworz has opened the master there is no row to follow, so the detail is left alone.
    if (!q_dzialki->isActive())
        return;
    // An empty master gives a null ID_DZIALKI rather than the id of the last parcel, so the lower
    // grid no longer follows a row that is gone.
    q_dzialki_new->params().set(QStringLiteral("ID_DZIALKI"),
                                q_dzialki->isEmpty() ? Value::null(FieldType::Integer)
                                                     : q_dzialki->value(QStringLiteral("ID_DZIALKI")));
    // refreshOrOpen covers the first call, when the detail is not open yet, and every later call
    // that reruns it with the new parameter.
    q_dzialki_new->refreshOrOpen();
}
