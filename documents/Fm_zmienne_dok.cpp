/*
 * Lists the variables of one document group in a read transaction owned by the dialog. The
 * transaction is started after the query and grid are built and before the query opens. OK or a
 * double click copies the current row's id and code into the public fields and accepts the dialog.
 */
#include "Fm_zmienne_dok.h"
#include "window/CzesciWyboru.h"
#include <QVBoxLayout>

using namespace orven;
using namespace orven::okna;
using namespace orven::wspolne;

Tform_zmienne_dok::Tform_zmienne_dok(Kontekst& k, QWidget* owner, int idDokGrupy)
    : QDialog(owner), m_k(k), m_odczyt(k.polaczenie())
{
    setObjectName(QStringLiteral("form_zmienne_dok"));
    setWindowTitle(QStringLiteral("Dostępne zmienne"));
    q_zmienne = zapytanieWyboru(
        m_odczyt, this, "q_zmienne",
        QStringLiteral(
            "SELECT ID_ZMIENNA, KOD, NAZWA FROM DEF_ZMIENNE_DEK WHERE ID_DOK_GRUPY = 0 OR ID_DOK_GRUPY = :ID_DOK_GRUPY "
            "ORDER BY ID_ZMIENNA"));
    DBGrid1 = siatkaWierszy(
        this, "DBGrid1", q_zmienne,
        {{"KOD", QStringLiteral("Kod zmiennej"), 120, false}, {"NAZWA", QStringLiteral("Nazwa zmiennej"), 220, false}});
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { chronione([this] { Wybierz(); }); });
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { chronione([this] { Wybierz(); }); });
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(DBGrid1, 1);
    lay->addWidget(BitBtn1);
    resize(380, 320);
    // The transaction has to be active before q_zmienne opens on it below.
    m_odczyt.start();
    q_zmienne->params().set(QStringLiteral("ID_DOK_GRUPY"), idDokGrupy);
    q_zmienne->open();
}

// Members such as m_odczyt are destroyed before the QDialog base deletes its child dataset, so the
// dataset is closed here while its transaction still exists.
Tform_zmienne_dok::~Tform_zmienne_dok() { q_zmienne->close(); }

void Tform_zmienne_dok::Wybierz()
{
    // On an empty list, Wybierz does nothing: the dialog stays open and Wybrano stays false.
    if (q_zmienne->isEmpty())
        return;
    Wybrano = true;
    IdZmiennej = q_zmienne->value(QStringLiteral("ID_ZMIENNA")).toInt();
    KodZmiennej = q_zmienne->value(QStringLiteral("KOD")).toString();
    accept();
}
