/*
 * Builds the report picker: a bold group label above a grid of report descriptions, and one button
 * that accepts. q_rap is given its SQL here but no session or parameters.
 */
#include "Fm_listarptdok.h"
#include "registers/rules/DefinicjeWydrukow.h"
#include <QVBoxLayout>

using namespace orven;
using namespace orven::rejestry;

Tform_lista_rpt_dok::Tform_lista_rpt_dok(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("form_lista_rpt_dok"));
    setWindowTitle(QStringLiteral("Rostępne raporty"));
    q_rap = new Dataset(this);
    q_rap->setObjectName(QStringLiteral("q_rap"));
    q_rap->setSql(sqlRaportyUdx());
    l_grupa = new QLabel(this);
    QFont f = l_grupa->font();
    f.setBold(true);
    l_grupa->setFont(f);
    DBGrid1 = new ui::DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataset(q_rap);
    DBGrid1->setColumns({{"OPIS", QStringLiteral("Opis raportu"), 420, false}});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The label follows the dataset's dataChanged signal. It shows the current row's group, or
    // nothing when the dataset is closed or empty.
    connect(q_rap, &Dataset::dataChanged, this, [this] {
        l_grupa->setText(q_rap->isActive() && !q_rap->isEmpty() ? q_rap->value("GRUPA").toString() : QString());
    });
    BitBtn1 = new QPushButton(QStringLiteral("Wybierz"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    // The dialog has only an accepting button. Any other way of closing it gives the rejected
    // result.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(l_grupa);
    lay->addWidget(DBGrid1, 1);
    lay->addWidget(BitBtn1, 0, Qt::AlignRight);
    resize(520, 380);
}
