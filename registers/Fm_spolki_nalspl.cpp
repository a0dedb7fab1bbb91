/*
 * Builds a read-only dialog for one company period that lists members with receivables and
 * repayments not yet settled. It shows two name labels, a period label enlarged by six points and
 * set bold, a grid over the caller's dataset, and a close button. The dataset is only bound here
 * and never opened, so it must already hold the period's rows when the dialog is created.
 */
#include "Fm_spolki_nalspl.h"
#include "platform/data/DisplayText.h"
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace orven;
using namespace orven::wspolne;

Tform_spolka_wer::Tform_spolka_wer(Kontekst& k, QWidget* owner, const QString& nazwa1, const QString& nazwa2,
                                   const QString& okres, Dataset* q_wer_roz)
    : QDialog(owner), m_k(k)
{
    setObjectName(QStringLiteral("form_spolka_wer"));
    setWindowTitle(QStringLiteral("Nierozliczone należności i spłaty"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(nazwa1, this));
    lay->addWidget(new QLabel(nazwa2, this));
    auto* lOkres = new QLabel(okres, this);
    QFont f = lOkres->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 6);
    lOkres->setFont(f);
    lay->addWidget(lOkres);
    DBGrid1 = new ui::DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataset(q_wer_roz);
    DBGrid1->setColumns({{"ID_KONTRAH", QStringLiteral("Nr kontrahenta"), 90, false},
                         {"NAZWISKO_IMIE", QStringLiteral("Nazwisko i imię"), 200, false},
                         {"SUM_NAL", QStringLiteral("Suma należności"), 110, true},
                         {"SUM_SPLAT", QStringLiteral("Suma spłat"), 110, true},
                         {"ADRES", QStringLiteral("Adres zamieszkania"), 260, false}});
    // The grid only displays rows, so no edit of the bound dataset can start from here.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    q_wer_roz->setDisplayFormat({QStringLiteral("SUM_NAL"), QStringLiteral("SUM_SPLAT")}, kMoneyMask);
    // Receivables are shown in dark red and repayments in dark green, so the two sums are easy to
    // tell apart.
    DBGrid1->datasetModel()->setFieldStyle(QStringLiteral("SUM_NAL"), QColor(128, 0, 0), true);
    DBGrid1->datasetModel()->setFieldStyle(QStringLiteral("SUM_SPLAT"), QColor(0, 128, 0), true);
    lay->addWidget(DBGrid1, 1);
    auto* zamknij = new QPushButton(QStringLiteral("Zamknij"), this);
    zamknij->setDefault(true);
    // The button only accepts the dialog, which has no result beyond being closed.
    connect(zamknij, &QPushButton::clicked, this, &QDialog::accept);
    lay->addWidget(zamknij, 0, Qt::AlignRight);
    resize(820, 420);
}
