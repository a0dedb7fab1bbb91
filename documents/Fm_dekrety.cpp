/*
 * Browses posting templates in three linked grids side by side: document groups, the document
 * kinds of the selected group, and the templates of the selected kind. All three datasets share
 * tr_dekrety, which the constructor starts. Scrolling the groups reopens the kinds with the
 * group's key, and scrolling the kinds reopens the templates, so a move in the first grid carries
 * through to the third. The edit window receives the selected group's and kind's names, code and
 * key before Otworz: it shows them read only and stamps the kind on a new template.
 */
#include "Fm_dekrety.h"
#include "window/CzesciWyboru.h"
#include "Fm_dekrety_edit.h"
#include "window/KontekstOkien.h"
#include "window/UslugiOkien.h"
#include "platform/ui/Messages.h"
#include <QSplitter>
#include <QVBoxLayout>

using namespace orven;
using namespace orven::okna;
using namespace orven::wspolne;

namespace {

// Gives the named field of the current row, or 0 when the dataset is closed or empty. A dependent
// list is then opened with key 0 rather than a null parameter.
Value wartoscPola(const Dataset* d, const char* nazwa)
{
    return d->isActive() && !d->isEmpty() ? d->value(QLatin1String(nazwa)) : Value(0);
}

} // namespace

Tform_dekrety::Tform_dekrety(Kontekst& k, QWidget* owner) : ListWindow(k, owner)
{
    setObjectName(QStringLiteral("form_dekrety"));
    setWindowTitle(QStringLiteral("Definicje dekretów"));
    tr_dekrety = std::make_unique<Transaction>(k.polaczenie());
    tr_dekrety->start();

    // Each auxiliary dataset is owned by the window and bound to tr_dekrety before its SQL is set.
    auto zbior = [this](const char* nazwa, const QString& sql) {
        auto* d = new Dataset(this);
        d->setObjectName(QLatin1String(nazwa));
        d->setSession(tr_dekrety.get());
        d->setSql(sql);
        return d;
    };
    q_grupy = zbior("q_grupy", QStringLiteral("SELECT * FROM DOK_GRUPY ORDER BY ID_DOK_GRUPY"));
    q_typy = zbior("q_typy",
                   QStringLiteral("SELECT ID_DOK_TYP, KOD, NAZWA FROM DOK_TYPY WHERE ID_DOK_GRUPY = :ID_DOK_GRUPY "
                                  "ORDER BY ID_DOK_TYP"));
    // The base list's own dataset serves as the templates list, so the inherited actions and key
    // field work on templates.
    q_dekrety = m_lista;
    q_dekrety->setObjectName(QStringLiteral("q_dekrety"));
    q_dekrety->setSession(tr_dekrety.get());
    q_dekrety->setSql(
        QStringLiteral("SELECT ID_DEKRET, NAZWA, ID_DOK_TYP, DOMYSLNY FROM DEKRETY WHERE ID_DOK_TYP = :ID_DOK_TYP "
                       "ORDER BY NAZWA"));
    ustawPoleKlucza(QStringLiteral("ID_DEKRET"));

    // The base grid is lifted out of the layout and becomes the third pane of a horizontal
    // splitter, which goes back in at index 1 of the vertical layout.
    auto* lay = static_cast<QVBoxLayout*>(layout());
    lay->removeWidget(DBGrid1);
    auto* poziom = new QSplitter(Qt::Horizontal, this);
    DBGrid_grupy = new ui::DbGrid(poziom);
    DBGrid_grupy->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid_grupy->setDataset(q_grupy);
    DBGrid_grupy->setColumns({{"NAZWA", QStringLiteral("Nazwa grupy"), 200, false}});
    DBGrid_typy = new ui::DbGrid(poziom);
    DBGrid_typy->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid_typy->setDataset(q_typy);
    DBGrid_typy->setColumns(
        {{"KOD", QStringLiteral("Kod dok."), 70, false}, {"NAZWA", QStringLiteral("Nazwa dokumentu"), 200, false}});
    okna::KolorujTypDokumentu(DBGrid_typy);
    DBGrid1->setObjectName(QStringLiteral("DBGrid3"));
    DBGrid1->setParent(poziom);
    for (QWidget* w :
         {static_cast<QWidget*>(DBGrid_grupy), static_cast<QWidget*>(DBGrid_typy), static_cast<QWidget*>(DBGrid1)})
        poziom->addWidget(w);
    lay->insertWidget(1, poziom, 1);
    ustawKolumnySiatki({{"NAZWA", QStringLiteral("Nazwa dekretu"), 250, false}});

    // "Sortuj" and "Odśwież" do nothing here; templates are not deleted from this list.
    zastapAkcje(AC_Sortuj, [] {});
    zastapAkcje(AC_Odswiez, [] {});
    AC_Usun->setVisible(false);
    m_zachowanie.aktywacja = PrzyAktywacji::Nic;
    m_zachowanie.dezaktywacja = PrzyDezaktywacji::Nic;

    // Each scroll handler closes the dependent list, sets the parameter and reopens it, because a
    // parameter only takes effect on a fresh open.
    connect(q_grupy, &Dataset::afterScroll, this, [this] {
        chronione([this] {
            q_typy->close();
            q_typy->params().set(QStringLiteral("ID_DOK_GRUPY"), wartoscPola(q_grupy, "ID_DOK_GRUPY"));
            q_typy->open();
        });
    });
    connect(q_typy, &Dataset::afterScroll, this, [this] {
        chronione([this] {
            q_dekrety->close();
            q_dekrety->params().set(QStringLiteral("ID_DOK_TYP"), wartoscPola(q_typy, "ID_DOK_TYP"));
            q_dekrety->open();
        });
    });
    // Both parameters get 0 before anything opens, so a scroll fired while q_grupy opens reads
    // with a defined key. The explicit reopen that follows sets up the chain from the first group
    // whether or not such a scroll fired.
    q_dekrety->params().set(QStringLiteral("ID_DOK_TYP"), 0);
    q_typy->params().set(QStringLiteral("ID_DOK_GRUPY"), 0);
    q_grupy->open();
    q_typy->close();
    q_typy->params().set(QStringLiteral("ID_DOK_GRUPY"), wartoscPola(q_grupy, "ID_DOK_GRUPY"));
    q_typy->open();
    q_dekrety->close();
    q_dekrety->params().set(QStringLiteral("ID_DOK_TYP"), wartoscPola(q_typy, "ID_DOK_TYP"));
    q_dekrety->open();
    // Saved grid layouts are applied last, once all three grids have their columns.
    okna::wczytajUkladSiatek(kontekst(), this);
}

Tform_dekrety::~Tform_dekrety()
{
    // The layout is saved while the grids still exist, and only then are the datasets closed,
    // dependent lists first.
    okna::zapiszUkladSiatek(kontekst(), this);
    for (Dataset* d : {q_dekrety, q_typy, q_grupy})
        d->close();
}

void Tform_dekrety::otworzEdycje(TrybEdycji mode, const Value& key)
{
    // Pokaz, Popraw and Usun need a real template key, so a null or 0 key, as from an empty list,
    // opens nothing.
    if (mode != TrybEdycji::Dodaj && (key.isNull() || key.toInt() == 0))
        return;
    // The dialog lives only for this call. The group key is passed on to the positions' variable
    // picker.
    std::unique_ptr<Tform_dekrety_edit> e(
        new Tform_dekrety_edit(kontekst(), this, wartoscPola(q_grupy, "ID_DOK_GRUPY").toInt()));
    e->e_grupa->setText(wartoscPola(q_grupy, "NAZWA").toString());
    e->e_typ->setText(wartoscPola(q_typy, "NAZWA").toString());
    e->e_kod->setText(wartoscPola(q_typy, "KOD").toString());
    e->ustawTyp(wartoscPola(q_typy, "ID_DOK_TYP").toInt());
    // Dodaj passes a null key; the new template's kind comes from ustawTyp above.
    e->Otworz(mode, mode == TrybEdycji::Dodaj ? Value() : key);
}
