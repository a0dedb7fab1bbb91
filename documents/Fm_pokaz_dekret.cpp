/*
 * Shows, read-only in a grid, the posting rows of one document: description, debit account, credit
 * account and amount. It reads them through the transaction the caller passes in. The constructor
 * builds the query, binds the document id, opens the query and restores the stored grid layout.
 * The destructor stores the layout and closes the query, so the caller's transaction must still
 * exist when the dialog is destroyed.
 */
#include "Fm_pokaz_dekret.h"
#include "window/KontekstOkien.h"
#include "platform/data/DisplayText.h"
#include <QVBoxLayout>

using namespace orven;
using namespace orven::wspolne;

Tform_pokaz_dekret::Tform_pokaz_dekret(Kontekst& k, QWidget* owner, int idDok, Transaction& trs)
    : QDialog(owner), m_k(k)
{
    setObjectName(QStringLiteral("form_pokaz_dekret"));
    setWindowTitle(QStringLiteral("Pozycje dekretu"));
    q_dekret = new Dataset(this);
    q_dekret->setObjectName(QStringLiteral("q_dekret"));
    // KWOTA is shown with the money mask; the other columns keep their default text.
    q_dekret->setDisplayFormat({"KWOTA"}, kMoneyMask);
    q_dekret->setSession(&trs);
    q_dekret->setSql(QStringLiteral("SELECT ID_DOK_DEKRET, ID_DOK, ID_DEKRET_POZ, OPIS, KONTO_WN, KONTO_MA, KWOTA "
                                    "FROM DOK_DEKRETY WHERE ID_DOK = :ID_DOK ORDER BY ID_DOK_DEKRET"));
    DBGrid1 = new ui::DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataset(q_dekret);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setColumns({{"OPIS", QStringLiteral("Opis pozycji"), 250, false},
                         {"KONTO_WN", QStringLiteral("Konto WN"), 110, false},
                         {"KONTO_MA", QStringLiteral("Konto Ma"), 110, false},
                         {"KWOTA", QStringLiteral("Kwota"), 100, false},
                         {"ID_DEKRET_POZ", QStringLiteral("ID_DEKRET_POZ"), 60, false},
                         {"ID_DOK", QStringLiteral("ID_DOK"), 60, false}});
    BitBtn1 = new QPushButton(QStringLiteral("Zamknij"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(DBGrid1, 1);
    lay->addWidget(BitBtn1, 0, Qt::AlignRight);
    resize(700, 300);
    // The id is bound and the query opened only after the grid is attached to the dataset and its
    // columns are set.
    q_dekret->params().set(QStringLiteral("ID_DOK"), idDok);
    q_dekret->open();
    // Loaded once the dataset is open; the destructor writes the layout back with
    // zapiszUkladSiatek.
    okna::wczytajUkladSiatek(m_k, this);
}

Tform_pokaz_dekret::~Tform_pokaz_dekret()
{
    okna::zapiszUkladSiatek(m_k, this);
    // The query is closed only after the layout is saved, so the layout is stored while the grid
    // still has its rows.
    q_dekret->close();
}
