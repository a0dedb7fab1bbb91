/*
 * An edit window for one row of REJ_POWIATOW, with a name field, a display-only used flag and a
 * combo that picks the voivodeship from q_woj. ustawTabele gives the base the table, key,
 * generator and used column, and the dataset it produces is kept as t_pow. The two overrides open
 * and close the voivodeship list around the edit.
 */
#include "Fm_powiat_edit.h"
#include <QFormLayout>

using namespace orven;
using namespace orven::okna;

Tform_pow_edit::Tform_pow_edit(orven::wspolne::Kontekst& k, QWidget* owner) : EditWindow(k, owner)
{
    setObjectName(QStringLiteral("form_pow_edit"));
    setWindowTitle(QStringLiteral("Powiat"));
    setWindowFlag(Qt::Tool, true);
    ustawTabele(QStringLiteral("t_pow"), {"REJ_POWIATOW", "ID_POWIAT", "SP_GEN_REJ_POWIATOW_ID", "UZYTY"});
    t_pow = m_tabela;
    t_pow->setDisplayLabel("POWIAT", QStringLiteral("Powiat"));
    t_pow->setDisplayLabel("ID_WOJEWODZTWO", QStringLiteral("Województwo"));
    // A district without a name or a voivodeship would be a blank row.
    t_pow->setRequired("POWIAT", true);
    t_pow->setRequired("ID_WOJEWODZTWO", true);

    q_woj = new Dataset(this);
    q_woj->setObjectName(QStringLiteral("q_woj"));
    q_woj->setSql(QStringLiteral("SELECT ID_WOJEWODZTWO, WOJEWODZTWO FROM REJ_WOJEWODZTW ORDER BY WOJEWODZTWO"));

    DBEdit1 = new DbEdit(t_pow, "POWIAT", this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    // DoPokazu makes the box display-only, so UZYTY shows here but cannot be changed.
    DBCheckBox1 = new DbCheckBox(QStringLiteral("Użyte"), t_pow, "UZYTY", DbCheckBox::Rodzaj::DoPokazu, this);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    DBLookupComboBox1 = new DbLookupCombo(t_pow, "ID_WOJEWODZTWO", q_woj, "ID_WOJEWODZTWO", "WOJEWODZTWO", this);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));

    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Powiat"), DBEdit1);
    f->addRow(QString(), DBCheckBox1);
    f->addRow(QStringLiteral("Województwo"), DBLookupComboBox1);
    ustawUklad(f, true);
}

Tform_pow_edit::~Tform_pow_edit() { }

void Tform_pow_edit::otworzSlowniki()
{
    // The voivodeship list is read in the same transaction as the edited row. Reopening it picks
    // up rows added since the last edit, and the combo then reloads its items from it.
    q_woj->setSession(transakcja());
    q_woj->close();
    q_woj->open();
    DBLookupComboBox1->wczytajListe();
}

void Tform_pow_edit::zamknijSlowniki() { q_woj->close(); }
