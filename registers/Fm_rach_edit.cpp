/*
 * A dialog edits one bank account and its link to a company. It is run by the DialogEdycji driver
 * through the nested Strona, which supplies each step: prepare, read, edit, insert, validate, post
 * or cancel. t_rach and t_wyst_rach both read through the transaction the driver takes from the
 * caller. The controls are built in otworzWTrybie and bound to t_rach or, in Pokaz mode, to the
 * caller's list dataset. Strona::zapisz sets m_zapisano, which the caller reads after the dialog
 * closes.
 */
#include "Fm_rach_edit.h"
#include "common/NowyKlucz.h"
#include "window/CzesciWyboru.h"
#include "window/KontekstOkien.h"
#include "platform/data/DisplayText.h"
#include "platform/ui/Messages.h"
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace orven;
using namespace orven::okna;
using namespace orven::wspolne;

// The dialog's steps for the edit driver: the account and its link to the company,
// without a lock (accounts carry none), or the card's list row when only shown.
class Tform_rach_edit::Strona final : public StronaEdycji {
public:
    explicit Strona(Tform_rach_edit& o) : m_o(o) { }

    void przygotuj(UnitOfWork&, const Value& klucz) override
    {
        // In Pokaz mode with a list the row is already in that dataset. A null key means a new
        // account, and nowy opens the datasets for it.
        if (!m_o.m_opcje.lista && !klucz.isNull())
            m_o.otworzZbiory(klucz);
    }
    bool czytaj(UnitOfWork&, const Value& klucz) override
    {
        // A list-backed view always succeeds; otherwise the key has to be found in t_rach.
        return m_o.m_opcje.lista || m_o.t_rach->locate("ID_RACHUNEK", Value(klucz.toInt64()));
    }
    void edytuj() override
    {
        m_o.t_rach->edit();
        m_o.e_kod->setReadOnly(!m_o.m_opcje.kodEdytowalny);
    }
    void nowy(UnitOfWork& u) override
    {
        // The id is drawn from the generator before any insert, so the account row and its company
        // link carry the same value. Opening the datasets with this id gives empty results to
        // insert into.
        const Value id(nowyKlucz(u.transaction(), QStringLiteral("SP_GEN_RACHUNKI_ID")));
        m_o.otworzZbiory(id);
        Dataset* t_wyst_rach = m_o.t_wyst_rach;
        t_wyst_rach->insert();
        t_wyst_rach->setValue("ID_SPOLKI", Value(m_o.m_opcje.idSpolki));
        t_wyst_rach->setValue("ID_RACHUNEK", id);
        Dataset* t_rach = m_o.t_rach;
        t_rach->insert();
        t_rach->setValue("ID_RACHUNEK", id);
        t_rach->setValue("AKTYWNY", Value(1));
        t_rach->setValue("UZYTY", Value(0));
        t_rach->setValue("CZY_DOK", Value(0));
        t_rach->setValue("ROZRACHUNKI", Value(1));
        m_o.e_kod->setReadOnly(false);
        m_o.ustawKlucz(id);
    }
    void pokaz() override { m_o.pokazModalnie(); }
    bool edytowany() const override { return m_o.t_rach->isEditing() || m_o.t_wyst_rach->isEditing(); }
    bool zFormularza() override
    {
        if (!m_o.t_rach->isEditing())
            return true;
        QString blad;
        // A field that fails validation is reported, and returning false keeps the dialog open
        // with what was typed.
        if (!zapiszPola(&m_o, m_o.t_rach, &blad)) {
            ui::ShowMessage(blad);
            return false;
        }
        // The mask's blanks are no account number.
        const Value konto = m_o.t_rach->value("KONTO");
        if (konto.isNull() || konto.toString().trimmed().isEmpty()) {
            ui::ShowMessage(QStringLiteral("Pole \"Nr konta bankowego\" nie może pozostać puste."));
            return false;
        }
        return true;
    }
    void zapisz(UnitOfWork&) override
    {
        // The rows are posted into the shared transaction and not committed here. m_zapisano tells
        // the caller that the account went in.
        for (Dataset* ds : {m_o.t_rach, m_o.t_wyst_rach})
            if (ds->isEditing())
                ds->post();
        m_o.m_zapisano = true;
    }
    void odrzuc() override
    {
        for (Dataset* ds : {m_o.t_rach, m_o.t_wyst_rach})
            if (ds->isEditing())
                ds->cancel();
    }
    void komunikat(const QString& tekst) override { ui::ShowMessage(tekst); }
    bool zBlokada() const override { return false; }

private:
    Tform_rach_edit& m_o;
};

Tform_rach_edit::Tform_rach_edit(Kontekst& k, QWidget* owner, Transaction* tr)
    : DialogEdycji(k, owner, QStringLiteral("RACHUNKI"), QStringLiteral("ID_RACHUNEK"))
{
    ustawStrone(std::make_unique<Strona>(*this));
    // The caller's transaction goes to the driver. tr is then re-read from the driver, so both
    // datasets use the transaction it holds.
    sterownik().ustawTransakcje(tr, true);
    tr = &sterownik().transakcja();
    setObjectName(QStringLiteral("form_rach_edit"));
    setWindowTitle(QStringLiteral("Rachunek bankowy"));
    t_rach = new Dataset(this);
    t_rach->setObjectName(QStringLiteral("t_rach"));
    t_rach->setSession(tr);
    t_rach->setSql(QStringLiteral("SELECT * FROM RACHUNKI WHERE ID_RACHUNEK = :ID ORDER BY ID_RACHUNEK"));
    // Updates find the account by ID_RACHUNEK and the link row by the pair of ids.
    t_rach->setUpdateTable(QStringLiteral("RACHUNKI"), {QStringLiteral("ID_RACHUNEK")});
    t_wyst_rach = new Dataset(this);
    t_wyst_rach->setObjectName(QStringLiteral("t_wyst_rach"));
    t_wyst_rach->setSession(tr);
    t_wyst_rach->setSql(QStringLiteral("SELECT * FROM WYST_SP_RACH WHERE ID_RACHUNEK = :ID"));
    t_wyst_rach->setUpdateTable(QStringLiteral("WYST_SP_RACH"),
                                {QStringLiteral("ID_SPOLKI"), QStringLiteral("ID_RACHUNEK")});
    BitBtn1 = new QPushButton(QStringLiteral("Rezygnuj"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Zapisz"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { rezygnujZPrzycisku(); });
    // A refused or failed save keeps the dialog open with what was typed.
    connect(BitBtn2, &QPushButton::clicked, this, [this] { zapiszZPrzycisku(); });
}

Tform_rach_edit::~Tform_rach_edit()
{
    // Rows still in edit are cancelled before closing, so no unposted change is left in the shared
    // transaction.
    for (Dataset* ds : {t_rach, t_wyst_rach}) {
        if (ds->isEditing())
            ds->cancel();
        ds->close();
    }
}

DbEdit* Tform_rach_edit::pole(Dataset* ds, const char* f, const QString& etykieta)
{
    auto* e = new DbEdit(ds, QLatin1String(f), etykieta, this);
    // The object name follows the field: "KONTO" gives e_konto.
    e->setObjectName(QStringLiteral("e_") + QString::fromLatin1(f).toLower());
    return e;
}

void Tform_rach_edit::zbuduj(Dataset* ds)
{
    e_konto = pole(ds, "KONTO", QStringLiteral("Nr konta bankowego"));
    // The mask takes 26 digits, a group of 2 and then six groups of 4 separated by spaces, with _
    // shown for each blank.
    e_konto->setInputMask(QStringLiteral("00 0000 0000 0000 0000 0000 0000;_"));
    e_bank = pole(ds, "BANK", QStringLiteral("Nazwa banku"));
    e_kod = pole(ds, "KOD", QStringLiteral("Kod rachunku"));
    e_kod->setReadOnly(true);
    e_bo = pole(ds, "BO", QStringLiteral("Bilans otwarcia"));
    ds->setDisplayFormat({QStringLiteral("BO")}, QStringLiteral("#,###,###.00 zł"));
    e_bo->ustawMaskeEdycji(QStringLiteral("#.00"));
    // Carried into a report's opening balance, NUMERIC(15,2); an overdrawn account opens below zero.
    e_bo->ustawLiczbe(PoleLiczbowe::kwota(QStringLiteral("Bilans otwarcia")).zUjemnymi());
    e_databo = pole(ds, "DATABO", QStringLiteral("Data bilansu otwarcia"));
    okna::ustawMaskeDaty(e_databo);
    cbx_aktywny = new DbCheckBox(QStringLiteral("Aktywny"), ds, QStringLiteral("AKTYWNY"),
                                 DbCheckBox::Rodzaj::Edytowalny, this);
    cbx_aktywny->setObjectName(QStringLiteral("cbx_aktywny"));
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Nr konta bankowego"), e_konto);
    f->addRow(QStringLiteral("Nazwa banku"), e_bank);
    f->addRow(QStringLiteral("Kod rachunku"), e_kod);
    f->addRow(QStringLiteral("Bilans otwarcia"), e_bo);
    f->addRow(QStringLiteral("Data bilansu otwarcia"), e_databo);
    f->addRow(QString(), cbx_aktywny);
    auto* p = new QHBoxLayout;
    p->addWidget(BitBtn1);
    p->addStretch(1);
    p->addWidget(BitBtn2);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(f);
    lay->addLayout(p);
    // The whole 26-digit number shows, and a bank's name as long as the ones banks have
    // (the column's 60 characters of average width).
    const QFontMetrics fm = e_konto->fontMetrics();
    e_konto->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("00 0000 0000 0000 0000 0000 0000")) + 16);
    e_bank->setMinimumWidth(fm.averageCharWidth() * 48 + 16);
    for (DbEdit* e : {e_konto, e_bank, e_kod, e_bo, e_databo})
        e->pokaz();
    cbx_aktywny->pokaz();
}

void Tform_rach_edit::otworzZbiory(const Value& id)
{
    t_rach->params().set("ID", id);
    t_wyst_rach->params().set("ID", id);
    t_rach->open();
    t_wyst_rach->open();
}

void Tform_rach_edit::pokazModalnie()
{
    // In Pokaz mode the cancel button is hidden, Zapisz becomes Zamknij and every field is
    // read-only. Otherwise ustawFormatke is told whether t_rach is still only in Browse state.
    if (sterownik().tryb() == TrybEdycji::Pokaz) {
        BitBtn1->hide();
        BitBtn2->setText(QStringLiteral("Zamknij"));
        okna::ustawFormatke(kontekst(), this, true);
        for (DbEdit* e : {e_konto, e_bank, e_kod, e_bo, e_databo})
            e->setReadOnly(true);
    } else {
        okna::ustawFormatke(kontekst(), this, t_rach->state() == Dataset::State::Browse);
    }
    wykonajModalnie();
}

QString Tform_rach_edit::opisBledu(const DbError& e) const { return okna::przetlumaczony(e, t_rach).text(); }

void Tform_rach_edit::otworzWTrybie(TrybEdycji tryb, const Value& klucz)
{
    // Any other mode is ignored, and the dialog is neither built nor shown.
    if (tryb != TrybEdycji::Pokaz && tryb != TrybEdycji::Popraw && tryb != TrybEdycji::Dodaj)
        return;
    // The list is honoured only for Pokaz, so Popraw and Dodaj always bind the controls to t_rach.
    if (tryb != TrybEdycji::Pokaz)
        m_opcje.lista = nullptr;
    // zbuduj has to run before the driver does, because Strona::edytuj and nowy set e_kod's
    // read-only state.
    zbuduj(m_opcje.lista ? m_opcje.lista : t_rach);
    DialogEdycji::otworzWTrybie(tryb, klucz);
    // An account that was not there leaves nothing open in the card's transaction.
    porzuc();
}
