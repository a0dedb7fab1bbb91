/*
 * Builds the edit window of one voivodeship. It binds the base class's table to REJ_WOJEWODZTW
 * with its key field, generator and usage column. It marks the name as required and lays out a
 * name edit above a display-only usage box.
 */
#include "Fm_wojewodztwa_edit.h"
#include <QFormLayout>

using namespace orven;
using namespace orven::okna;

Tform_woj_edit::Tform_woj_edit(orven::wspolne::Kontekst& k, QWidget* owner) : EditWindow(k, owner)
{
    setObjectName(QStringLiteral("form_woj_edit"));
    setWindowTitle(QStringLiteral("Województwo"));
    setWindowFlag(Qt::Tool, true);
    ustawTabele(QStringLiteral("t_woj"), {"REJ_WOJEWODZTW", "ID_WOJEWODZTWO", "SP_GEN_REJ_WOJEWODZTW_ID", "UZYTY"});
    // The table is kept under its own name so the bound controls below can refer to it.
    t_woj = m_tabela;
    t_woj->setDisplayLabel("WOJEWODZTWO", QStringLiteral("Województwo"));
    t_woj->setRequired("WOJEWODZTWO", true);

    DBEdit1 = new DbEdit(t_woj, "WOJEWODZTWO", this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    // Shows the usage its register lists, as the district card does.
    DBCheckBox1 = new DbCheckBox(QStringLiteral("Użyte"), t_woj, "UZYTY", DbCheckBox::Rodzaj::DoPokazu, this);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));

    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Województwo"), DBEdit1);
    f->addRow(QString(), DBCheckBox1);
    ustawUklad(f, true);
}

Tform_woj_edit::~Tform_woj_edit() { }
