/*
 * Lists the active document kinds of one group, sorted by code, and hands the chosen kind back to
 * the caller. The caller sets IdDokGrupy before showing the dialog. On first show the query opens
 * in its own read transaction. Choosing by double-click or the button fills IdDokTyp, sets Wybrano
 * and accepts the dialog.
 */
#include "Fm_lista_typ_dok.h"
#include "window/CzesciWyboru.h"
#include "window/PracaZdarzen.h"
#include <QVBoxLayout>

using namespace orven;
using namespace orven::okna;
using namespace orven::wspolne;

// The query's group parameter is filled only when the dialog is shown, not here. Both ways of
// choosing go through chronione.
Tform_lista_typ_dok::Tform_lista_typ_dok(Kontekst& k, QWidget* owner) : QDialog(owner), m_k(k), m_odczyt(k.polaczenie())
{
    setObjectName(QStringLiteral("form_lista_typ_dok"));
    setWindowTitle(QStringLiteral("Lista dostępnych typów dokumentów"));
    m_zdarzenia = new PracaZdarzen(this);
    q_typ_dok = zapytanieWyboru(
        m_odczyt, this, "q_typ_dok",
        QStringLiteral("SELECT ID_DOK_TYP, KOD, NAZWA FROM DOK_TYPY WHERE AKTYWNY = 1 AND ID_DOK_GRUPY = :ID_DOK_GRUPY "
                       "AND ID_DOK_TYP NOT IN (10, 11, 12, 13, 2)"));
    DBGrid1 = siatkaWierszy(
        this, "DBGrid1", q_typ_dok,
        {{"KOD", QStringLiteral("Kod"), 80, false}, {"NAZWA", QStringLiteral("Nazwa typu dokumentu"), 250, false}});
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { chronione([this] { Wybierz(); }); });
    const PrzyciskiWyboru p = przyciskiWyboru(this, "BitBtn1", "BitBtn2");
    BitBtn1 = p.rezygnuj;
    BitBtn2 = p.wybierz;
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { chronione([this] { Wybierz(); }); });
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(DBGrid1, 1);
    lay->addLayout(rzadPrzyciskow(BitBtn1, BitBtn2));
    resize(380, 320);
}

// The query is closed here, before the read transaction member it reads through is destroyed.
Tform_lista_typ_dok::~Tform_lista_typ_dok() { q_typ_dok->close(); }

void Tform_lista_typ_dok::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The query opens only on the first show, so showing the dialog again keeps the list and the
    // current row.
    if (q_typ_dok->isActive())
        return;
    m_zdarzenia->wykonaj(QStringLiteral("otwarcie"), m_k.orven, [this] {
        // The read transaction starts before the query opens, so the rows read belong to it.
        m_odczyt.start();
        q_typ_dok->params().set(QStringLiteral("ID_DOK_GRUPY"), IdDokGrupy);
        q_typ_dok->open();
        q_typ_dok->setIndexFieldNames(QStringLiteral("KOD"));
        q_typ_dok->first();
    });
}

void Tform_lista_typ_dok::Wybierz()
{
    // With nothing listed, the dialog stays open, Wybrano stays false and IdDokTyp keeps -1.
    if (!q_typ_dok->isActive() || q_typ_dok->isEmpty())
        return;
    IdDokTyp = q_typ_dok->value(QStringLiteral("ID_DOK_TYP")).toInt();
    Wybrano = true;
    accept();
}
