/*
 * A tool dialog lists the active bank accounts of one company, with the company's two name lines
 * in bold above the grid. The query starts with a null ID_SPOLKI, so the list stays empty until
 * the caller sets the company and opens it. The name labels follow the current row on every scroll
 * and data change. Choosing a row by double-click or with the button stores IdRachunek, sets
 * Wybrano and accepts.
 */
#include "Fm_lista_rachunkow_spolek.h"
#include "window/CzesciWyboru.h"
#include <QVBoxLayout>

using namespace orven;
using namespace orven::okna;
using namespace orven::wspolne;

Tform_lista_rach_sp::Tform_lista_rach_sp(Kontekst& k, QWidget* owner) : QDialog(owner), m_k(k), m_odczyt(k.polaczenie())
{
    setObjectName(QStringLiteral("form_lista_rach_sp"));
    setWindowTitle(QStringLiteral("Dostępne rachunki Spółki"));
    setWindowFlag(Qt::Tool, true);
    // Without a cancel button Esc leaves nothing; the close box does.
    bezAnulowania(this);

    q_rachunki = zapytanieWyboru(
        m_odczyt, this, "q_rachunki",
        QStringLiteral("SELECT r.ID_RACHUNEK, s.NAZWA1, s.NAZWA2, r.BANK, r.KONTO FROM WYST_SP_RACH wr "
                       "JOIN SPOLKI s ON s.ID_SPOLKI = wr.ID_SPOLKI JOIN RACHUNKI r ON r.ID_RACHUNEK = wr.ID_RACHUNEK "
                       "WHERE wr.ID_SPOLKI = :ID_SPOLKI AND r.AKTYWNY = 1"));
    // A null parameter matches no row, so a dataset opened before the caller sets its company
    // lists nothing.
    q_rachunki->params().set("ID_SPOLKI", Value::null(FieldType::Integer));
    // The SQL has no ORDER BY, so the rows are shown in account-number order through this index.
    q_rachunki->setIndexFieldNames(QStringLiteral("KONTO"));

    auto* naglowek = new QLabel(QStringLiteral("Nazwa Spółki"), this);
    l_nazwa1 = new QLabel(this);
    l_nazwa2 = new QLabel(this);
    QFont bold = l_nazwa1->font();
    bold.setBold(true);
    l_nazwa1->setFont(bold);
    l_nazwa2->setFont(bold);
    connect(q_rachunki, &Dataset::afterScroll, this, &Tform_lista_rach_sp::pokazNazwe);
    connect(q_rachunki, &Dataset::dataChanged, this, &Tform_lista_rach_sp::pokazNazwe);

    DBGrid1 = new ui::DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataset(q_rachunki);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setColumns(
        {{"BANK", QStringLiteral("Nazwa Banku"), 253, false}, {"KONTO", QStringLiteral("Numer konta"), 250, false}});
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { chronione([this] { DBGrid1DblClick(); }); });

    BitBtn1 = new QPushButton(QStringLiteral("Wybierz"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    // The button closes the window with the OK result even when nothing was chosen.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // DBGrid1DblClick already accepts when a row exists. The accept that follows covers an
        // empty list, leaving Wybrano false and IdRachunek at -1.
        chronione([this] { DBGrid1DblClick(); });
        accept();
    });

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(naglowek);
    lay->addWidget(l_nazwa1);
    lay->addWidget(l_nazwa2);
    lay->addWidget(DBGrid1, 1);
    lay->addLayout(rzadPrzyciskow(nullptr, BitBtn1));
    resize(560, 360);
}

Tform_lista_rach_sp::~Tform_lista_rach_sp() { }

void Tform_lista_rach_sp::pokazNazwe()
{
    // The labels are cleared when there is no row, so no name is left over from a previous
    // company.
    const bool jest = q_rachunki->isActive() && !q_rachunki->isEmpty();
    l_nazwa1->setText(jest ? q_rachunki->value("NAZWA1").toString() : QString());
    l_nazwa2->setText(jest ? q_rachunki->value("NAZWA2").toString() : QString());
}

void Tform_lista_rach_sp::DBGrid1DblClick()
{
    if (!q_rachunki->isActive() || q_rachunki->isEmpty())
        return;
    Wybrano = true;
    IdRachunek = q_rachunki->value("ID_RACHUNEK").toInt();
    accept();
}
