/*
 * Edits a single position of a posting template: the description pattern, the debit and credit
 * account patterns with their switches, and the amount kind. The DialogEdycji base drives the
 * steps through the nested Strona, which reads the position by key into t_poz, creates a new one
 * with a generated key and defaults, and on save only posts. Before Otworz, ustawTransakcje must
 * lend the template window's transaction and ustawDekret must name the template; without a lent
 * transaction otworzWTrybie does nothing. The "..." buttons insert a bracketed variable code
 * chosen in Tform_zmienne_dok for the group given to the constructor.
 */
#include "Fm_dekrety_poz_edit.h"
#include "common/NowyKlucz.h"
#include "Fm_zmienne_dok.h"
#include "window/KontekstOkien.h"
#include "documents/rules/Dekrety.h"
#include "platform/ui/Messages.h"
#include "window/CzesciWyboru.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace orven;
using namespace orven::okna;
using namespace orven::wspolne;

// The driver's steps over the one position; its template's lock covers it.
class Tform_dekrety_poz_edit::Strona final : public StronaEdycji {
public:
    explicit Strona(Tform_dekrety_poz_edit& w) : m_w(w) { }

    // Pokaz and Popraw reopen t_poz with the position's key. Dodaj passes a null key, which is
    // bound as a typed null integer, so no row comes back.
    void przygotuj(UnitOfWork&, const Value& klucz) override
    {
        Dataset* t = m_w.t_poz;
        t->close();
        t->params().set(QStringLiteral("ID_DEKRET_POZ"),
                        klucz.isNull() ? Value::null(FieldType::Integer) : Value(klucz.toInt64()));
        t->open();
    }
    // The position counts as found exactly when the query returned a row.
    bool czytaj(UnitOfWork&, const Value&) override { return !m_w.t_poz->isEmpty(); }
    // No record lock is taken for the position itself.
    bool zBlokada() const override { return false; }
    void edytuj() override { m_w.t_poz->edit(); }
    void nowy(UnitOfWork& u) override
    {
        // The key comes from the generator inside the unit's transaction and is handed to the
        // driver at once as this dialog's key.
        const int id = nowyKlucz(u.transaction(), QStringLiteral("SP_GEN_DEKRETY_POZ_ID"));
        Dataset* t = m_w.t_poz;
        t->insert();
        t->setValue(QStringLiteral("ID_DEKRET_POZ"), id);
        m_w.ustawKlucz(Value(id));
        t->setValue(QStringLiteral("ID_DEKRET"), m_w.m_idDekret);
        // Both account switches start on. CZY_KONTO_WN takes the number 1 and CZY_KONTO_MA the
        // text "1", the same forms that pokaz and zFormularza use.
        t->setValue(QStringLiteral("CZY_KONTO_WN"), 1);
        t->setValue(QStringLiteral("CZY_KONTO_MA"), QStringLiteral("1"));
        // The amount kind starts as the document's amount.
        t->setValue(QStringLiteral("KWOTA_STR"), QString::fromLatin1(dokumenty::kKwotaDokumentu));
    }
    void pokaz() override { m_w.pokazModalnie(); }
    bool edytowany() const override { return m_w.t_poz->isEditing(); }
    bool zFormularza() override
    {
        // The form is copied into the row without any check, so saving is never refused at this
        // step.
        m_w.zFormularza();
        return true;
    }
    // Kept in the caller's transaction; it commits or undoes it with the template.
    void zapisz(UnitOfWork&) override { m_w.t_poz->post(); }
    // Cancels the row buffer; nothing has reached the database unless zapisz posted it.
    void odrzuc() override { m_w.t_poz->cancel(); }
    void komunikat(const QString& tekst) override { ui::ShowMessage(tekst); }

private:
    Tform_dekrety_poz_edit& m_w;
};

Tform_dekrety_poz_edit::Tform_dekrety_poz_edit(Kontekst& k, QWidget* owner, int idDokGrupy)
    : DialogEdycji(k, owner, QStringLiteral("DEKRETY_POZ"), QStringLiteral("ID_DEKRET_POZ")), m_grupa(idDokGrupy)
{
    ustawStrone(std::make_unique<Strona>(*this));
    setObjectName(QStringLiteral("form_dekrety_poz_edit"));
    setWindowTitle(QStringLiteral("Pozycja dekretu"));
    // Qt::Tool makes the dialog a tool window over its owner.
    setWindowFlag(Qt::Tool, true);
    t_poz = new Dataset(this);
    t_poz->setObjectName(QStringLiteral("t_poz"));
    // No session is set here; ustawTransakcje supplies it before any open.
    t_poz->setSql(QStringLiteral("SELECT * FROM DEKRETY_POZ WHERE ID_DEKRET_POZ = :ID_DEKRET_POZ"));
    // Posts write back to DEKRETY_POZ, keyed by ID_DEKRET_POZ.
    t_poz->setUpdateTable(QStringLiteral("DEKRETY_POZ"), {QStringLiteral("ID_DEKRET_POZ")});
    budujPola();
    budujUklad();
}

// The three patterns with their "..." variable pickers, the two account switches, the amount.
void Tform_dekrety_poz_edit::budujPola()
{
    auto pole = [this](const char* nazwa, int dlugosc) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nazwa));
        // Each pattern holds at most 80 characters.
        e->setMaxLength(dlugosc);
        return e;
    };
    e_opis = pole("e_opis", 80);
    // A description with a variable or two shows whole ("Koszty upomnienia [DOK_NR_PELNY]").
    e_opis->setMinimumWidth(e_opis->fontMetrics().averageCharWidth() * 42);
    e_konto_wn = pole("e_konto_wn", 80);
    e_konto_ma = pole("e_konto_ma", 80);
    cbx_konto_wn = new QCheckBox(QStringLiteral("Konto WN"), this);
    cbx_konto_wn->setObjectName(QStringLiteral("cbx_konto_wn"));
    cbx_konto_ma = new QCheckBox(QStringLiteral("Konto MA"), this);
    cbx_konto_ma->setObjectName(QStringLiteral("cbx_konto_ma"));
    cbx_kwota = new QComboBox(this);
    cbx_kwota->setObjectName(QStringLiteral("cbx_kwota"));
    cbx_kwota->addItems(dokumenty::RodzajeKwotDekretu());
    auto przycisk = [this](const char* nazwa, QLineEdit* cel) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(nazwa));
        b->setText(QStringLiteral("..."));
        // Each picker button inserts into its own edit, with errors handled by chronione.
        connect(b, &QToolButton::clicked, this, [this, cel] { chronione([this, cel] { wstawZmienna(cel); }); });
        return b;
    };
    b_zm_opis = przycisk("b_zm_opis", e_opis);
    b_zm_wn = przycisk("b_zm_wn", e_konto_wn);
    b_zm_ma = przycisk("b_zm_ma", e_konto_ma);
}

void Tform_dekrety_poz_edit::budujUklad()
{
    // The edit takes all spare width, while the picker button and the optional switch keep their
    // own size.
    auto rzad = [](QWidget* a, QWidget* b, QWidget* c = nullptr) {
        auto* h = new QHBoxLayout;
        h->addWidget(a, 1);
        h->addWidget(b);
        if (c)
            h->addWidget(c);
        return h;
    };
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Opis pozycji"), rzad(e_opis, b_zm_opis));
    f->addRow(QStringLiteral("Wzór konta WN"), rzad(e_konto_wn, b_zm_wn, cbx_konto_wn));
    f->addRow(QStringLiteral("Wzór konta MA"), rzad(e_konto_ma, b_zm_ma, cbx_konto_ma));
    f->addRow(QStringLiteral("Kwota pozycji"), cbx_kwota);
    BitBtn1 = new QPushButton(QStringLiteral("Rezygnuj"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // With auto-default off, Rezygnuj does not become the default button when it has focus, so
    // Enter is not routed to it.
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(QStringLiteral("Zapisz"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { rezygnujZPrzycisku(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { zapiszZPrzycisku(); });
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(f);
    lay->addLayout(rzadPrzyciskow(BitBtn1, BitBtn2));
}

Tform_dekrety_poz_edit::~Tform_dekrety_poz_edit()
{
    // Closing without "Zapisz" discards what is unsaved.
    if (t_poz->isEditing())
        t_poz->cancel();
    t_poz->close();
}

void Tform_dekrety_poz_edit::ustawTransakcje(Transaction* tr)
{
    // A null transaction is ignored: the dialog then has none, and otworzWTrybie opens nothing.
    if (!tr)
        return;
    sterownik().ustawTransakcje(tr, true);
    t_poz->setSession(tr);
}

void Tform_dekrety_poz_edit::otworzWTrybie(TrybEdycji tryb, const Value& idDekretPoz)
{
    // The call returns without showing anything when no transaction is lent, or when the mode is
    // not one of the three.
    if (!sterownik().pozyczona()
        || (tryb != TrybEdycji::Pokaz && tryb != TrybEdycji::Popraw && tryb != TrybEdycji::Dodaj))
        return;
    DialogEdycji::otworzWTrybie(tryb, idDekretPoz);
    // A position that was not there leaves nothing open in the caller's transaction.
    porzuc();
}

void Tform_dekrety_poz_edit::pokazModalnie()
{
    // In Pokaz, Rezygnuj is hidden and Zapisz is relabelled Zamknij.
    const bool tylkoPokaz = sterownik().tryb() == TrybEdycji::Pokaz;
    if (tylkoPokaz) {
        BitBtn1->hide();
        BitBtn2->setText(QStringLiteral("Zamknij"));
    }
    pokaz();
    // The enabled state is set after pokaz fills the fields. The "..." buttons stay enabled, but
    // wstawZmienna does nothing while the row is not in edit.
    for (QWidget* w :
         std::initializer_list<QWidget*> {e_opis, e_konto_wn, e_konto_ma, cbx_konto_wn, cbx_konto_ma, cbx_kwota})
        w->setEnabled(!tylkoPokaz);
    okna::ustawFormatke(kontekst(), this, tylkoPokaz);
    wykonajModalnie();
}

void Tform_dekrety_poz_edit::pokaz()
{
    e_opis->setText(t_poz->value(QStringLiteral("OPIS")).toString());
    e_konto_wn->setText(t_poz->value(QStringLiteral("KONTO_WN")).toString());
    e_konto_ma->setText(t_poz->value(QStringLiteral("KONTO_MA")).toString());
    // A text longer than its edit shows from its start, as it is read.
    for (QLineEdit* e : {e_opis, e_konto_wn, e_konto_ma})
        e->setCursorPosition(0);
    cbx_konto_wn->setChecked(t_poz->value(QStringLiteral("CZY_KONTO_WN")).toInt() == 1);
    cbx_konto_ma->setChecked(t_poz->value(QStringLiteral("CZY_KONTO_MA")).toString().trimmed() == QStringLiteral("1"));
    const int i = cbx_kwota->findText(t_poz->value(QStringLiteral("KWOTA_STR")).toString());
    // A stored kind missing from the list gives -1 and is shown as the first kind; saving then
    // writes that first kind.
    cbx_kwota->setCurrentIndex(std::max(i, 0));
}

void Tform_dekrety_poz_edit::wstawZmienna(QLineEdit* pole)
{
    // Acts only while the row is in edit (Popraw or Dodaj); in Pokaz the button does nothing.
    if (!t_poz->isEditing())
        return;
    std::unique_ptr<Tform_zmienne_dok> z(new Tform_zmienne_dok(kontekst(), this, m_grupa));
    ui::execModal(z.get());
    if (!z->Wybrano)
        return;
    // Example: the text "Koszty " with the caret at 7 and the code DOK_NR_PELNY becomes "Koszty
    // [DOK_NR_PELNY]", and the caret moves to 7 + 14 = 21, just after the bracket.
    const int kursor = pole->cursorPosition();
    const QString wstawka = QStringLiteral("[") + z->KodZmiennej + QStringLiteral("]");
    pole->setText(pole->text().insert(kursor, wstawka));
    pole->setCursorPosition(kursor + int(wstawka.size()));
}

void Tform_dekrety_poz_edit::zFormularza()
{
    // Values go only into the row buffer; Strona's zapisz posts them.
    t_poz->setValue(QStringLiteral("OPIS"), e_opis->text());
    t_poz->setValue(QStringLiteral("KONTO_WN"), e_konto_wn->text());
    t_poz->setValue(QStringLiteral("KONTO_MA"), e_konto_ma->text());
    t_poz->setValue(QStringLiteral("CZY_KONTO_WN"), cbx_konto_wn->isChecked() ? 1 : 0);
    t_poz->setValue(QStringLiteral("CZY_KONTO_MA"),
                    cbx_konto_ma->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    t_poz->setValue(QStringLiteral("KWOTA_STR"), cbx_kwota->currentText());
}
