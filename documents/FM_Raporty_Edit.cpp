/*
 * Edits one document of a cash report or bank statement, a row of DOK keyed by ID_DOK, in a dialog
 * run by the DialogEdycji driver. The nested Strona maps the driver's steps (prepare, read, edit,
 * new, confirm delete, delete) onto this window's methods. otworzWTrybie picks the contractor for
 * a new document or reads an existing one. For a settled document it may turn a correction into a
 * display unless the user agrees to unpin the settlements, then it hands over to the driver.
 * pokazModalnie fills the controls from m_poz and runs the dialog. m_poz, m_typ and m_roz
 * (document, type, settlements) are shared by the amount field, the proposals, the contractor
 * change and the settle window, all of which keep the open amount kwotaDoRozl in step.
 */
#include "FM_Raporty_Edit.h"
#include "window/DbControls.h"
#include "common/OdczytPol.h"
#include "platform/data/DecimalText.h"
#include "documents/PoleDaty.h"
#include "window/UslugiOkien.h"
#include "window/KontekstOkien.h"
#include "window/OpuszczeniePola.h"
#include "documents/Fm_rozliczenia.h"
#include "documents/rules/RaportyKasowe.h"
#include "documents/rules/OdczytDokumentu.h"
#include "documents/rules/Rozliczanie.h"
#include "platform/ui/Messages.h"
#include "window/KontekstOkien.h"
#include "window/UslugiPodsystemow.h"
#include "common/RecordLock.h"
#include "common/SesjaEdycji.h"
#include "window/BledyBazy.h"
#include "window/CzesciWyboru.h"
#include <QComboBox>
#include <algorithm>
#include <QCursor>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace orven;
using namespace orven::dokumenty;
using namespace orven::okna;
using namespace orven::wspolne;

namespace {

using orven::dokumenty::kFormatDaty;
using orven::dokumenty::tekstDaty;

// An empty amount is zero here (refused on saving with its own message).
PoleLiczbowe poleKwoty() { return PoleLiczbowe::kwota(QStringLiteral("Kwota")).zUjemnymi(); }

// Shared by pobierz and DBEdit4Exit, so both read the date with the same label and the same rule.
OdczytDaty dataDokumentu(const QString& t) { return odczytajDate(t, QStringLiteral("Data dokumentu"), true); }

// Adds up the payments of the listed settlements, starting from a default-constructed Money, which
// is also the result for an empty list. Payments of 30.00 and 20.00 give 50.00.
Money suma(const QVector<RozliczeniePozycji>& roz)
{
    Money s;
    for (const RozliczeniePozycji& r : roz)
        s += r.kwotaSplaty;
    return s;
}

} // namespace

// The cash document's steps of the edit driver.
class Tform_rap_edit::Strona final : public okna::StronaFormularza<Tform_rap_edit> {
public:
    using StronaFormularza::StronaFormularza;

    // m_rozpiac is set in trybPoprawy once the user agreed to unpin, so a plain correction or a
    // display leaves the settlements alone.
    void przygotuj(UnitOfWork& u, const Value& klucz) override
    {
        // Before the lock, so that the lock commits it and other workstations see both.
        if (m_w.m_rozpiac)
            dokumenty::RozepnijSplaty(u, int(klucz.toInt64()));
    }
    // A false result from wczytaj means the row no longer exists.
    bool czytaj(UnitOfWork&, const Value& klucz) override { return m_w.wczytaj(int(klucz.toInt64())); }
    // Only marks the window editable; pokazModalnie reads the flag to choose between edit and
    // display.
    void edytuj() override { m_w.m_edycja = true; }
    void nowy(UnitOfWork& u) override { m_w.nowa(u); }
    bool potwierdzUsuniecie() override { return m_w.potwierdzUsuniecie(); }
    // The delete and its unpinning live in usunDokument, so m_usuniety is set only after the
    // delete is written.
    void usun(UnitOfWork& u) override { m_w.usunDokument(u); }
};

// The driver works on table DOK keyed by ID_DOK. The page is installed before the controls are
// built, and polaczAkcje comes last because it connects buttons made by the earlier builders.
Tform_rap_edit::Tform_rap_edit(Kontekst& k, QWidget* owner)
    : DialogEdycji(k, owner, QStringLiteral("DOK"), QStringLiteral("ID_DOK"))
{
    ustawStrone(std::make_unique<Strona>(*this));
    setObjectName(QStringLiteral("form_rap_edit"));
    setWindowTitle(QStringLiteral("Pozycja raportu"));
    IdUzytkownika = k.uzytkownik.id;
    auto* uklad = new QVBoxLayout(this);
    budujKontrahenta(uklad);
    budujDokument(uklad);
    budujRozliczenia(uklad);
    budujPrzyciski(uklad);
    budujMenuKwot();
    polaczAkcje();
}

// The contractor fields are display-only and filled by pokazKontrahenta. The contractor is changed
// only through the b_kth button beside the surname.
void Tform_rap_edit::budujKontrahenta(QVBoxLayout* uklad)
{
    auto* kth = new QGroupBox(QStringLiteral("Kontrahent"), this);
    auto* fk = new QFormLayout(kth);
    e_nazwisko = poleDoPokazu(kth, QStringLiteral("e_nazwisko"));
    e_imie = poleDoPokazu(kth, QStringLiteral("e_imie"));
    e_imie2 = poleDoPokazu(kth, QStringLiteral("e_imie2"));
    e_poczta = poleDoPokazu(kth, QStringLiteral("e_poczta"));
    e_adres = poleDoPokazu(kth, QStringLiteral("e_adres"));
    e_woj = poleDoPokazu(kth, QStringLiteral("e_woj"));
    e_id_kontrah = poleDoPokazu(kth, QStringLiteral("e_id_kontrah"));
    auto* nazw = new QHBoxLayout;
    nazw->addWidget(e_nazwisko, 1);
    b_kth = new QToolButton(kth);
    b_kth->setObjectName(QStringLiteral("b_kth"));
    b_kth->setText(QStringLiteral("..."));
    nazw->addWidget(b_kth);
    fk->addRow(QStringLiteral("Nazwisko"), nazw);
    fk->addRow(QStringLiteral("Imię"), e_imie);
    fk->addRow(QStringLiteral("Drugie imię"), e_imie2);
    fk->addRow(QStringLiteral("Kod pocztowy/Poczta"), e_poczta);
    fk->addRow(QStringLiteral("Adres"), e_adres);
    fk->addRow(QStringLiteral("Województwo / Powiat / Gmina"), e_woj);
    fk->addRow(QStringLiteral("Numer"), e_id_kontrah);
    uklad->addWidget(kth);
}

// DBEdit4 (date) and DBEdit5 (amount) are the editable inputs watched by eventFilter. e_opis is
// limited to 100 characters, the same limit opisBledu reports for the column.
void Tform_rap_edit::budujDokument(QVBoxLayout* uklad)
{
    auto* dok = new QGroupBox(QStringLiteral("Dokument"), this);
    auto* fd = new QFormLayout(dok);
    l_typ = new QLabel(dok);
    l_typ->setObjectName(QStringLiteral("l_typ"));
    fd->addRow(QStringLiteral("Typ"), l_typ);
    e_nr = poleDoPokazu(dok, QStringLiteral("e_nr"));
    e_nr->setAlignment(Qt::AlignRight);
    fd->addRow(QStringLiteral("Numer"), e_nr);
    DBEdit4 = new QLineEdit(dok);
    DBEdit4->setObjectName(QStringLiteral("DBEdit4"));
    okna::ustawMaskeDaty(DBEdit4);
    fd->addRow(QStringLiteral("Data dokumentu"), DBEdit4);
    DBEdit5 = new QLineEdit(dok);
    DBEdit5->setObjectName(QStringLiteral("DBEdit5"));
    auto* kw = new QHBoxLayout;
    kw->addWidget(DBEdit5, 1);
    SpeedButton4 = new QToolButton(dok);
    SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));
    SpeedButton4->setText(QStringLiteral("..."));
    SpeedButton4->setToolTip(QStringLiteral("Pobierz kwotę należności z odsetkami"));
    kw->addWidget(SpeedButton4);
    fd->addRow(QStringLiteral("Kwota"), kw);
    e_opis = new QLineEdit(dok);
    e_opis->setObjectName(QStringLiteral("e_opis"));
    e_opis->setMaxLength(100);
    fd->addRow(QStringLiteral("Opis dokumentu"), e_opis);
    e_do_rozl = poleDoPokazu(dok, QStringLiteral("e_do_rozl"));
    fd->addRow(QStringLiteral("Kwota do rozliczeń"), e_do_rozl);
    cb_dekret = new QComboBox(dok);
    cb_dekret->setObjectName(QStringLiteral("cb_dekret"));
    fd->addRow(QStringLiteral("Podtyp dokumentu / Dekret"), cb_dekret);
    l_spolka = new QLabel(dok);
    l_spolka->setObjectName(QStringLiteral("l_spolka"));
    fd->addRow(QStringLiteral("Spółka"), l_spolka);
    uklad->addWidget(dok);
}

// Six read-only columns, in the order in which pokazRozliczenia writes each row.
void Tform_rap_edit::budujRozliczenia(QVBoxLayout* uklad)
{
    uklad->addWidget(new QLabel(QStringLiteral("Rozliczono z "), this));
    DBGrid1 = new QTableWidget(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setColumnCount(6);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Data spłaty"), QStringLiteral("Kwota spłaty"),
                                        QStringLiteral("Data dokumentu"), QStringLiteral("Kwota dokumentu"),
                                        QStringLiteral("Data płatności"), QStringLiteral("Numer dokumentu")});
    // No title narrower than its text.
    for (int c = 0; c < DBGrid1->columnCount(); ++c)
        DBGrid1->setColumnWidth(c, std::max(DBGrid1->columnWidth(c), DBGrid1->horizontalHeader()->sectionSizeHint(c)));
    uklad->addWidget(DBGrid1, 1);
}

// BitBtn1 cancels and BitBtn2 saves, as polaczAkcje connects them; the Rozlicz button is added
// after the pair.
void Tform_rap_edit::budujPrzyciski(QVBoxLayout* uklad)
{
    QHBoxLayout* przyciski = przyciskiEdycji(BitBtn1, BitBtn2);
    BitBtn3 = new QPushButton(QStringLiteral("Rozlicz"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    przyciski->addWidget(BitBtn3);
    uklad->addLayout(przyciski);
}

void Tform_rap_edit::budujMenuKwot()
{
    // The three proposals, in their order, dropped down at the mouse.
    pm_kwoty = new QMenu(this);
    pm_kwoty->setObjectName(QStringLiteral("pm_kwoty"));
    // Each action goes into the menu and onto the dialog itself, and is connected to its handler.
    auto akcja = [this](const char* nazwa, const char* tekst, void (Tform_rap_edit::*f)()) {
        auto* a = new QAction(QString::fromUtf8(tekst), this);
        a->setObjectName(QString::fromLatin1(nazwa));
        connect(a, &QAction::triggered, this, f);
        pm_kwoty->addAction(a);
        addAction(a);
    };
    akcja("AC_PobierzKwoteSKL_Ods", "Pobierz kwotę należnych składek z odsetkami",
          &Tform_rap_edit::AC_PobierzKwoteSKL_OdsExecute);
    akcja("AC_PobierzKwoteSkl", "Pobierz kwotę należnych składek", &Tform_rap_edit::AC_PobierzKwoteSklExecute);
    akcja("AC_PobierzRozrach", "Pobierz kwotę należności z odsetkami", &Tform_rap_edit::AC_PobierzRozrachExecute);
}

void Tform_rap_edit::polaczAkcje()
{
    connect(BitBtn3, &QPushButton::clicked, this, &Tform_rap_edit::AC_RozliczExecute);
    // The amount button drops pm_kwoty at the mouse position rather than under the button.
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { pm_kwoty->popup(QCursor::pos()); });
    connect(BitBtn2, &QPushButton::clicked, this, &Tform_rap_edit::AC_ZapiszExecute);
    connect(BitBtn1, &QPushButton::clicked, this, &Tform_rap_edit::AC_RezygnujExecute);
    rezygnujKlawiszem();
    connect(b_kth, &QToolButton::clicked, this, &Tform_rap_edit::AC_ListaKthExecute);
    // Focus changes of the date and amount fields are handled in eventFilter.
    DBEdit4->installEventFilter(this);
    DBEdit5->installEventFilter(this);
}

// What was not committed is undone with the session.
Tform_rap_edit::~Tform_rap_edit() = default;

// A null transaction leaves the driver as it is; otherwise the driver works inside the caller's
// transaction.
void Tform_rap_edit::ustawTransakcje(Transaction* trs)
{
    if (trs)
        sterownik().ustawTransakcje(trs, false);
}

void Tform_rap_edit::ustawSpolke(const QString& nazwa) { l_spolka->setText(nazwa); }

// Only focus events of the two fields are acted on; every event still goes on to
// QDialog::eventFilter.
bool Tform_rap_edit::eventFilter(QObject* o, QEvent* e)
{
    if (o == DBEdit4 && e->type() == QEvent::FocusOut)
        DBEdit4Exit();
    else if (o == DBEdit5 && e->type() == QEvent::FocusIn)
        DBEdit5Enter();
    else if (o == DBEdit5 && e->type() == QEvent::FocusOut)
        DBEdit5Exit();
    return QDialog::eventFilter(o, e);
}

// A missing document returns false. A missing type gives a default TypPozycji instead of failing.
bool Tform_rap_edit::wczytaj(int idDok)
{
    const auto p = CzytajPozycje(tr(), idDok);
    if (!p)
        return false;
    m_poz = *p;
    m_typ = CzytajTyp(tr(), m_poz.idDokTyp).value_or(TypPozycji {});
    return true;
}

// When no contractor is found every field is emptied, and the number is blank rather than a
// default id.
void Tform_rap_edit::pokazKontrahenta()
{
    const auto k = CzytajKontrahenta(tr(), m_poz.idKontrah);
    const KontrahentPozycji x = k.value_or(KontrahentPozycji {});
    e_nazwisko->setText(x.nazwisko);
    e_imie->setText(x.imie);
    e_imie2->setText(x.imie2);
    e_poczta->setText(x.poczta);
    e_adres->setText(x.adres);
    e_woj->setText(x.woj);
    e_id_kontrah->setText(k ? QString::number(x.idKontrah) : QString());
}

// Re-reads the settlements through the dialog's transaction, so uncommitted ones made by the
// settle window show too. m_roz is what suma and the contractor check rely on.
void Tform_rap_edit::pokazRozliczenia()
{
    m_roz = RozliczeniaPozycji(tr(), m_poz.idDok, m_typ.naleznosc);
    DBGrid1->setRowCount(int(m_roz.size()));
    for (int i = 0; i < m_roz.size(); ++i) {
        const RozliczeniePozycji& r = m_roz[i];
        const QStringList w {r.dataSplaty.toString(kFormatDaty),    r.kwotaSplaty.toDisplay(),
                             r.dataDok.toString(kFormatDaty),       r.kwota.toDisplay(),
                             r.dataPlatnosci.toString(kFormatDaty), r.nrPelny};
        for (int c = 0; c < w.size(); ++c)
            DBGrid1->setItem(i, c, new QTableWidgetItem(w[c]));
    }
}

// The posting combo starts with an empty entry carrying 0. A posting id that is not among the
// type's postings selects that entry, and pobierz then stores 0.
void Tform_rap_edit::pokaz()
{
    l_typ->setText(m_typ.kod);
    e_nr->setText(m_poz.nrDok);
    DBEdit4->setText(m_poz.dataDok.toString(kFormatDaty));
    DBEdit5->setText(m_poz.kwota.toDisplay());
    e_opis->setText(m_poz.opis);
    e_do_rozl->setText(m_poz.kwotaDoRozl.toDisplay());
    cb_dekret->clear();
    cb_dekret->addItem(QString(), 0);
    for (const auto& [id, nazwa] : DekretyTypu(tr(), m_poz.idDokTyp))
        cb_dekret->addItem(nazwa, id);
    const int i = cb_dekret->findData(m_poz.idDekret);
    cb_dekret->setCurrentIndex(i < 0 ? 0 : i);
    pokazKontrahenta();
    pokazRozliczenia();
    // A settled amount stays as it was settled.
    if (m_poz.rozliczony > 0 || !m_roz.isEmpty())
        DBEdit5->setReadOnly(true);
}

// Display mode: the save button only closes, cancel and settle are hidden, every line edit is
// read-only, and the combo and both pickers are disabled.
void Tform_rap_edit::tylkoPokaz()
{
    BitBtn2->setText(QStringLiteral("Zamknij"));
    BitBtn1->hide();
    BitBtn3->hide();
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->setReadOnly(true);
    cb_dekret->setEnabled(false);
    b_kth->setEnabled(false);
    SpeedButton4->setEnabled(false);
}

// The period limits are taken first because the date checks compare against DataOd and DataDo.
void Tform_rap_edit::otworzWTrybie(TrybEdycji tryb, const Value& klucz)
{
    DataOd = m_otwarcie.dataOd;
    DataDo = m_otwarcie.dataDo;
    m_tryb = tryb;
    const int idDok = klucz.isNull() ? 0 : klucz.toInt();
    if (tryb == TrybEdycji::Dodaj) {
        // No member chosen: no document is made.
        const std::optional<int> wybrany = okna::wybierzKontrahenta(this, kontekst());
        if (!wybrany)
            return;
        m_idKontrah = *wybrany;
    } else if (tryb == TrybEdycji::Popraw || tryb == TrybEdycji::Usun) {
        // A document deleted meanwhile: nothing happens.
        if (!wczytaj(idDok))
            return;
        // A correction of a settled document may fall back to Pokaz. m_tryb follows it, so zapisz
        // and the contractor change see the mode actually used.
        if (tryb == TrybEdycji::Popraw)
            m_tryb = tryb = trybPoprawy();
    } else if (tryb != TrybEdycji::Pokaz) {
        return;
    }
    try {
        DialogEdycji::otworzWTrybie(tryb, tryb == TrybEdycji::Dodaj ? Value() : Value(idDok));
    } catch (const DbError& e) {
        // Any other database error, or one raised before the delete was written, goes on to the
        // caller.
        if (tryb != TrybEdycji::Usun || !m_usuniety)
            throw;
        // The delete was written and its commit failed.
        ui::ShowMessage(SesjaEdycji::tekstNieudanegoZatwierdzenia(e, opisBledu(e)));
    }
}

// Example: with rozliczony 1 and a free lock the question is asked. No opens the document
// read-only; Yes sets m_rozpiac so that przygotuj unpins before the lock.
TrybEdycji Tform_rap_edit::trybPoprawy()
{
    // A document held by another workstation is refused by its lock without asking.
    if (RecordLock::zajety(m_poz.blokada) || m_poz.rozliczony == 0)
        return TrybEdycji::Popraw;
    m_rozpiac = rozpiac(QStringLiteral("przejść do edycji"));
    return m_rozpiac ? TrybEdycji::Popraw : TrybEdycji::Pokaz;
}

// rozliczony 1 adds the word for partly to the question, and co completes it. Only a Yes returns
// true.
bool Tform_rap_edit::rozpiac(const QString& co) const
{
    const QString t = QStringLiteral("Dokument został %1rozliczony.\n\nCzy chcesz rozpiąć spłaty i %2?")
                          .arg(m_poz.rozliczony == 1 ? QStringLiteral("częściowo ") : QString(), co);
    return ui::MessageBox(t, QStringLiteral("Pytanie"), ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES;
}

// Same rule as trybPoprawy: an unsettled document, or one held by another workstation, goes to
// delete without the unpinning question.
bool Tform_rap_edit::potwierdzUsuniecie() const
{
    if (RecordLock::zajety(m_poz.blokada) || m_poz.rozliczony == 0)
        return true;
    return rozpiac(QStringLiteral("usunąć dokument"));
}

void Tform_rap_edit::usunDokument(UnitOfWork& u)
{
    // Read again under the lock: what is settled now is unpinned with the delete.
    if (m_poz.rozliczony > 0)
        dokumenty::RozepnijSplaty(u, m_poz.idDok);
    // m_usuniety tells otworzWTrybie that a later database error came from the commit and not from
    // the delete.
    UsunPozycje(u, m_poz.idDok);
    m_usuniety = true;
}

// The new row takes type, period, report, account and company from the opening data and the
// contractor picked in otworzWTrybie, and is editable at once.
void Tform_rap_edit::nowa(UnitOfWork& u)
{
    const Otwarcie& n = m_otwarcie;
    m_poz = NowaPozycja(u, n.idDokTyp, n.idOkres, n.idRaport, n.idRachunek, n.idSpolki, m_idKontrah);
    m_typ = CzytajTyp(u, n.idDokTyp).value_or(TypPozycji {});
    m_edycja = true;
    setWindowTitle(QStringLiteral("Pozycja raportu"));
}

// tylkoPokaz runs before pokaz, which can still make the amount read-only for a settled document
// in edit mode.
void Tform_rap_edit::pokazModalnie()
{
    if (!m_edycja)
        tylkoPokaz();
    pokaz();
    okna::ustawFormatke(kontekst(), this, !m_edycja);
    DBEdit5->setFocus();
    wykonajModalnie();
}

// The description is passed with its 100-character limit so that an overflow error can name the
// field.
QString Tform_rap_edit::opisBledu(const DbError& e) const
{
    return okna::opisBleduBazy(e, {{QStringLiteral("Opis dokumentu"), m_poz.opis, 100}});
}

// The amount can be typed only while editing and while no settlement has frozen it.
bool Tform_rap_edit::kwotaEdytowalna() const { return m_edycja && !DBEdit5->isReadOnly(); }

// A frozen amount is not read back and keeps its stored value. A bad text shows its message and
// returns the focus to the field.
bool Tform_rap_edit::pobierzKwote()
{
    if (!kwotaEdytowalna())
        return true;
    const OdczytLiczby k = odczytajLiczbe(DBEdit5->text(), poleKwoty());
    if (!k) {
        ui::ShowMessage(k.blad);
        DBEdit5->setFocus();
        return false;
    }
    m_poz.kwota = k.wartosc;
    return true;
}

// Stops at the first field that fails, amount before date, so an earlier field may already be
// stored in m_poz.
bool Tform_rap_edit::pobierz()
{
    if (!pobierzKwote())
        return false;
    const OdczytDaty d = dataDokumentu(DBEdit4->text());
    if (!d) {
        ui::ShowMessage(d.blad);
        DBEdit4->setFocus();
        return false;
    }
    m_poz.dataDok = d.data;
    if (e_opis->text() != m_poz.opis) // an empty text shown for a NULL keeps it
        m_poz.opis = e_opis->text();
    m_poz.idDekret = cb_dekret->currentData().toInt();
    return true;
}

// On entering the amount field the open amount is recomputed: a kwota of 100.00 with settlements
// of 30.00 and 20.00 shows 50.00.
void Tform_rap_edit::DBEdit5Enter()
{
    if (!m_edycja)
        return;
    m_poz.kwotaDoRozl = m_poz.kwota - suma(m_roz);
    e_do_rozl->setText(m_poz.kwotaDoRozl.toDisplay());
}

// Leaving an editable amount makes the whole amount open. An unparsable text keeps the previous
// kwota, and its error is shown later by pobierz.
void Tform_rap_edit::DBEdit5Exit()
{
    if (!kwotaEdytowalna())
        return;
    if (const OdczytLiczby k = odczytajLiczbe(DBEdit5->text(), poleKwoty()))
        m_poz.kwota = k.wartosc;
    m_poz.kwotaDoRozl = m_poz.kwota;
    e_do_rozl->setText(m_poz.kwotaDoRozl.toDisplay());
}

void Tform_rap_edit::DBEdit4Exit()
{
    // Only while the document is edited: a shown document never holds the focus.
    if (!m_edycja || DBEdit4->isReadOnly() || odchodziDoRezygnacji(BitBtn1))
        return;
    // A date that cannot be parsed, or falls outside DataOd..DataDo, gets its message and keeps
    // the focus; the typed text is not changed.
    const OdczytDaty d = dataDokumentu(DBEdit4->text());
    if (!d) {
        ui::ShowMessage(d.blad);
        DBEdit4->setFocus();
        return;
    }
    if (const auto t = SprawdzDatePozycji(d.data, DataOd, DataDo)) {
        ui::ShowMessage(*t);
        DBEdit4->setFocus();
    }
}

// No proposals for receivable types. A valid date typed but not yet saved is used before the
// stored one.
void Tform_rap_edit::propozycja(RodzajPropozycji rodzaj)
{
    if (!kwotaEdytowalna() || m_typ.naleznosc)
        return;
    DBEdit5->setFocus();
    const QDate d = QDate::fromString(DBEdit4->text().trimmed(), kFormatDaty);
    const auto k = PropozycjaKwoty(tr(), rodzaj, m_poz.idKontrah, m_poz.idSpolki, d.isValid() ? d : m_poz.dataDok);
    if (!k) {
        ui::ShowMessage(QString::fromUtf8(komunikat::kBrakNaleznosci));
        return;
    }
    // Both the amount and the open amount take the proposal, as if nothing were settled yet.
    m_poz.kwota = m_poz.kwotaDoRozl = *k;
    DBEdit5->setText(k->toDisplay());
    e_do_rozl->setText(k->toDisplay());
}

void Tform_rap_edit::AC_PobierzKwoteSKL_OdsExecute() { propozycja(RodzajPropozycji::SkladkiZOdsetkami); }
void Tform_rap_edit::AC_PobierzKwoteSklExecute() { propozycja(RodzajPropozycji::Skladki); }
void Tform_rap_edit::AC_PobierzRozrachExecute() { propozycja(RodzajPropozycji::NaleznosciZOdsetkami); }

// With no settlements, or when the first contractor is being chosen, the new choice is taken
// without a question.
void Tform_rap_edit::AC_ListaKthExecute()
{
    if (!m_edycja)
        return;
    const std::optional<int> wybor = okna::wybierzKontrahenta(this, kontekst());
    if (!wybor)
        return;
    const int wybrany = *wybor;
    if (m_poz.idKontrah != 0 && wybrany != m_poz.idKontrah && !m_roz.isEmpty()) {
        if (ui::MessageBox(QString::fromUtf8(komunikat::kNowyKontrahent), QStringLiteral("Pytanie"),
                           ui::MB_YESNO | ui::MB_ICONQUESTION)
            != ui::IDYES)
            return;
        // A saved document is unpinned by the settle rule, which also takes back the
        // interest documents its settlements made; a new one has only its pairs to undo.
        if (m_tryb == TrybEdycji::Dodaj) {
            UsunRozliczeniaPozycji(tr(), m_poz, m_typ.naleznosc);
        } else {
            dokumenty::RozepnijSplaty(tr(), m_poz.idDok);
            m_poz.kwotaDoRozl = m_poz.kwota;
            m_poz.rozliczony = 0;
        }
        pokazRozliczenia();
        e_do_rozl->setText(m_poz.kwotaDoRozl.toDisplay());
        DBEdit5->setReadOnly(false);
    }
    m_poz.idKontrah = wybrany;
    pokazKontrahenta();
}

// The refusal looks at the open amount as it stands. The amount is then recomputed from the
// current settlements and rounded to grosze before the settle window gets it.
void Tform_rap_edit::AC_RozliczExecute()
{
    if (!m_edycja)
        return;
    if (!pobierz())
        return;
    if (m_poz.kwotaDoRozl <= Money()) {
        ui::ShowMessage(QString::fromUtf8(komunikat::kKwotaDoRozliczeniaZero));
        return;
    }
    m_poz.kwotaDoRozl = (m_poz.kwota - suma(m_roz)).roundToGrosze();
    {
        // The settle window uses this dialog's transaction and is destroyed at the end of the
        // block, before the settlements are read back.
        Tform_pozycje_roz okno(kontekst(), this);
        okno.ustawTransakcje(&tr());
        okno.IdUzytkownika = IdUzytkownika;
        okno.OtworzPozycje(m_poz.idDok, m_poz.idKontrah, m_poz.idSpolki, m_typ.naleznosc ? 1 : 0);
        okno.KwotaDoRozliczenia = m_poz.kwotaDoRozl;
        // The source is this window's row, saved or not.
        DokumentRozliczany z;
        z.idDok = m_poz.idDok;
        z.idDokTyp = m_poz.idDokTyp;
        z.kod = m_typ.kod;
        z.nrDok = m_poz.nrDok;
        z.dataDok = m_poz.dataDok;
        z.dataPlatnosci = m_poz.dataPlatnosci;
        z.dataOdsetek = m_poz.dataOdsetek;
        z.kwotaDoRozl = m_poz.kwotaDoRozl;
        z.kwotaDok = m_poz.kwota;
        z.czyNaleznosc = m_typ.naleznosc ? 1 : 0;
        z.idOkres = m_poz.idOkres;
        z.idKontrah = m_poz.idKontrah;
        z.idSpolki = m_poz.idSpolki;
        z.idOryg = m_poz.idDok;
        okno.UstawZrodlo(z);
        okno.IdOkres = m_poz.idOkres;
        okno.Pokaz();
    }
    // The open amount from the settlements now in the transaction; a settled amount is frozen.
    pokazRozliczenia();
    PoRozliczeniu(m_poz, suma(m_roz));
    e_do_rozl->setText(m_poz.kwotaDoRozl.toDisplay());
    if (m_poz.rozliczony != 0)
        DBEdit5->setReadOnly(true);
}

// The refusal names the field that gets the focus back; a refusal on any other field shows only
// the message.
bool Tform_rap_edit::sprawdz()
{
    const auto odmowa = SprawdzPozycje(m_poz, DataOd, DataDo);
    if (!odmowa)
        return true;
    ui::ShowMessage(odmowa->tekst);
    if (odmowa->pole == PoleOdmowy::Kwota)
        DBEdit5->setFocus();
    else if (odmowa->pole == PoleOdmowy::Data)
        DBEdit4->setFocus();
    return false;
}

void Tform_rap_edit::zapisz(UnitOfWork& u)
{
    // Checked by sprawdz(). Under a savepoint: a write failing half-way leaves nothing
    // behind, and the user may correct it or cancel.
    UnitOfWork zapis(u);
    ZapiszPozycje(zapis, m_poz, m_tryb == TrybEdycji::Dodaj, DataOd, DataDo);
    zapis.commit();
    // A new document gets its key only now, from the id the save gave to m_poz.
    if (m_tryb == TrybEdycji::Dodaj)
        ustawKlucz(Value(m_poz.idDok));
    // The save wrote BLOKADA 0 with the document.
    sterownik().blokadaZwolnionaZapisem();
    // After leaving edit mode, the focus handlers, Rozlicz and the contractor picker do nothing.
    m_edycja = false;
}

void Tform_rap_edit::AC_ZapiszExecute() { zapiszZPrzycisku(); }

void Tform_rap_edit::AC_RezygnujExecute()
{
    // Only this window's work is undone (an unpinning committed with the lock stays);
    // the lock is given back at the close.
    rezygnujZPrzycisku();
}
