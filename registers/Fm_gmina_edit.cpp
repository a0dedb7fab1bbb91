/*
 * Edit window for one commune row. The base's REJ_GMIN table is bound to a name edit, a
 * display-only usage checkbox and a district lookup. A separate district query feeds that lookup
 * and shows the voivodeship of its current row. The query is opened in the edit transaction by
 * otworzSlowniki and closed by zamknijSlowniki, so the lookup list has rows only between those two
 * calls.
 */
#include "Fm_gmina_edit.h"
#include <QFormLayout>
#include <algorithm>

using namespace orven;
using namespace orven::okna;

Tform_gmina_edit::Tform_gmina_edit(orven::wspolne::Kontekst& k, QWidget* owner) : EditWindow(k, owner)
{
    setObjectName(QStringLiteral("form_gmina_edit"));
    setWindowTitle(QStringLiteral("Gmina"));
    setWindowFlag(Qt::Tool, true);
    // The arguments are the table, its key, its id generator and its usage flag. t_gmina only
    // aliases m_tabela, which this call creates, so every use of t_gmina must come after it.
    ustawTabele(QStringLiteral("t_gmina"), {"REJ_GMIN", "ID_GMINA", "SP_GEN_REJ_GMIN_ID", "UZYTA"});
    t_gmina = m_tabela;
    t_gmina->setDisplayLabel("GMINA", QStringLiteral("Gmina"));
    t_gmina->setDisplayLabel("ID_POWIAT", QStringLiteral("Powiat"));
    t_gmina->setRequired("GMINA", true);

    q_pow = new Dataset(this);
    q_pow->setObjectName(QStringLiteral("q_pow"));
    q_pow->setSql(
        QStringLiteral("SELECT p.ID_POWIAT, p.POWIAT, w.WOJEWODZTWO FROM REJ_POWIATOW p "
                       "LEFT JOIN REJ_WOJEWODZTW w ON w.ID_WOJEWODZTWO = p.ID_WOJEWODZTWO ORDER BY p.POWIAT"));

    DBEdit1 = new DbEdit(t_gmina, "GMINA", this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBCheckBox1 = new DbCheckBox(QStringLiteral("Użyta"), t_gmina, "UZYTA", DbCheckBox::Rodzaj::DoPokazu, this);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    DBLookupComboBox2 = new DbLookupCombo(t_gmina, "ID_POWIAT", q_pow, "ID_POWIAT", "POWIAT", this);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    // This edit reads from q_pow, not from the commune row. It therefore shows the voivodeship of
    // whichever district q_pow is positioned on.
    DBEdit2 = new DbEdit(q_pow, "WOJEWODZTWO", this);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->setReadOnly(true);
    // The longest voivodeships' names show whole.
    DBEdit2->setMinimumWidth(std::max(DBEdit2->fontMetrics().horizontalAdvance(QStringLiteral("warmińsko-mazurskie")),
                                      DBEdit2->fontMetrics().horizontalAdvance(QStringLiteral("kujawsko-pomorskie")))
                             + 16);
    // Repaints the voivodeship each time q_pow moves to another row, so the field follows the
    // district query's current row.
    connect(q_pow, &Dataset::afterScroll, DBEdit2, [this] { DBEdit2->pokaz(); });

    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Gmina"), DBEdit1);
    f->addRow(QString(), DBCheckBox1);
    f->addRow(QStringLiteral("Powiat"), DBLookupComboBox2);
    f->addRow(QStringLiteral("Województwo"), DBEdit2);
    ustawUklad(f, true);
}

Tform_gmina_edit::~Tform_gmina_edit() = default;

void Tform_gmina_edit::otworzSlowniki()
{
    // The query is attached to the edit transaction before reopening, so the list reads through
    // the same session as the row being edited. Closing and then opening rereads the rows instead
    // of keeping an earlier result. The combo's list is loaded only after the rows are fresh.
    q_pow->setSession(transakcja());
    q_pow->close();
    q_pow->open();
    DBLookupComboBox2->wczytajListe();
}

void Tform_gmina_edit::zamknijSlowniki() { q_pow->close(); }
