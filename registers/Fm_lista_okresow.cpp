/*
 * A tool dialog lists the billing periods in start-date order in the upper grid. The lower grid
 * shows the companies linked to the period under the cursor, with a flag for the companies that
 * have closed it. Every scroll of q_okresy reruns q_spolki_okr with the current ID_OKRES, so the
 * two grids stay in step through afterScroll. A double-click or the choose button copies the
 * current row's id, name and dates into the public fields and accepts. BiezacyOkres serves callers
 * that never show the dialog.
 */
#include "Fm_lista_okresow.h"
#include "registers/rules/Okresy.h"
#include "window/CzesciWyboru.h"
#include "window/KontekstOkien.h"
#include <QVBoxLayout>

using namespace orven;
using namespace orven::okna;
using namespace orven::wspolne;

Tform_lista_okr::Tform_lista_okr(Kontekst& k, QWidget* owner, int idOkres)
    : QDialog(owner), IdOkres(idOkres), m_k(k), m_odczyt(k.polaczenie())
{
    setObjectName(QStringLiteral("form_lista_okr"));
    setWindowTitle(QStringLiteral("Okresy rozliczeniowe"));
    setWindowFlag(Qt::Tool, true);

    // Both queries read through the dialog's own read transaction m_odczyt, which is started only
    // at the end of the constructor, before anything is opened.
    q_okresy = zapytanieWyboru(m_odczyt, this, "q_okresy", QStringLiteral("SELECT * FROM DOK_OKRES ORDER BY DATA_OD"));
    q_spolki_okr = zapytanieWyboru(
        m_odczyt, this, "q_spolki_okr",
        QStringLiteral(
            "SELECT s.NAZWA1, CASE WHEN so.ZAMKNIETY = 1 THEN 'Tak' ELSE '' END SZAM "
            "FROM SPOLKI_OKR so JOIN SPOLKI s ON s.ID_SPOLKI = so.ID_SPOLKI WHERE so.ID_OKRES = :ID_OKRES ORDER BY s.NAZWA1"));

    DBGrid1 = siatkaWierszy(this, "DBGrid1", q_okresy,
                            {{"NAZWA", QStringLiteral("Nazwa"), 120, false},
                             {"DATA_OD", QStringLiteral("Data OD"), 90, false},
                             {"DATA_DO", QStringLiteral("Data DO"), 90, false}});
    DBGrid2 = new ui::DbGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataset(q_spolki_okr);
    DBGrid2->setFocusPolicy(Qt::NoFocus);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->setColumns(
        {{"NAZWA1", QStringLiteral("Spólka"), 250, false}, {"SZAM", QStringLiteral("Okres zamknięty"), 100, false}});
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { chronione([this] { DBGrid1DblClick(); }); });
    connect(q_okresy, &Dataset::afterScroll, this, [this] { chronione([this] { pokazSpolki(); }); });

    const PrzyciskiWyboru p = przyciskiWyboru(this, "BitBtn1", "BitBtn2");
    BitBtn1 = p.rezygnuj;
    BitBtn2 = p.wybierz;
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { chronione([this] { DBGrid1DblClick(); }); });

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(DBGrid1, 2);
    lay->addWidget(DBGrid2, 1);
    lay->addLayout(rzadPrzyciskow(BitBtn1, BitBtn2));
    resize(420, 420);

    // FormCreate
    m_odczyt.start();
    q_okresy->open();
    // The detail is filled here for the row that open left current. locate then moves to idOkres,
    // and that row change refreshes the detail again through afterScroll.
    pokazSpolki();
    q_okresy->locate("ID_OKRES", Value(IdOkres));
}

Tform_lista_okr::~Tform_lista_okr()
{
    q_spolki_okr->close();
    q_okresy->close();
}

void Tform_lista_okr::pokazSpolki()
{
    // Detail of the current period.
    q_spolki_okr->close();
    // With a closed or empty period list the parameter is null, and an equality with null matches
    // no row. The lower grid then empties instead of keeping the previous period's companies.
    q_spolki_okr->params().set("ID_OKRES",
                               q_okresy->isActive() && !q_okresy->isEmpty()
                                   ? Value(q_okresy->value("ID_OKRES").toInt64())
                                   : Value::null(FieldType::Integer));
    q_spolki_okr->open();
}

void Tform_lista_okr::DBGrid1DblClick()
{
    // With no row, Wybrano stays false but the dialog still accepts, so a caller must check
    // Wybrano rather than the dialog result.
    if (q_okresy->isActive() && !q_okresy->isEmpty()) {
        Wybrano = true;
        IdOkres = q_okresy->value("ID_OKRES").toInt();
        NazwaOkresu = q_okresy->value("NAZWA").toString();
        DataOd = q_okresy->value("DATA_OD").toDate();
        DataDo = q_okresy->value("DATA_DO").toDate();
    }
    accept();
}

int Tform_lista_okr::BiezacyOkres(const QDate& dzis)
{
    if (!q_okresy->isActive())
        q_okresy->open();
    // Reopens the list if it was closed since the constructor. It then leaves the choice of the
    // current period to the rules function, given dzis, which is today by default.
    return orven::rejestry::BiezacyOkres(*q_okresy, dzis);
}
