/*
 * Builds the picker of a company's open sale periods: a read query over the company's periods
 * joined to their names and sorted by name, a one-column grid on it, and a cancel and a choose
 * button that reject or accept the dialog. The constructor never opens the query, so the grid
 * stays empty until the caller sets ID_SPOLKI and opens it.
 */
#include "Fm_dost_okr.h"
#include "window/CzesciWyboru.h"
#include <QVBoxLayout>

using namespace orven;
using namespace orven::okna;
using namespace orven::wspolne;

Tform_dost_okr::Tform_dost_okr(Kontekst& k, QWidget* owner) : QDialog(owner), m_k(k), m_odczyt(k.polaczenie())
{
    setObjectName(QStringLiteral("form_dost_okr"));
    setWindowTitle(QStringLiteral("Wybierz okres sprzedaży"));
    setWindowFlag(Qt::Tool, true);

    // A period without a closed flag is not listed (NULL <> 1 is not true).
    q_dost_okr = zapytanieWyboru(
        m_odczyt, this, "q_dost_okr",
        QStringLiteral(
            "SELECT o.ID_OKRES, o.NAZWA, o.DATA_OD, o.DATA_DO FROM SPOLKI_OKR so "
            "JOIN DOK_OKRES o ON o.ID_OKRES = so.ID_OKRES WHERE so.ID_SPOLKI = :ID_SPOLKI AND so.ZAMKNIETY <> 1 "
            "ORDER BY o.NAZWA"));
    // An Integer-typed null, so the parameter exists before the caller sets it; with NULL,
    // ID_SPOLKI = NULL is not true and no period would be listed.
    q_dost_okr->params().set("ID_SPOLKI", Value::null(FieldType::Integer));
    DBGrid1 = siatkaWierszy(this, "DBGrid1", q_dost_okr, {{"NAZWA", QStringLiteral("Okres"), 208, false}});

    const PrzyciskiWyboru p = przyciskiWyboru(this, "BitBtn1", "BitBtn2");
    BitBtn1 = p.rezygnuj;
    BitBtn2 = p.wybierz;
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::accept);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(DBGrid1, 1);
    lay->addLayout(rzadPrzyciskow(BitBtn1, BitBtn2));
    resize(260, 300);
}

Tform_dost_okr::~Tform_dost_okr() { }
