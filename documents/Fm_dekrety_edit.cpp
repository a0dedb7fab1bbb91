/*
 * Edits one posting template row of DEKRETY together with the list of its positions from
 * DEKRETY_POZ. The EditWindow base drives the row through the table dataset t_dekrety. This class
 * supplies the defaults of a new row, the clearing of other default templates on save, and the
 * positions list q_poz. Each time otworzSlowniki runs, q_poz is rebound to the driver's
 * transaction and read again. Each position opens in Tform_dekrety_poz_edit on that same
 * transaction, so positions and template are committed or undone together.
 */
#include "Fm_dekrety_edit.h"
#include "window/CzesciWyboru.h"
#include "Fm_dekrety_poz_edit.h"
#include "documents/rules/Dekrety.h"
#include "platform/ui/Messages.h"
#include <QFormLayout>
#include <QToolBar>
#include <QVBoxLayout>
#include <optional>

using namespace orven;
using namespace orven::okna;
using namespace orven::wspolne;

Tform_dekrety_edit::Tform_dekrety_edit(Kontekst& k, QWidget* owner, int idDokGrupy)
    : EditWindow(k, owner), m_grupa(idDokGrupy)
{
    setObjectName(QStringLiteral("form_dekrety_edit"));
    setWindowTitle(QStringLiteral("Dekret"));
    // The row lives in DEKRETY, keyed by ID_DEKRET, with new keys from the SP_GEN_DEKRETY_ID
    // generator.
    ustawTabele(QStringLiteral("t_dekrety"), {"DEKRETY", "ID_DEKRET", "SP_GEN_DEKRETY_ID", ""});
    t_dekrety = m_tabela;
    // Its positions are written in its own transaction, under the template's lock: the
    // driver's "Rezygnuj" or a close without "Zapisz" undoes them with the row.
    budujPola();
    // The fields and the positions grid must exist before the form layout adds them.
    QToolBar* pasek = budujPozycje();
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Grupa dokumentów"), e_grupa);
    f->addRow(QStringLiteral("Typ dokumentu"), e_typ);
    f->addRow(QStringLiteral("Kod"), e_kod);
    f->addRow(QStringLiteral("Nazwa dekretu"), e_nazwa);
    f->addRow(QString(), cbx_domyslny);
    f->addRow(pasek);
    f->addRow(DBGrid1);
    ustawUklad(f, true);
    resize(640, 420);
}

void Tform_dekrety_edit::budujPola()
{
    e_nazwa = new DbEdit(t_dekrety, QStringLiteral("NAZWA"), this);
    e_nazwa->setObjectName(QStringLiteral("e_nazwa"));
    // The kind's default template: the generation dialogs list it first and preselect it.
    cbx_domyslny = new DbCheckBox(QStringLiteral("Domyślny"), t_dekrety, QStringLiteral("DOMYSLNY"),
                                  DbCheckBox::Rodzaj::Edytowalny, this);
    cbx_domyslny->setObjectName(QStringLiteral("cbx_domyslny"));
    auto tylkoOdczyt = [this](const char* nazwa) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nazwa));
        e->setReadOnly(true);
        return e;
    };
    e_grupa = tylkoOdczyt("e_grupa");
    e_typ = tylkoOdczyt("e_typ");
    e_kod = tylkoOdczyt("e_kod");
}

// The positions' list and its tool bar.
QToolBar* Tform_dekrety_edit::budujPozycje()
{
    q_poz = new Dataset(this);
    q_poz->setObjectName(QStringLiteral("q_poz"));
    q_poz->setSession(transakcja());
    // CZY_KONTO_WN is compared as a number and CZY_KONTO_MA as the text '1'. When an account is
    // switched off, its cell shows empty instead of its pattern.
    q_poz->setSql(QStringLiteral("SELECT DP.ID_DEKRET, DP.ID_DEKRET_POZ, DP.OPIS, DP.KWOTA_STR, "
                                 "CASE WHEN DP.CZY_KONTO_WN = 1 THEN DP.KONTO_WN ELSE '' END AS KONTO_WN, "
                                 "CASE WHEN DP.CZY_KONTO_MA = '1' THEN DP.KONTO_MA ELSE '' END AS KONTO_MA "
                                 "FROM DEKRETY_POZ DP WHERE DP.ID_DEKRET = :ID_DEKRET ORDER BY DP.ID_DEKRET_POZ"));
    DBGrid1 = new ui::DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataset(q_poz);
    // Positions are changed only through their own dialog, never in the grid.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setColumns({{"OPIS", QStringLiteral("Opis"), 200, false},
                         {"KWOTA_STR", QStringLiteral("Rodzaj kwoty"), 110, false},
                         {"KONTO_WN", QStringLiteral("Konto WN"), 110, false},
                         {"KONTO_MA", QStringLiteral("Konto MA"), 110, false}});
    auto* pasek = new QToolBar(this);
    AC_PozPokaz = akcjaPozycji(pasek, "AC_PozPokaz", QStringLiteral("Pokaż"), Qt::Key_F2, TrybEdycji::Pokaz);
    AC_PozDodaj = akcjaPozycji(pasek, "AC_PozDodaj", QStringLiteral("Dodaj"), Qt::Key_F3, TrybEdycji::Dodaj);
    AC_PozPopraw = akcjaPozycji(pasek, "AC_PozPopraw", QStringLiteral("Popraw"), Qt::Key_F5, TrybEdycji::Popraw);
    AC_PozUsun = akcjaPozycji(pasek, "AC_PozUsun", QStringLiteral("Usuń"), Qt::Key_F8, std::nullopt);
    return pasek;
}

QAction* Tform_dekrety_edit::akcjaPozycji(QToolBar* pasek, const char* nazwa, const QString& tekst,
                                          const QKeySequence& klawisz, std::optional<TrybEdycji> tryb)
{
    auto* a = new QAction(tekst, this);
    a->setObjectName(QLatin1String(nazwa));
    a->setShortcut(klawisz);
    // Each shortcut fires only while focus is inside this window.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // When no mode is given, no triggered handler is connected here, and the action is only placed
    // on the bar and in the window.
    if (tryb)
        connect(a, &QAction::triggered, this, [this, t = *tryb] {
            try {
                pozycja(t);
            } catch (const DbError& e) {
                okna::pokazBladBazy(e, e.text());
            }
        });
    pasek->addAction(a);
    // The action is added to the window as well, so its key works with focus on the grid and not
    // only on the bar.
    addAction(a);
    return a;
}

Tform_dekrety_edit::~Tform_dekrety_edit() { q_poz->close(); }

void Tform_dekrety_edit::nowyRekord()
{
    // m_typ must have been set by ustawTyp before Otworz. A new template starts neither default
    // nor blocked.
    t_dekrety->setValue(QStringLiteral("ID_DOK_TYP"), m_typ);
    t_dekrety->setValue(QStringLiteral("DOMYSLNY"), 0);
    t_dekrety->setValue(QStringLiteral("BLOKADA"), 0);
    // The positions list is read again for the new row, so no positions of an earlier template
    // stay on screen.
    otworzSlowniki();
}

void Tform_dekrety_edit::zapiszWiersz(UnitOfWork& u)
{
    // The others first: a refusal there leaves this row under edit, nothing written.
    if (t_dekrety->value(QStringLiteral("DOMYSLNY")).toInt() != 0)
        dokumenty::ZdejmijInneDomyslne(u, t_dekrety->value(QStringLiteral("ID_DEKRET")).toInt(),
                                       t_dekrety->value(QStringLiteral("ID_DOK_TYP")).toInt());
    EditWindow::zapiszWiersz(u);
}

void Tform_dekrety_edit::otworzSlowniki()
{
    // The session is rebound on every call so the list reads on the driver's current transaction
    // and sees positions written there but not yet committed.
    q_poz->setSession(transakcja());
    q_poz->close();
    // When the table is closed, the list is read with key 0.
    q_poz->params().set(QStringLiteral("ID_DEKRET"),
                        t_dekrety->isActive() ? t_dekrety->value(QStringLiteral("ID_DEKRET")) : Value(0));
    q_poz->open();
}

void Tform_dekrety_edit::zamknijSlowniki() { q_poz->close(); }

void Tform_dekrety_edit::pozycja(TrybEdycji tryb)
{
    // An empty list counts as id 0. For Dodaj the id stays 0 and the dialog makes its own key.
    const int id = q_poz->isEmpty() ? 0 : q_poz->value(QStringLiteral("ID_DEKRET_POZ")).toInt();
    if (tryb != TrybEdycji::Dodaj && id == 0)
        return;
    std::unique_ptr<Tform_dekrety_poz_edit> p(new Tform_dekrety_poz_edit(kontekst(), this, m_grupa));
    // The dialog borrows this window's transaction, so its Zapisz only posts into it.
    p->ustawTransakcje(transakcja());
    p->ustawDekret(t_dekrety->value(QStringLiteral("ID_DEKRET")).toInt());
    p->Otworz(tryb, Value(id));
    // The dialog is destroyed before the reread; its destructor cancels any unposted edit and
    // closes t_poz.
    p.reset();
    otworzSlowniki();
    // After an add the id is 0, so the cursor stays wherever the reread put it.
    if (id)
        q_poz->locate(QStringLiteral("ID_DEKRET_POZ"), Value(id));
}
