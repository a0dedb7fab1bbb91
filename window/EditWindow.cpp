#include "window/EditWindow.h"
#include "common/RecordLock.h"
#include "window/KontekstOkien.h"
#include "window/CzesciWyboru.h"
#include "platform/ui/Messages.h"
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orven {

namespace {

bool edytowany(const Dataset* ds)
{
    return ds && (ds->state() == Dataset::State::Edit || ds->state() == Dataset::State::Insert);
}

} // namespace

const QString& EditWindow::tekstZmienione() { return SesjaEdycji::tekstZmienione(); }

const QString& EditWindow::tekstZablokowany() { return SesjaEdycji::tekstZablokowany(); }

EditWindow::EditWindow(Kontekst& k, QWidget* owner)
    : QDialog(owner), m_kontekst(&k), m_sesja(k, this, QString(), QString())
{
    AC_Zapisz = new QAction(QStringLiteral("Zapisz"), this);
    AC_Zapisz->setObjectName(QStringLiteral("AC_Zapisz"));
    Ac_Rezygnuj = new QAction(QStringLiteral("Rezygnuj"), this);
    Ac_Rezygnuj->setObjectName(QStringLiteral("Ac_Rezygnuj"));
    connect(AC_Zapisz, &QAction::triggered, this, [this] { chronione([this] { AC_ZapiszExecute(); }, opisBledu()); });
    connect(Ac_Rezygnuj, &QAction::triggered, this,
            [this] { chronione([this] { Ac_RezygnujExecute(); }, opisBledu()); });

    BitBtn1 = new QPushButton(QStringLiteral("Rezygnuj"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(QStringLiteral("Zapisz"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    connect(BitBtn1, &QPushButton::clicked, Ac_Rezygnuj, &QAction::trigger);
    connect(BitBtn2, &QPushButton::clicked, AC_Zapisz, &QAction::trigger);
}

EditWindow::~EditWindow()
{
    // Whatever was left pending is dropped with the datasets, never committed here;
    // the session undoes what its unit holds.
    if (m_tabela && edytowany(m_tabela))
        m_tabela->cancel();
}

void EditWindow::ustawTransakcje(Transaction* tr, bool pozyczona)
{
    m_sesja.ustawTransakcje(tr, pozyczona);
    if (m_tabela)
        m_tabela->setSession(tr);
}

Kontekst& EditWindow::kontekst() const { return *m_kontekst; }

void EditWindow::ustawTabele(const QString& nazwa, const Opis& opis)
{
    m_opis = opis;
    m_sesja.ustawTabele(opis.tabela, opis.klucz);
    m_tabela = new Dataset(this);
    m_tabela->setObjectName(nazwa);
    // Only the edited row is read; identifiers are the window's own constants.
    if (!isSqlIdentifier(opis.tabela) || !isSqlIdentifier(opis.klucz))
        throw DbError(QStringLiteral("Niepoprawna nazwa tabeli: %1").arg(opis.tabela));
    m_tabela->setSql(QStringLiteral("SELECT * FROM %1 WHERE %2 = :KLUCZ").arg(opis.tabela, opis.klucz));
    m_tabela->setUpdateTable(opis.tabela, {opis.klucz});
}

void EditWindow::ustawUklad(QLayout* pola, bool zapiszDomyslny)
{
    auto* przyciski = new QHBoxLayout;
    przyciski->addWidget(BitBtn1);
    przyciski->addStretch(1);
    przyciski->addWidget(BitBtn2);
    BitBtn2->setDefault(zapiszDomyslny);
    BitBtn2->setAutoDefault(zapiszDomyslny);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(pola);
    lay->addStretch(1);
    lay->addLayout(przyciski);
}

std::function<QString(const DbError&)> EditWindow::opisBledu() const
{
    return [this](const DbError& e) { return tlumaczony(e).text(); };
}

DbError EditWindow::tlumaczony(const DbError& e) const
{
    // Engine errors and the data layer's empty-field refusal get the shared Polish wording
    // with the card's label; refusals worded already pass through unchanged.
    return core::przetlumaczony(e, m_tabela);
}

Value EditWindow::kluczBiezacy() const
{
    if (!m_tabela || !m_tabela->isActive() || (m_tabela->isEmpty() && m_tabela->state() != Dataset::State::Insert))
        return Value(0);
    return m_tabela->value(m_opis.klucz);
}

void EditWindow::otworzTabele(const Value& klucz)
{
    m_tabela->close();
    m_tabela->setSession(transakcja());
    m_tabela->params().set("KLUCZ", klucz.isNull() ? Value::null(FieldType::Integer) : Value(klucz.toInt64()));
    m_tabela->open();
    otworzSlowniki();
}

bool EditWindow::znajdz(const Value& klucz)
{
    return !klucz.isNull() && m_tabela->locate(m_opis.klucz, Value(klucz.toInt64()));
}

void EditWindow::Otworz(int tryb, const Value& klucz)
{
    m_tryb = tryb;
    m_sesja.rozpocznij();
    otworzTabele(tryb == Dodaj ? Value() : klucz);
    switch (tryb) {
    case Pokaz:
        if (!znajdz(klucz))
            return;
        BitBtn1->hide();
        BitBtn2->setText(QStringLiteral("Zamknij"));
        pokazModalnie();
        break;
    case Popraw: trybPopraw(klucz); break;
    case Dodaj: trybDodaj(); break;
    case Usun: trybUsun(klucz); break;
    default: break;
    }
}

bool EditWindow::zalozBlokade(const Value& klucz, SesjaEdycji::Blokada jak)
{
    if (!znajdz(klucz)) {
        ui::ShowMessage(tekstZmienione());
        return false;
    }
    switch (m_sesja.zalozBlokade(klucz, jak)) {
    case RecordLock::Wynik::BrakRekordu: ui::ShowMessage(tekstZmienione()); return false;
    case RecordLock::Wynik::Zablokowana: ui::ShowMessage(tekstBlokady()); return false;
    case RecordLock::Wynik::Zalozona: break;
    }
    return true;
}

void EditWindow::trybPopraw(const Value& klucz)
{
    // Committed at once, so every other workstation sees the row held.
    if (!zalozBlokade(klucz, SesjaEdycji::Blokada::Zatwierdzona))
        return;
    BlokadaWlasna = true;
    DoZatwierdzenia = true;
    m_tabela->refresh();
    if (!znajdz(klucz)) {
        ui::ShowMessage(tekstZmienione());
        return;
    }
    m_tabela->edit();
    pokazModalnie();
}

void EditWindow::trybDodaj()
{
    m_tabela->insert();
    if (!m_opis.flagaUzycia.isEmpty())
        m_tabela->setValue(m_opis.flagaUzycia, Value(0));
    if (!m_opis.procedura.isEmpty()) {
        StoredProc gen(*transakcja(), m_opis.procedura, {});
        gen.execute();
        m_tabela->setValue(m_opis.klucz, gen.output("ID"));
    }
    nowyRekord();
    pokazModalnie();
}

void EditWindow::trybUsun(const Value& klucz)
{
    if (znajdz(klucz) && !potwierdzUsuniecie())
        return;
    // The lock keeps other workstations off the row until the delete commits.
    if (!zalozBlokade(klucz, SesjaEdycji::Blokada::WJednostce))
        return;
    try {
        m_tabela->remove();
        m_sesja.jednostka().commit();
    } catch (const DbError& e) {
        m_sesja.porzuc();
        throw tlumaczony(e);
    }
}

void EditWindow::pokazModalnie()
{
    core::ustawFormatke(kontekst(), this, m_tabela->state() == Dataset::State::Browse);
    m_zamknieta = false;
    m_nieudaneZamkniecia = 0;
    ui::execModal(this);
    if (!m_zamknieta)
        chronione([this] { FormClose(); }, opisBledu());
    // Off the screen, nothing is left to try again.
    if (!m_zamknieta)
        porzucZapis();
}

void EditWindow::AC_ZapiszExecute()
{
    if (edytowany(m_tabela)) {
        if (!przedZapisem())
            return;
        // The user's changes and the release of the lock go in one write.
        m_tabela->setValue(QStringLiteral("BLOKADA"), Value(0));
        m_tabela->post();
        DoZatwierdzenia = true;
    }
    accept();
}

void EditWindow::Ac_RezygnujExecute()
{
    if (m_sesja.zapisNieudany()) {
        // What the failed commit held goes; the row's lock is then released as by
        // any cancel.
        m_sesja.cofnij();
        m_sesja.zwolnijBlokade();
        DoZatwierdzenia = true;
    } else if (edytowany(m_tabela)) {
        const bool bylaEdycja = m_tabela->state() == Dataset::State::Edit;
        m_tabela->cancel();
        if (bylaEdycja) {
            m_tabela->edit();
            m_tabela->setValue(QStringLiteral("BLOKADA"), Value(0));
            m_tabela->post();
        }
        DoZatwierdzenia = true;
    }
    reject();
}

void EditWindow::done(int r)
{
    if (!m_zamknieta
        && !zamknieciePozwolone([this] { return FormClose(); }, opisBledu(), m_nieudaneZamkniecia,
                                [this] { porzucZapis(); }))
        return;
    QDialog::done(r);
}

void EditWindow::porzucZapis()
{
    m_sesja.porzuc();
    BlokadaWlasna = false;
    m_sesja.zapomnijBlokade();
    m_zamknieta = true;
    zamknijTabele();
}

bool EditWindow::FormClose()
{
    m_zamknieta = true;
    if (DoZatwierdzenia) {
        if (edytowany(m_tabela))
            m_tabela->cancel();
        if (BlokadaWlasna && m_tabela->isActive() && !m_tabela->isEmpty()
            && RecordLock::zajety(m_tabela->value(QStringLiteral("BLOKADA")))) {
            m_tabela->edit();
            m_tabela->setValue(QStringLiteral("BLOKADA"), Value(0));
            m_tabela->post();
        }
        if (!zatwierdzKoniec()) {
            m_zamknieta = false;
            return false;
        }
    } else if (pozyczona()) {
        // Shown only, or nothing to keep: the savepoint is undone, the owner's work stays.
        m_sesja.porzuc();
    }
    m_sesja.zapomnijBlokade();
    zamknijTabele();
    return true;
}

bool EditWindow::zatwierdzKoniec()
{
    const auto blad = m_sesja.zatwierdz(opisBledu());
    if (!blad)
        return true;
    ui::ShowMessage(*blad);
    if (m_sesja.zapisNieudany())
        return false;
    BlokadaWlasna = false;
    if (m_tabela->isActive())
        m_tabela->close();
    return true;
}

bool wycofacPoNieudanymZamknieciu(int& nieudane)
{
    if (++nieudane < 2)
        return false;
    return ui::MessageDlg(QStringLiteral("Nie można zapisać zmian.\n\nCzy wycofać zmiany i zamknąć okno?"),
                          ui::DlgType::Confirmation, {ui::Yes, ui::No})
        == ui::Yes;
}

bool zamknieciePozwolone(const std::function<bool()>& formClose, const std::function<QString(const DbError&)>& opis,
                         int& nieudane, const std::function<void()>& porzuc)
{
    bool zostaje = false;
    chronione([&] { zostaje = !formClose(); }, opis);
    if (!zostaje)
        return true;
    if (!wycofacPoNieudanymZamknieciu(nieudane))
        return false;
    porzuc();
    return true;
}

void EditWindow::zamknijTabele()
{
    if (edytowany(m_tabela))
        m_tabela->cancel();
    m_tabela->close();
    zamknijSlowniki();
}

} // namespace orven
