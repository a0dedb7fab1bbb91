/*
 * Edit window for one postal-code row of REJ_MIEJSCOWOSCI. A commune lookup and two disabled
 * lookups are all bound to the same ID_GMINA field. They show the commune, its district and its
 * voivodeship from q_gmina. When ID_GMINA changes, the district and voivodeship ids are copied
 * from q_gmina into the row, and these are the stored copies the list window joins on. q_gmina is
 * opened in the edit transaction by otworzSlowniki and closed by zamknijSlowniki.
 */
#include "Fm_kodypoczt_edit.h"
#include <QFormLayout>

using namespace orven;
using namespace orven::okna;

Tform_kody_edit::Tform_kody_edit(orven::wspolne::Kontekst& k, QWidget* owner) : EditWindow(k, owner)
{
    setObjectName(QStringLiteral("form_kody_edit"));
    setWindowTitle(QStringLiteral("Kody pocztowe"));
    setWindowFlag(Qt::Tool, true);
    ustawTabele(QStringLiteral("t_kody"), {"REJ_MIEJSCOWOSCI", "ID_KODY", "SP_GEN_REJ_MIEJSCOWOSCI_ID", "UZYTY"});
    t_kody = m_tabela;
    t_kody->setDisplayLabel("KOD_POCZTOWY", QStringLiteral("Kod pocztowy"));
    t_kody->setDisplayLabel("POCZTA", QStringLiteral("Poczta"));
    t_kody->setDisplayLabel("ULICA", QStringLiteral("Ulica"));
    t_kody->setDisplayLabel("MIEJSCOWOSC", QStringLiteral("Miejscowość"));
    t_kody->setDisplayLabel("ID_GMINA", QStringLiteral("Gmina/Dzielnica"));
    // The locality names the row.
    t_kody->setRequired("MIEJSCOWOSC", true);

    // The query carries each commune's district and voivodeship ids next to its name.
    // t_kodyID_GMINAChange copies those ids, and the two display lookups show the matching names.
    q_gmina = new Dataset(this);
    q_gmina->setObjectName(QStringLiteral("q_gmina"));
    q_gmina->setSql(QStringLiteral(
        "SELECT g.ID_GMINA, g.GMINA, p.ID_POWIAT, p.POWIAT, w.ID_WOJEWODZTWO, w.WOJEWODZTWO FROM REJ_GMIN g "
        "LEFT JOIN REJ_POWIATOW p ON p.ID_POWIAT = g.ID_POWIAT "
        "LEFT JOIN REJ_WOJEWODZTW w ON w.ID_WOJEWODZTWO = p.ID_WOJEWODZTWO ORDER BY g.GMINA"));

    DBEdit1 = new DbEdit(t_kody, "KOD_POCZTOWY", this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit2 = new DbEdit(t_kody, "POCZTA", this);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit3 = new DbEdit(t_kody, "ULICA", this);
    DBEdit3->setObjectName(QStringLiteral("DBEdit3"));
    DBEdit4 = new DbEdit(t_kody, "MIEJSCOWOSC", this);
    DBEdit4->setObjectName(QStringLiteral("DBEdit4"));
    DBCheckBox1 = new DbCheckBox(QStringLiteral("Użyta"), t_kody, "UZYTY", DbCheckBox::Rodzaj::DoPokazu, this);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    DBLookupComboBox1 = new DbLookupCombo(t_kody, "ID_GMINA", q_gmina, "ID_GMINA", "GMINA", this);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    // Bound to ID_GMINA and keyed by ID_GMINA, but displaying POWIAT. It is disabled, so it only
    // follows the commune choice and shows that commune's district as q_gmina reads it now.
    DBLookupComboBox2 = new DbLookupCombo(t_kody, "ID_GMINA", q_gmina, "ID_GMINA", "POWIAT", this);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    DBLookupComboBox2->setEnabled(false);
    // Same binding as the district lookup, showing WOJEWODZTWO instead. It is disabled for the
    // same reason.
    DBLookupComboBox3 = new DbLookupCombo(t_kody, "ID_GMINA", q_gmina, "ID_GMINA", "WOJEWODZTWO", this);
    DBLookupComboBox3->setObjectName(QStringLiteral("DBLookupComboBox3"));
    DBLookupComboBox3->setEnabled(false);

    // fieldChanged passes the field name. It is compared case-insensitively, and only ID_GMINA
    // triggers the copy, so edits to the other fields leave the stored district and voivodeship
    // alone.
    connect(t_kody, &Dataset::fieldChanged, this, [this](const QString& pole) {
        if (pole.compare(QLatin1String("ID_GMINA"), Qt::CaseInsensitive) == 0)
            t_kodyID_GMINAChange();
    });

    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Kod pocztowy"), DBEdit1);
    f->addRow(QStringLiteral("Poczta"), DBEdit2);
    f->addRow(QStringLiteral("Ulica"), DBEdit3);
    f->addRow(QStringLiteral("Miejscowość"), DBEdit4);
    f->addRow(QString(), DBCheckBox1);
    f->addRow(QStringLiteral("Gmina/Dzielnica"), DBLookupComboBox1);
    f->addRow(QStringLiteral("Powiat"), DBLookupComboBox2);
    f->addRow(QStringLiteral("Województwo"), DBLookupComboBox3);
    ustawUklad(f, false);
}

Tform_kody_edit::~Tform_kody_edit() { }

// The ids come from q_gmina's current row, not from a search by the new ID_GMINA. They are right
// only when that row is the commune just chosen.
void Tform_kody_edit::t_kodyID_GMINAChange()
{
    // A commune without a district gives 0 in both copies.
    t_kody->setValue("ID_POWIAT", Value(q_gmina->value("ID_POWIAT").toInt()));
    t_kody->setValue("ID_WOJEWODZTWO", Value(q_gmina->value("ID_WOJEWODZTWO").toInt()));
}

void Tform_kody_edit::otworzSlowniki()
{
    // The query is attached to the edit transaction, then closed and reopened so its rows are
    // reread in that session.
    q_gmina->setSession(transakcja());
    q_gmina->close();
    q_gmina->open();
    // All three lookups share q_gmina, so each reloads its list from the freshly opened rows.
    DBLookupComboBox1->wczytajListe();
    DBLookupComboBox2->wczytajListe();
    DBLookupComboBox3->wczytajListe();
}

void Tform_kody_edit::zamknijSlowniki() { q_gmina->close(); }
