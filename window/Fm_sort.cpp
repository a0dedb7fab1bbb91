/*
 * Lets the user choose which of a grid's columns order its rows, in what sequence and direction,
 * and applies the choice on close. Wczytaj or WczytajZKluczem must run first: they store the
 * dataset and grid and fill both lists from the dataset's current index key. Columns move between
 * the available and chosen lists by buttons or double-click, and TListaWybranych reorders the
 * chosen list by drag. ZamknijExecute hands the chosen list to zastosujSortowanie and writes back
 * the key and column titles.
 */
#include "window/Fm_sort.h"
#include "window/ListWindow.h"
#include "platform/data/Dataset.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Messages.h"
#include <QDropEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

using namespace orven;
using namespace orven::okna;

TListaWybranych::TListaWybranych(QWidget* parent) : QListWidget(parent)
{
    // InternalMove keeps drags inside this list; dropEvent then performs the move itself.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::InternalMove);
}

// A source out of range does nothing, and a target out of range means the last row. Both indices
// count the list before the take: with [A,B,C,D], moving 0 to 2 gives [B,C,A,D], and moving 0 to 3
// puts A last.
void TListaWybranych::przesun(int z, int na)
{
    if (z < 0 || z >= count())
        return;
    if (na < 0 || na >= count())
        na = count() - 1;
    if (z == na)
        return;
    QListWidgetItem* it = takeItem(z); // keeps its tick
    insertItem(na, it);
    setCurrentItem(it);
}

void TListaWybranych::dragEnterEvent(QDragEnterEvent* e) { e->acceptProposedAction(); }

void TListaWybranych::dragMoveEvent(QDragMoveEvent* e) { e->acceptProposedAction(); }

void TListaWybranych::dropEvent(QDropEvent* e)
{
    // An empty spot below the last item counts as the last row, which przesun turns into a move to
    // the end.
    const QModelIndex pod = indexAt(e->position().toPoint());
    przesun(currentRow(), pod.isValid() ? pod.row() : count() - 1);
    e->setDropAction(Qt::IgnoreAction); // the move is done; the view must not remove the source
    e->accept();
}

Tform_sort::Tform_sort(QWidget* owner) : QDialog(owner)
{
    setObjectName("form_sort");
    setWindowTitle(QStringLiteral("Sortowanie"));
    setWindowFlags(windowFlags() | Qt::Tool);

    lba = new QListWidget(this);
    lba->setObjectName("lba");
    lbc = new TListaWybranych(this);
    lbc->setObjectName("lbc");
    // No button becomes default when focused, so Enter reaches only "Zamknij", made default below.
    auto przycisk = [this](const QString& napis, const char* nazwa, void (Tform_sort::*fn)()) {
        auto* b = new QPushButton(napis, this);
        b->setObjectName(nazwa);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, fn);
        return b;
    };
    auto* lay = new QGridLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("Kolumny dostępne"), this), 0, 0);
    lay->addWidget(new QLabel(QStringLiteral("Kolumny wybrane"), this), 0, 2);
    lay->addWidget(lba, 1, 0);
    auto* srodek = new QVBoxLayout;
    srodek->addStretch();
    srodek->addWidget(przycisk(QStringLiteral(">"), "sp_JedenWPrawo", &Tform_sort::JedenWPrawoExecute));
    srodek->addWidget(przycisk(QStringLiteral("<"), "sp_JedenWLewo", &Tform_sort::JedenWLewoExecute));
    srodek->addWidget(przycisk(QStringLiteral(">>"), "sp_WszystkieWPrawo", &Tform_sort::WszystkieWPrawoExecute));
    srodek->addWidget(przycisk(QStringLiteral("<<"), "sp_WszystkieWLewo", &Tform_sort::WszystkieWLewoExecute));
    srodek->addStretch();
    lay->addLayout(srodek, 1, 1);
    lay->addWidget(lbc, 1, 2);
    lay->addWidget(new QLabel(QStringLiteral("*) Zaznaczone kolumny sortowane są malejąco"), this), 2, 0, 1, 2);
    bt_zamknij = przycisk(QStringLiteral("Zamknij"), "bt_Zamknij", &Tform_sort::ZamknijExecute);
    bt_zamknij->setDefault(true);
    bt_zamknij->setAutoDefault(true);
    lay->addWidget(bt_zamknij, 2, 2, Qt::AlignRight);

    // A double-click makes the item current and selected first, which the move handlers require.
    connect(lba, &QListWidget::itemDoubleClicked, this, [this] { JedenWPrawoExecute(); });
    connect(lbc, &QListWidget::itemDoubleClicked, this, [this] { JedenWLewoExecute(); });
    // Not moved here: the size is known only when shown, and an unmoved dialog is
    // centred on its owner's top-level window, the main window.
}

// One entry per grid column, in grid order. The label is the dataset field's display label, or the
// field name when the dataset has no such field. Empty when either was not loaded.
QVector<KolumnaSortowania> Tform_sort::kolumny() const
{
    QVector<KolumnaSortowania> out;
    if (!m_grid || !m_ds)
        return out;
    for (const auto& c : m_grid->columns()) {
        const int i = m_ds->fieldIndex(c.field);
        out << KolumnaSortowania {c.field, i >= 0 ? m_ds->fields()[i].displayLabel : c.field};
    }
    return out;
}

// An empty key leaves out no field.
void Tform_sort::Wczytaj(Dataset* q, ui::DbGrid* grid) { WczytajZKluczem(q, grid, QString()); }

// klucz is left out of both lists and, kept in m_klucz, is added as the last ascending field of
// the key on close. The chosen list follows the dataset's current key; the other columns go
// alphabetically into the available list.
void Tform_sort::WczytajZKluczem(Dataset* q, ui::DbGrid* grid, const QString& klucz)
{
    m_ds = q;
    m_grid = grid;
    m_klucz = klucz;
    lba->clear();
    lbc->clear();
    const ListySortowania l = wczytajListySortowania(q ? q->indexFieldNames() : QString(), kolumny(), klucz);
    for (const auto& w : l.wybrane)
        dodajWybrana(w.etykieta, w.malejaco);
    lba->addItems(l.dostepne);
}

void Tform_sort::dodajWybrana(const QString& etykieta, bool malejaco)
{
    auto* it = new QListWidgetItem(etykieta);
    // The tick is the descending flag, which wybrane reads back.
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
    it->setCheckState(malejaco ? Qt::Checked : Qt::Unchecked);
    lbc->addItem(it);
}

QVector<WybranaKolumna> Tform_sort::wybrane() const
{
    QVector<WybranaKolumna> out;
    for (int i = 0; i < lbc->count(); ++i)
        out << WybranaKolumna {lbc->item(i)->text(), lbc->item(i)->checkState() == Qt::Checked};
    return out;
}

QStringList Tform_sort::dostepne() const
{
    QStringList out;
    for (int i = 0; i < lba->count(); ++i)
        out << lba->item(i)->text();
    return out;
}

void Tform_sort::JedenWPrawoExecute()
{
    QListWidgetItem* it = lba->currentItem();
    if (!it || !it->isSelected())
        return;
    const QString etykieta = it->text();
    // takeItem detaches the item, so it is deleted here; its text was copied first because delete
    // frees it.
    delete lba->takeItem(lba->row(it));
    dodajWybrana(etykieta, false);
}

void Tform_sort::JedenWLewoExecute()
{
    QListWidgetItem* it = lbc->currentItem();
    if (!it || !it->isSelected())
        return;
    const QString etykieta = it->text();
    delete lbc->takeItem(lbc->row(it));
    QStringList l = dostepne();
    // A returned column goes to its alphabetical place rather than the end; the list is rebuilt
    // because addItems only appends.
    wstawAlfabetycznie(l, etykieta);
    lba->clear();
    lba->addItems(l);
}

void Tform_sort::WszystkieWPrawoExecute()
{
    // Appended in the available list's alphabetical order, all ascending.
    for (const QString& e : dostepne())
        dodajWybrana(e, false);
    lba->clear();
}

void Tform_sort::WszystkieWLewoExecute()
{
    QStringList l = dostepne();
    for (const auto& w : wybrane())
        wstawAlfabetycznie(l, w.etykieta);
    lbc->clear();
    lba->clear();
    lba->addItems(l);
}

void Tform_sort::ZamknijExecute()
{
    if (m_ds && m_grid) {
        // Titles are set for every grid column, so a column no longer chosen loses its bold and
        // number. An empty key, which comes only from an empty chosen list, leaves the dataset's
        // order unchanged.
        const WynikSortowania w = zastosujSortowanie(wybrane(), kolumny(), m_klucz);
        for (int c = 0; c < w.tytuly.size(); ++c) {
            m_grid->setColumnTitle(c, w.tytuly[c].tytul);
            m_grid->setColumnTitleBold(c, w.tytuly[c].pogrubiony);
        }
        if (!w.klucz.isEmpty())
            m_ds->setIndexFieldNames(w.klucz);
    }
    accept();
}

void Tform_sort::Zainstaluj()
{
    // The dialog lives for one modal run; the unique_ptr deletes it when the hook returns.
    ListWindow::oknoSortowania = [](QWidget* owner, Dataset* ds, ui::DbGrid* grid) {
        std::unique_ptr<Tform_sort> d(new Tform_sort(owner));
        d->Wczytaj(ds, grid);
        ui::execModal(d.get());
    };
}
