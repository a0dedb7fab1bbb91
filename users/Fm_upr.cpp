/*
 * A modal dialog that edits one user's permissions as a checkbox tree built from the permission
 * schema. Each tree item carries its permission id, short code and a 0/1 state in item data roles,
 * with the icon kept in step. The caller must set IdUzytkownikaEdytowanego before
 * WczytajSchematUpr, because the load reads that user's grants. Toggling, bulk grant/revoke and
 * the space key change states and set Zmieniono. Saving writes every node's state and accepts.
 * Every close path goes through moznaZamknac, which asks about unsaved changes.
 */
#include "users/Fm_upr.h"
#include "users/rules/Uprawnienia.h"
#include "platform/data/ReadTransaction.h"
#include "platform/ui/Messages.h"
#include "window/CzesciWyboru.h"
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

using namespace orven;
using namespace orven::okna;
using namespace orven::wspolne;

namespace {

// The roles start at Qt::UserRole so the id, short code and state never collide with the display
// and icon roles Qt itself uses.
enum Rola { RolaId = Qt::UserRole, RolaDef, RolaStan };

// Paints a 16x16 box with a green tick for state 1 and a red cross for any other value, 0
// included.
QIcon ikonaStanu(int stan)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(Qt::darkGray, 1));
    g.setBrush(Qt::white);
    g.drawRect(1, 1, 13, 13);
    if (stan == 1) {
        g.setPen(QPen(QColor(0, 140, 0), 2.5));
        g.drawLine(4, 8, 7, 11);
        g.drawLine(7, 11, 12, 4);
    } else {
        g.setPen(QPen(QColor(190, 0, 0), 2));
        g.drawLine(4, 4, 11, 11);
        g.drawLine(11, 4, 4, 11);
    }
    return QIcon(p);
}

} // namespace

Tform_upr::Tform_upr(Kontekst& k, QWidget* owner) : QDialog(owner), m_kontekst(k)
{
    setObjectName("form_upr");
    setWindowTitle(QStringLiteral("Uprawnienia"));
    e_uzytkownik = new QLineEdit(this);
    e_uzytkownik->setObjectName("e_uzytkownik");
    e_uzytkownik->setReadOnly(true);
    TV = new QTreeWidget(this);
    TV->setObjectName("TV");
    TV->setHeaderHidden(true);
    TV->setColumnCount(1);
    // Routes the tree's key presses through eventFilter so space toggles the current node.
    TV->installEventFilter(this);

    // Auto-default is off so a focused button never becomes the dialog's default and gets pressed
    // by Enter.
    auto przycisk = [this](const QString& napis, const char* nazwa) {
        auto* b = new QPushButton(napis, this);
        b->setObjectName(nazwa);
        b->setAutoDefault(false);
        return b;
    };
    bt_przelacz = przycisk(QStringLiteral("Włącz / Wyłącz uprawnienie"), "bt_przelacz");
    bt_nadaj = przycisk(QStringLiteral("Nadaj wszystkie uprawnienia"), "bt_nadaj");
    bt_zabierz = przycisk(QStringLiteral("Zabierz wszystkie uprawnienia"), "bt_zabierz");
    bt_rozwin = przycisk(QStringLiteral("Rozwiń wszystko"), "bt_rozwin");
    bt_zwin = przycisk(QStringLiteral("Zwiń wszystko"), "bt_zwin");
    bt_zapisz = przycisk(QStringLiteral("Zapisz uprawnienia"), "bt_zapisz");
    connect(bt_przelacz, &QPushButton::clicked, this, &Tform_upr::PrzelaczExecute);
    connect(bt_nadaj, &QPushButton::clicked, this, &Tform_upr::NadajWszystkieExecute);
    connect(bt_zabierz, &QPushButton::clicked, this, &Tform_upr::ZabierzWszystkieExecute);
    connect(bt_rozwin, &QPushButton::clicked, this, &Tform_upr::RozwinWszystkoExecute);
    connect(bt_zwin, &QPushButton::clicked, this, &Tform_upr::ZwinWszystkoExecute);
    connect(bt_zapisz, &QPushButton::clicked, this, chroniony([this] { ZapiszUprawnieniaExecute(); }));

    auto* prawa = new QVBoxLayout;
    for (QPushButton* b : {bt_przelacz, bt_nadaj, bt_zabierz, bt_rozwin, bt_zwin})
        prawa->addWidget(b);
    auto* uwaga
        = new QLabel(QStringLiteral("*) Naciśnięcie spacji na wybranej opcji powoduje zmianę uprawnienia"), this);
    uwaga->setWordWrap(true);
    prawa->addWidget(uwaga);
    prawa->addStretch();
    prawa->addWidget(bt_zapisz);
    auto* srodek = new QHBoxLayout;
    srodek->addWidget(TV, 1);
    srodek->addLayout(prawa);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(e_uzytkownik);
    lay->addLayout(srodek, 1);
    resize(560, 480);
}

// A null item reads as id 0, an empty code and state 0, so a missing current item counts as not
// granted.
int Tform_upr::IdUprawnienia(const QTreeWidgetItem* it) { return it ? it->data(0, RolaId).toInt() : 0; }
QString Tform_upr::DefProsta(const QTreeWidgetItem* it) { return it ? it->data(0, RolaDef).toString() : QString(); }
int Tform_upr::Stan(const QTreeWidgetItem* it) { return it ? it->data(0, RolaStan).toInt() : 0; }

// State and icon are always set together, so Stan always agrees with what the icon shows.
void Tform_upr::ustawStan(QTreeWidgetItem* it, int stan)
{
    it->setData(0, RolaStan, stan);
    it->setIcon(0, ikonaStanu(stan));
}

// Rebuilds the tree from scratch and clears Zmieniono, so a reload discards unsaved toggles.
// Schema rows for program 0 are ordered first, then shaped into a tree. The elementy index matches
// the drzewo index, so a node's rodzic is the index of an item already created.
void Tform_upr::WczytajSchematUpr()
{
    Zmieniono = false;
    TV->clear();
    ReadTransaction odczyt(m_kontekst.polaczenie());
    Transaction& tr = odczyt.transaction();
    const QVector<uzytkownicy::WezelSchematu> wiersze
        = uzytkownicy::uporzadkujSchemat(uzytkownicy::wczytajSchemat(tr), 0);
    const QVector<uzytkownicy::WezelDrzewa> drzewo = uzytkownicy::zbudujDrzewo(wiersze);
    QVector<QTreeWidgetItem*> elementy;
    for (const uzytkownicy::WezelDrzewa& w : drzewo) {
        const uzytkownicy::WezelSchematu& s = wiersze[w.wiersz];
        // A negative rodzic makes a top-level item; otherwise the parent item is created earlier
        // at that index in elementy.
        auto* it = w.rodzic < 0 ? new QTreeWidgetItem(TV) : new QTreeWidgetItem(elementy[w.rodzic]);
        it->setText(0, s.nazwa);
        it->setData(0, RolaId, s.id);
        it->setData(0, RolaDef, s.defProsta);
        ustawStan(it, 0);
        elementy << it;
    }
    // The expand flags chosen by zbudujDrzewo are applied in a second pass, once every item
    // exists.
    for (int i = 0; i < drzewo.size(); ++i)
        elementy[i]->setExpanded(drzewo[i].rozwiniety);
    if (!elementy.isEmpty())
        TV->setCurrentItem(elementy.first());

    // Only a stored value of exactly 1 counts as granted. For example, with upr {5→1, 7→0}, node 5
    // is granted, while node 7 and any node with no row are not.
    const QHash<int, int> upr = uzytkownicy::wczytajUprawnienia(tr, IdUzytkownikaEdytowanego);
    for (QTreeWidgetItemIterator i(TV); *i; ++i)
        ustawStan(*i, upr.value(IdUprawnienia(*i), 0) == 1 ? 1 : 0);
}

// Flips the current node: 1 becomes 0 and any other value becomes 1. With no current item nothing
// changes and Zmieniono stays as it was.
void Tform_upr::PrzelaczExecute()
{
    QTreeWidgetItem* it = TV->currentItem();
    if (!it)
        return;
    ustawStan(it, Stan(it) == 1 ? 0 : 1);
    Zmieniono = true;
    TV->viewport()->update();
}

void Tform_upr::NadajWszystkieExecute()
{
    // Zmieniono is set only when some node actually changes, so granting all on a fully granted
    // tree leaves nothing to confirm on close.
    for (QTreeWidgetItemIterator i(TV); *i; ++i)
        if (Stan(*i) != 1) {
            ustawStan(*i, 1);
            Zmieniono = true;
        }
    TV->setFocus();
}

void Tform_upr::ZabierzWszystkieExecute()
{
    // Same rule as granting all: only a real change marks the dialog as modified.
    for (QTreeWidgetItemIterator i(TV); *i; ++i)
        if (Stan(*i) != 0) {
            ustawStan(*i, 0);
            Zmieniono = true;
        }
    TV->setFocus();
}

void Tform_upr::RozwinWszystkoExecute()
{
    TV->expandAll();
    TV->setFocus();
}

void Tform_upr::ZwinWszystkoExecute()
{
    TV->collapseAll();
    // After collapsing, the first root becomes current so the selection is not left inside a
    // hidden branch.
    if (TV->topLevelItemCount() > 0)
        TV->setCurrentItem(TV->topLevelItem(0));
    TV->setFocus();
}

bool Tform_upr::ZapiszUprawnieniaExecute()
{
    QVector<QPair<int, bool>> stany;
    // The iterator visits every node, collapsed ones too, so every node's state is written as an
    // id/granted pair. An empty tree writes nothing.
    for (QTreeWidgetItemIterator i(TV); *i; ++i)
        stany << qMakePair(IdUprawnienia(*i), Stan(*i) == 1);
    if (!stany.isEmpty())
        uzytkownicy::zapiszUprawnienia(m_kontekst.polaczenie(), IdUzytkownikaEdytowanego, stany);
    Zmieniono = false;
    // m_zamykanie makes any later moznaZamknac call allow closing without asking.
    m_zamykanie = true;
    accept();
    return true;
}

bool Tform_upr::moznaZamknac()
{
    // Returns true without asking when a close is already under way or nothing changed. Yes saves
    // through chronione and returns its result, No discards, and Cancel keeps the dialog open.
    if (m_zamykanie || !Zmieniono)
        return true;
    const int odp = ui::MessageDlg(QStringLiteral("Uprawnienia nie zostały zapisane.\nCzy zapiszać uprawnienia?"),
                                   ui::DlgType::Confirmation, {ui::Yes, ui::No, ui::Cancel});
    if (odp == ui::Yes)
        return chronione([this] { ZapiszUprawnieniaExecute(); });
    return odp == ui::No;
}

void Tform_upr::reject()
{
    // Escape and Cancel go through the same unsaved-changes check as the window's close button.
    if (moznaZamknac()) {
        m_zamykanie = true;
        QDialog::reject();
    }
}

void Tform_upr::closeEvent(QCloseEvent* e)
{
    if (moznaZamknac()) {
        m_zamykanie = true;
        QDialog::closeEvent(e);
    } else {
        // Ignoring the event keeps the window open after Cancel in the confirmation.
        e->ignore();
    }
}

bool Tform_upr::eventFilter(QObject* o, QEvent* e)
{
    // Returning true consumes the space key, so the tree does not also handle it itself.
    if (o == TV && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space) {
        PrzelaczExecute();
        return true;
    }
    return QDialog::eventFilter(o, e);
}
