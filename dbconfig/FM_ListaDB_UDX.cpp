/*
 * A modal picker for the UDX database registry. It shows the given rows as a two-column ID and
 * name table, and shows the current row's server, protocol and file in labels below the table. The
 * first row is made current at start, so "Wybierz" accepts with a valid index unless the list is
 * empty. The caller reads wybranyWiersz after the dialog is accepted.
 */
#include "FM_ListaDB_UDX.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

Tform_lisa_db::Tform_lisa_db(const QList<orven::konfiguracja::WierszRejestru>& wiersze, QWidget* owner)
    : QDialog(owner), m_wiersze(wiersze)
{
    setObjectName(QStringLiteral("form_lisa_db"));
    setWindowTitle(QStringLiteral("Wybierz bazę orven dla UDX"));

    // There is one table row per registry row, so a table row number is also an index into
    // m_wiersze.
    DBGrid1 = new QTableWidget(int(wiersze.size()), 2, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Nazwa bazy")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < wiersze.size(); ++i) {
        DBGrid1->setItem(i, 0, new QTableWidgetItem(wiersze[i].id.toString()));
        DBGrid1->setItem(i, 1, new QTableWidgetItem(wiersze[i].nazwa));
    }

    l_serwer = new QLabel(this);
    l_protokol = new QLabel(this);
    l_plik = new QLabel(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Serwer"), l_serwer);
    form->addRow(QStringLiteral("Protokól"), l_protokol);
    form->addRow(QStringLiteral("Plik bazy danych"), l_plik);

    BitBtn1 = new QPushButton(QStringLiteral("Wybierz"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    // The lambda ignores the signal's cell arguments and recomputes from currentRow. It is
    // connected before setCurrentCell below, so that call already fills the labels.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] { pokazBiezacy(); });

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(DBGrid1);
    lay->addLayout(form);
    lay->addWidget(BitBtn1, 0, Qt::AlignRight);
    resize(520, 380);

    if (!wiersze.isEmpty())
        DBGrid1->setCurrentCell(0, 0);
    // Called again explicitly because an empty list makes no cell current and fires no signal. The
    // labels then start blank.
    pokazBiezacy();
}

// currentRow is passed through as is, so it can also be -1 when no cell is current. That is why
// pokazBiezacy checks the range again.
int Tform_lisa_db::wybranyWiersz() const { return m_wiersze.isEmpty() ? -1 : DBGrid1->currentRow(); }

void Tform_lisa_db::pokazBiezacy()
{
    const int r = wybranyWiersz();
    // The range check makes any row outside m_wiersze, such as -1, show three empty labels instead
    // of indexing out of bounds.
    const bool jest = r >= 0 && r < m_wiersze.size();
    l_serwer->setText(jest ? m_wiersze[r].serwer : QString());
    l_protokol->setText(jest ? m_wiersze[r].protokol : QString());
    l_plik->setText(jest ? m_wiersze[r].plik : QString());
}
