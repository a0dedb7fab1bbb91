/*
 * Lists a form's and grid's stored filters and returns the chosen one's id, ask flag and text. The
 * list is an in-memory result set opened in a Dataset shown by the grid. "Wybierz" and a
 * double-click both go through DBGrid1DblClick, which runs BitBtn1Click and closes with OK only
 * when it returns true. For a filter whose MAKS_ZAPYTAJ is 1, the asked values are collected in
 * Tform_filtr_zapytaj and put into the text.
 */
#include "window/Fm_lista_filtr.h"
#include "window/rules/BudowaFiltru.h"
#include "common/FiltryZapisane.h"
#include "window/Fm_filtr_zapytaj.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Messages.h"
#include "window/CzesciWyboru.h"
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

using namespace orven;
using namespace orven::okna;
using namespace orven::wspolne;

Tform_lista_filtrow::Tform_lista_filtrow(Kontekst& k, QWidget* owner, const QString& nazwaFormy,
                                         const QString& nazwaSiatki)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("form_lista_filtrow"));
    setWindowTitle(QStringLiteral("Dostępne filtry"));
    setWindowFlags(windowFlags() | Qt::Tool);
    resize(645, 314);
    m_conn = k.orven;

    q_lista_filtrow = new Dataset(this);
    q_lista_filtrow->setObjectName(QStringLiteral("q_lista_filtrow"));
    DBGrid1 = new ui::DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setDataset(q_lista_filtrow);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });

    auto* bottom = new QWidget(this);
    auto* bl = new QHBoxLayout(bottom);
    bl->addStretch(1);
    BitBtn1 = new QPushButton(QStringLiteral("Wybierz"), bottom);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Rezygnuj"), bottom);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    bl->addWidget(BitBtn1);
    bl->addWidget(BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { DBGrid1DblClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(DBGrid1, 1);
    lay->addWidget(bottom);

    TekstFiltru.clear();
    IdFiltru = 0;
    ResultSet rs;
    auto field = [](const char* name, FieldType t, const QString& label) {
        FieldDef f;
        f.name = QLatin1String(name);
        f.type = t;
        f.displayLabel = label;
        return f;
    };
    rs.fields = {field("ID_FILTR", FieldType::Integer, "ID_FILTR"), field("NAZWA", FieldType::String, "Nazwa filtru"),
                 field("MAKS_ZAPYTAJ", FieldType::Integer, "MAKS_ZAPYTAJ"), field("FILTR", FieldType::String, "FILTR")};
    // Without a connection the list stays empty, and "Wybierz" then closes with nothing chosen.
    if (m_conn)
        for (const FiltrDoWyboru& f : FiltryZapisane(*m_conn).listaDoWyboru(nazwaFormy, nazwaSiatki))
            rs.rows.push_back({Value(f.id), Value(f.nazwa), Value(f.zapytaj), Value(f.filtr)});
    q_lista_filtrow->openFrom(rs);
    // Only the name is shown; the id, ask flag and text are carried in the row for BitBtn1Click.
    DBGrid1->setColumns({{QStringLiteral("NAZWA"), QStringLiteral("Nazwa filtru"), 600, false}});
}

Tform_lista_filtrow::~Tform_lista_filtrow() = default;

bool Tform_lista_filtrow::BitBtn1Click()
{
    // An empty list still counts as a choice, with every result cleared.
    if (q_lista_filtrow->isEmpty()) {
        IdFiltru = 0;
        CzyPytac = 0;
        TekstFiltru.clear();
        return true;
    }
    IdFiltru = q_lista_filtrow->value("ID_FILTR").toInt();
    CzyPytac = q_lista_filtrow->value("MAKS_ZAPYTAJ").toInt();
    TekstFiltru = q_lista_filtrow->value("FILTR").toString();
    if (CzyPytac != 1)
        return true;

    if (!m_conn)
        throw DbError(QStringLiteral("Brak połączenia z bazą danych."));
    const QVector<PozycjaFiltru> poz = FiltryZapisane(*m_conn).pozycje(IdFiltru);
    // Parented to this window for placement; the unique_ptr deletes it on every way out of the
    // method.
    std::unique_ptr<Tform_filtr_zapytaj> dlg(new Tform_filtr_zapytaj(this));
    // n counts every position, asked or not; the dialog has 20 slots.
    for (int n = 0; n < poz.size() && n < Tform_filtr_zapytaj::kPytan; ++n)
        if (poz[n].zapytaj)
            dlg->dodajPytanie(n, poz[n].nazwaPola);
    // Focus goes to a box only when position 0 is asked.
    if (dlg->Pytania[0].Wartosc)
        dlg->Pytania[0].Wartosc->setFocus();
    if (ui::execModal(dlg.get()) != QDialog::Accepted) {
        // Without the values the stored text would compare with its placeholders: nothing is chosen.
        TekstFiltru.clear();
        IdFiltru = 0;
        CzyPytac = 0;
        return false;
    }
    QMap<int, QString> wartosci;
    // Only created slots enter the map; positions 0 and 2 asked, for example, give keys 0 and 2.
    for (int n = 0; n < Tform_filtr_zapytaj::kPytan; ++n)
        if (dlg->Pytania[n].Wartosc)
            wartosci.insert(n, dlg->Pytania[n].Wartosc->text());
    TekstFiltru = podstawPytania(TekstFiltru, wartosci);
    return true;
}

void Tform_lista_filtrow::DBGrid1DblClick()
{
    chronione([this] {
        // After the asking dialog is cancelled the list stays open for another pick.
        if (BitBtn1Click())
            done(QDialog::Accepted);
    });
}
