/*
 * Runs a card over one row of one table. The edit driver (sterownik) calls the Strona steps, which
 * act on the window's single dataset m_tabela. That dataset exists only after ustawTabele, so
 * ustawTabele must come before the window is opened. The "Zapisz" and "Rezygnuj" actions run
 * inside chronione, and BitBtn1/BitBtn2 trigger those actions. czytaj and ponowZapis share
 * m_odczytany, the row as it was read while under the window's own lock.
 */
#include "window/EditWindow.h"
#include "common/NowyKlucz.h"
#include "window/DbControls.h"
#include "common/RecordLock.h"
#include "window/KontekstOkien.h"
#include "window/CzesciWyboru.h"
#include "platform/ui/Messages.h"
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace orven::wspolne;

namespace orven::okna {

namespace {

// A window with no dataset yet counts as not editing, so the destructor and zamknijTabele can call
// this at any time.
bool wEdycji(const Dataset* ds) { return ds && ds->isEditing(); }

} // namespace

// The single-table case of the driver's steps: the window's dataset over the one row.
class EditWindow::Strona final : public StronaEdycji {
public:
    explicit Strona(EditWindow& w) : m_w(w) { }

    void przygotuj(UnitOfWork&, const Value& klucz) override { m_w.otworzTabele(klucz); }
    bool czytaj(UnitOfWork&, const Value& klucz) override
    {
        // Read again once locked: what another workstation committed meanwhile shows.
        const bool zaBlokada = m_w.sterownik().blokadaWlasna();
        // The refresh happens only when the driver holds its own lock; without one, the row is
        // read as it already stands in the dataset.
        if (zaBlokada)
            m_w.m_tabela->refresh();
        if (!m_w.znajdz(klucz))
            return false;
        // The row is kept only when it was read under the lock; otherwise m_odczytany stays empty
        // and ponowZapis does nothing.
        if (zaBlokada)
            m_odczytany = m_w.m_tabela->rowAt(m_w.m_tabela->recNo());
        return true;
    }
    void edytuj() override { m_w.m_tabela->edit(); }
    // The new row gets its usage flag set to 0 and, when the table names a key procedure, a key
    // drawn in the unit's transaction. That key is stored through ustawKlucz so klucz() returns
    // it; without a procedure klucz() stays null.
    void nowy(UnitOfWork& u) override
    {
        Dataset* t = m_w.m_tabela;
        t->insert();
        if (!m_w.m_opis.flagaUzycia.isEmpty())
            t->setValue(m_w.m_opis.flagaUzycia, Value(0));
        if (!m_w.m_opis.procedura.isEmpty()) {
            t->setValue(m_w.m_opis.klucz, Value(nowyKlucz(u.transaction(), m_w.m_opis.procedura)));
            m_w.ustawKlucz(t->value(m_w.m_opis.klucz));
        }
        m_w.nowyRekord();
    }
    void pokaz() override
    {
        // In a show-only card the cancel button is hidden and the save button is relabelled
        // "Zamknij", but it still triggers AC_Zapisz.
        if (m_w.m_tryb == TrybEdycji::Pokaz && m_w.zamknijWPokazie()) {
            m_w.BitBtn1->hide();
            m_w.BitBtn2->setText(QStringLiteral("Zamknij"));
        }
        m_w.pokazModalnie();
    }
    bool edytowany() const override { return wEdycji(m_w.m_tabela); }
    bool zFormularza() override { return m_w.przedZapisem(); }
    // The user's changes and the release of the lock go in one write.
    void zapisz(UnitOfWork& u) override { m_w.zapiszWiersz(u); }
    void odrzuc() override { m_w.m_tabela->cancel(); }
    // A write posted in a lost transaction: the row under edit again against the row as read.
    void ponowZapis() override
    {
        // The row is re-edited only when the dataset is back in Browse and a locked read was
        // recorded.
        if (m_w.m_tabela->state() == Dataset::State::Browse && !m_odczytany.isEmpty())
            m_w.m_tabela->editAgainst(m_odczytany);
    }
    bool potwierdzUsuniecie() override { return m_w.potwierdzUsuniecie(); }
    void usun(UnitOfWork&) override { m_w.m_tabela->remove(); }
    void komunikat(const QString& tekst) override { ui::ShowMessage(tekst); }
    QString tekstBlokady() const override { return m_w.tekstBlokady(); }

private:
    EditWindow& m_w;
    Row m_odczytany; // the row as read under its lock
};

const QString& EditWindow::tekstZmienione() { return EdycjaRekordu::tekstZmienione(); }

const QString& EditWindow::tekstZablokowany() { return EdycjaRekordu::tekstZablokowany(); }

// The base gets an empty table and key; the driver learns them later in ustawTabele.
EditWindow::EditWindow(Kontekst& k, QWidget* owner) : DialogEdycji(k, owner, QString(), QString())
{
    ustawStrone(std::make_unique<Strona>(*this));
    AC_Zapisz = new QAction(QStringLiteral("Zapisz"), this);
    AC_Zapisz->setObjectName(QStringLiteral("AC_Zapisz"));
    Ac_Rezygnuj = new QAction(QStringLiteral("Rezygnuj"), this);
    Ac_Rezygnuj->setObjectName(QStringLiteral("Ac_Rezygnuj"));
    connect(AC_Zapisz, &QAction::triggered, this, [this] { chronione([this] { AC_ZapiszExecute(); }, opis()); });
    connect(Ac_Rezygnuj, &QAction::triggered, this, [this] { chronione([this] { Ac_RezygnujExecute(); }, opis()); });

    BitBtn1 = new QPushButton(QStringLiteral("Rezygnuj"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // With auto-default off, Enter pressed while "Rezygnuj" has focus does not run it.
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(QStringLiteral("Zapisz"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Clicks go through the actions, so they share the actions' chronione guard.
    connect(BitBtn1, &QPushButton::clicked, Ac_Rezygnuj, &QAction::trigger);
    connect(BitBtn2, &QPushButton::clicked, AC_Zapisz, &QAction::trigger);
}

EditWindow::~EditWindow()
{
    // Whatever was left pending is dropped with the datasets, never committed here;
    // the session undoes what its unit holds.
    if (m_tabela && wEdycji(m_tabela))
        m_tabela->cancel();
}

// The session is also set on every otworzTabele, so this matters only for a dataset that is
// already open.
void EditWindow::ustawTransakcje(Transaction* tr, bool pozyczona)
{
    sterownik().ustawTransakcje(tr, pozyczona);
    if (m_tabela)
        m_tabela->setSession(tr);
}

void EditWindow::ustawTabele(const QString& nazwa, const Opis& opis)
{
    m_opis = opis;
    sterownik().ustawTabele(opis.tabela, opis.klucz);
    m_tabela = new Dataset(this);
    m_tabela->setObjectName(nazwa);
    // Only the edited row is read; identifiers are the window's own constants.
    if (!isSqlIdentifier(opis.tabela) || !isSqlIdentifier(opis.klucz))
        throw DbError(QStringLiteral("Niepoprawna nazwa tabeli: %1").arg(opis.tabela));
    // The names are spliced into the SQL text, which is why only identifiers pass the check above;
    // the key itself travels as the :KLUCZ parameter.
    m_tabela->setSql(QStringLiteral("SELECT * FROM %1 WHERE %2 = :KLUCZ").arg(opis.tabela, opis.klucz));
    m_tabela->setUpdateTable(opis.tabela, {opis.klucz});
}

void EditWindow::ustawUklad(QLayout* pola, bool zapiszDomyslny)
{
    auto* przyciski = new QHBoxLayout;
    przyciski->addWidget(BitBtn1);
    przyciski->addStretch(1);
    przyciski->addWidget(BitBtn2);
    // zapiszDomyslny decides whether Enter saves the card.
    BitBtn2->setDefault(zapiszDomyslny);
    BitBtn2->setAutoDefault(zapiszDomyslny);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(pola);
    lay->addStretch(1);
    lay->addLayout(przyciski);
}

DbError EditWindow::tlumaczony(const DbError& e) const
{
    // Engine errors and the data layer's empty-field refusal get the shared Polish wording
    // with the card's label; refusals worded already pass through unchanged.
    return okna::przetlumaczony(e, m_tabela);
}

Value EditWindow::kluczBiezacy() const
{
    // With no dataset or no current row the result is 0, not null.
    if (!m_tabela || !m_tabela->hasRow())
        return Value(0);
    return m_tabela->value(m_opis.klucz);
}

void EditWindow::otworzTabele(const Value& klucz)
{
    m_tabela->close();
    m_tabela->setSession(transakcja());
    // A null key becomes a typed integer null, and "= NULL" matches no row, so adding opens an
    // empty dataset. Any other key is read as a 64-bit integer.
    m_tabela->params().set("KLUCZ", klucz.isNull() ? Value::null(FieldType::Integer) : Value(klucz.toInt64()));
    m_tabela->open();
    otworzSlowniki();
}

bool EditWindow::znajdz(const Value& klucz)
{
    // A null key is never searched for, so czytaj fails for it.
    return !klucz.isNull() && m_tabela->locate(m_opis.klucz, Value(klucz.toInt64()));
}

void EditWindow::otworzWTrybie(TrybEdycji tryb, const Value& klucz)
{
    m_tryb = tryb;
    try {
        DialogEdycji::otworzWTrybie(tryb, klucz);
    } catch (const DbError& e) {
        // Only delete mode rewords the error; every other mode rethrows it unchanged.
        if (tryb != TrybEdycji::Usun)
            throw;
        throw tlumaczony(e);
    }
}

void EditWindow::pokazModalnie()
{
    // The form is styled read-only when the row is merely browsed.
    okna::ustawFormatke(kontekst(), this, m_tabela->state() == Dataset::State::Browse);
    wykonajModalnie();
}

bool EditWindow::przedZapisem() { return zapiszPola(this, m_tabela); }

// The unit is not used here; the driver writes the row and releases its lock in one step.
void EditWindow::zapiszWiersz(UnitOfWork&) { sterownik().zapiszZeZwolnieniem(*m_tabela); }

void EditWindow::AC_ZapiszExecute() { zapisz(); }

void EditWindow::Ac_RezygnujExecute() { rezygnuj(); }

void EditWindow::zamknijTabele()
{
    // Pending edits are cancelled before the close, so they are dropped rather than written.
    if (wEdycji(m_tabela))
        m_tabela->cancel();
    m_tabela->close();
    zamknijSlowniki();
}

} // namespace orven::okna
