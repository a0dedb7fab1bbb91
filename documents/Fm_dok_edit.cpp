/*
 * Edits one document in a modal dialog: a member group, the document's fields, a positions grid,
 * and save and cancel buttons. The nested Strona is what the base dialog's driver (sterownik)
 * calls. It reads the document, checks whether it may be added or changed, reacts once the lock is
 * taken, creates a new document and writes it. otworzWTrybie sets the mode and the opening's
 * dates, then either unpins settlements on their own or hands over to
 * DialogDokumentu::otworzWTrybie, which ends in pokazOkno and its modal loop. While the window
 * runs, m_dok holds the working copy. The term, payment-date and interest-date edits keep each
 * other in step, and pobierzZFormy copies the fields back into m_dok before any write.
 */
#include "Fm_dok_edit.h"
#include "window/DbControls.h"
#include "common/OdczytPol.h"
#include "platform/data/DisplayText.h"
#include "platform/data/DecimalText.h"
#include "documents/PoleDaty.h"
#include "window/KontekstOkien.h"
#include "window/OpuszczeniePola.h"
#include "documents/rules/DokTypy.h"
#include "documents/rules/OdczytDokumentu.h"
#include "documents/rules/OkresZamkniety.h"
#include "documents/rules/PozycjeDokumentu.h"
#include "documents/rules/Rozliczanie.h"
#include "documents/rules/SqlAdresu.h"
#include "window/KontekstOkien.h"
#include "window/UslugiPodsystemow.h"
#include "platform/data/DbError.h"
#include "platform/ui/Messages.h"
#include "common/RecordLock.h"
#include "window/BledyBazy.h"
#include "window/CzesciWyboru.h"
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cstdlib>

using namespace orven;
using namespace orven::dokumenty;
using namespace orven::okna;
using namespace orven::wspolne;

namespace {

// The window's display masks, through the one number formatter of the program.
QString kwotaZMaska(Money m) { return formatMasked(Decimal {m.units(), Money::kScale}, kMoneyMask); }
// Areas are held in Money's fixed-point units too, so the same scale converts them and only the
// mask differs.
QString hektary(Money m) { return formatMasked(Decimal {m.units(), Money::kScale}, kAreaMask); }

// Days to the payment date, either way, within a century.
PoleLiczbowe poleTerminu() { return PoleLiczbowe::calkowita(QStringLiteral("Dni na termin"), 36500).zUjemnymi(); }

// Empty only when the document has no term and the stored number is zero. pobierzZFormy compares
// the edit against this same text to tell whether the user typed a term.
QString tekstTerminu(const DokumentEdycja& d)
{
    return d.bezTerminu && d.terminPlatnosci == 0 ? QString() : QString::number(d.terminPlatnosci);
}

} // namespace

// The driver's steps over the one document; its rules read and write it in the unit.
class Tform_dok_edit::Strona final : public StronaDokumentu {
public:
    // The page keeps a reference back to the window whose private members and handlers it drives.
    explicit Strona(Tform_dok_edit& w) : StronaDokumentu(w), m_w(w) { }

    // The key is taken as an integer document id; false when WczytajDokument finds no document.
    bool czytaj(UnitOfWork& u, const Value& klucz) override { return m_w.wczytaj(u, klucz.toInt()); }
    bool dozwolone(UnitOfWork& u) override
    {
        // An add is judged by the opening's type, company and period; every other mode is judged
        // as a change of the loaded document, which also decides whether the edit is restricted.
        return m_w.m_tryb == TrybEdycji::Dodaj ? m_w.wolnoDodac(u) : m_w.wolnoPoprawic(u);
    }
    // Called once the lock is taken, so the restricted layout and its notice are set up only for a
    // document actually locked.
    void edytuj() override { m_w.poBlokadzie(); }
    // Creates the new document in the driver's unit before the window is shown.
    void nowy(UnitOfWork& u) override { m_w.nowyDokument(u); }
    // The document and the release of its lock in one write.
    void zapisz(UnitOfWork& u) override
    {
        // The insert flag, the period bounds and the interest start date copied in otworzWTrybie
        // go with the document, and so do the positions that wczytajPozycje collected.
        ZapiszDokument(u, m_w.m_dok, m_w.m_tryb == TrybEdycji::Dodaj, {m_w.OkresOd, m_w.OkresDo, m_w.DataOdsetekOd},
                       m_w.m_pozycje);
        if (m_w.m_tryb == TrybEdycji::Dodaj)
            m_w.ustawKlucz(Value(m_w.m_dok.idDok));
        // The driver is told the write already released the lock, so it does not treat the lock as
        // still held.
        m_w.sterownik().blokadaZwolnionaZapisem();
        // The position buttons, the member picker and the document-date check all test m_edycja,
        // so they stop acting after the save.
        m_w.m_edycja = false;
    }

private:
    Tform_dok_edit& m_w;
};

Tform_dok_edit::Tform_dok_edit(Kontekst& k, QWidget* owner) : DialogDokumentu(k, owner)
{
    // The page is installed before any widget exists, so the driver has its steps whatever the
    // constructor does next.
    ustawStrone(std::make_unique<Strona>(*this));
    setWindowTitle(QStringLiteral("Dokument"));
    // Kept here and handed to the driver in otworzWTrybie before any read.
    IdUzytkownika = k.uzytkownik.id;

    // The groups go top to bottom in this order; polaczPola comes last because it connects edits
    // created by budujDokument.
    auto* uklad = new QVBoxLayout(this);
    budujKontrahenta(uklad);
    budujDokument(uklad);
    budujPozycje(uklad);
    budujPrzyciski(uklad);
    polaczPola();
}

// The member group (q_kth): read-only fields, the number with its "..." picker.
void Tform_dok_edit::budujKontrahenta(QLayout* uklad)
{
    auto* kth = new QGroupBox(QStringLiteral("Kontrahent"), this);
    QFont tytul = kth->font();
    // Only the title is meant to be bold. Child widgets inherit the group's font, so every field
    // below sets its own font back to normal weight.
    tytul.setBold(true);
    kth->setFont(tytul);
    auto* fk = new QFormLayout(kth);
    auto poleKth = [kth](const char* nazwa) {
        auto* e = tylkoDoOdczytu(new QLineEdit(kth));
        e->setObjectName(QLatin1String(nazwa));
        QFont zwykla = e->font();
        zwykla.setBold(false);
        e->setFont(zwykla);
        return e;
    };
    E_KthNumer = poleKth("ID_KONTRAH");
    B_ListaKth = new QPushButton(QStringLiteral("..."), kth);
    B_ListaKth->setObjectName(QStringLiteral("AC_ListaKth"));
    // Without this, the picker could become the dialog's default button and be pressed by Enter
    // typed in another field.
    B_ListaKth->setAutoDefault(false);
    auto* numer = new QHBoxLayout;
    numer->addWidget(E_KthNumer);
    numer->addWidget(B_ListaKth);
    numer->addStretch();
    fk->addRow(QStringLiteral("Numer"), numer);
    E_KthNazwisko = poleKth("NAZWISKO");
    fk->addRow(QStringLiteral("Nazwisko"), E_KthNazwisko);
    E_KthImie = poleKth("IMIE");
    fk->addRow(QStringLiteral("Imię"), E_KthImie);
    E_KthImie2 = poleKth("IMIE2");
    fk->addRow(QStringLiteral("Drugie imię"), E_KthImie2);
    E_KthPoczta = poleKth("S_POCZTA");
    fk->addRow(QStringLiteral("Kod pocztowy/Poczta"), E_KthPoczta);
    E_KthAdres = poleKth("ADRES");
    fk->addRow(QStringLiteral("Adres"), E_KthAdres);
    E_KthWoj = poleKth("S_WOJ");
    fk->addRow(QStringLiteral("Województwo / Powiat / Gmina"), E_KthWoj);
    connect(B_ListaKth, &QPushButton::clicked, this, &Tform_dok_edit::AC_ListaKthExecute);
    uklad->addWidget(kth);
}

void Tform_dok_edit::budujDokument(QLayout* uklad)
{
    auto* dokument = new QGroupBox(QStringLiteral("Dokument"), this);
    auto* f = new QFormLayout(dokument);
    L_Typ = new QLabel(dokument);
    QFont pogrubiona = L_Typ->font();
    pogrubiona.setBold(true);
    L_Typ->setFont(pogrubiona);
    L_Numer = new QLabel(dokument);
    // Numbers line up on the right like the amounts.
    L_Numer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f->addRow(QStringLiteral("Typ"), L_Typ);
    f->addRow(QStringLiteral("Numer"), L_Numer);
    E_DataDok = new QLineEdit(dokument);
    okna::ustawMaskeDaty(E_DataDok);
    f->addRow(QStringLiteral("Data dokumentu"), E_DataDok);
    // Read-only until AC_PozZmienKwoteExecute unlocks it for a write-off. pobierzZFormy reads the
    // amount only once it is editable.
    E_Kwota = tylkoDoOdczytu(new QLineEdit(dokument));
    f->addRow(QStringLiteral("Kwota"), E_Kwota);
    // These three edits have no members of their own. pokazWartosci finds them again by an object
    // name equal to the label, so label and lookup text must stay identical.
    for (const char* etykieta : {"Koszty upomnienia", "Odsetki", "Kwota do rozliczeń"}) {
        auto* e = tylkoDoOdczytu(new QLineEdit(dokument));
        e->setObjectName(QString::fromUtf8(etykieta));
        f->addRow(QString::fromUtf8(etykieta), e);
    }
    // Editable: typing a number of days recomputes the payment and interest dates through
    // zmienionyTermin.
    E_Termin = new QLineEdit(dokument);
    E_Termin->setAlignment(Qt::AlignRight);
    f->addRow(QStringLiteral("Dni na termin"), E_Termin);
    E_DataPlatnosci = new QLineEdit(dokument);
    okna::ustawMaskeDaty(E_DataPlatnosci);
    f->addRow(QStringLiteral("Termin płatności"), E_DataPlatnosci);
    E_DataOdsetek = tylkoDoOdczytu(new QLineEdit(dokument));
    f->addRow(QStringLiteral("Data odsetek"), E_DataOdsetek);
    E_Opis = new QLineEdit(dokument);
    // The same 100 characters that opisBledu gives as the description's limit.
    E_Opis->setMaxLength(100);
    f->addRow(QStringLiteral("Opis dokumentu"), E_Opis);
    auto* spolka = new QLabel(dokument);
    // Found again by this name in pokazWartosci, which puts the company's name here.
    spolka->setObjectName(QStringLiteral("Spółka"));
    f->addRow(QStringLiteral("Spółka"), spolka);
    // Filled per document type in wczytajDekrety; its current item's data becomes the document's
    // decree on save.
    CB_Dekret = new QComboBox(dokument);
    f->addRow(QStringLiteral("Dekret"), CB_Dekret);
    uklad->addWidget(dokument);
}

void Tform_dok_edit::budujPozycje(QLayout* uklad)
{
    auto* pozycje = new QGroupBox(QStringLiteral("   Pozycje dokumentu"), this);
    auto* up = new QVBoxLayout(pozycje);
    G_Pozycje = new QTableWidget(pozycje);
    // Positions change only through the buttons below, never by typing into the grid.
    G_Pozycje->setEditTriggers(QAbstractItemView::NoEditTriggers);
    G_Pozycje->setSelectionBehavior(QAbstractItemView::SelectRows);
    G_Pozycje->verticalHeader()->hide();
    up->addWidget(G_Pozycje);
    auto* pasek = new QHBoxLayout;
    B_Pobierz = new QPushButton(QStringLiteral("Pobierz"), pozycje);
    B_UsunPozycje = new QPushButton(QStringLiteral("Usuń pozycję"), pozycje);
    pasek->addWidget(B_Pobierz);
    pasek->addWidget(B_UsunPozycje);
    // Hidden in pokazOkno unless the window adds a document or the document is a write-off; the
    // handler also refuses any other type.
    B_Odblokuj = new QPushButton(QStringLiteral("Odblokuj kwotę dokumentu"), pozycje);
    B_Odblokuj->setToolTip(QStringLiteral("Odblokuj kwotę dokumentu - tulko dla dokumentów Umorzenia"));
    pasek->addWidget(B_Odblokuj);
    connect(B_Odblokuj, &QPushButton::clicked, this, &Tform_dok_edit::AC_PozZmienKwoteExecute);
    pasek->addStretch();
    up->addLayout(pasek);
    connect(B_Pobierz, &QPushButton::clicked, this, &Tform_dok_edit::AC_Poz_PobierzExecute);
    connect(B_UsunPozycje, &QPushButton::clicked, this, &Tform_dok_edit::AC_Poz_UsunExecute);
    uklad->addWidget(pozycje);
}

void Tform_dok_edit::budujPrzyciski(QBoxLayout* uklad)
{
    // przyciskiEdycji sets B_Rezygnuj and B_Zapisz, so they can be connected only after it
    // returns.
    uklad->addLayout(przyciskiEdycji(B_Rezygnuj, B_Zapisz));
    connect(B_Zapisz, &QPushButton::clicked, this, &Tform_dok_edit::AC_ZapiszExecute);
    connect(B_Rezygnuj, &QPushButton::clicked, this, &Tform_dok_edit::AC_RezygnujExecute);
}

void Tform_dok_edit::polaczPola()
{
    // The couplings react to the user's typing only, never to values the program sets.
    connect(E_Termin, &QLineEdit::textEdited, this, &Tform_dok_edit::zmienionyTermin);
    connect(E_DataPlatnosci, &QLineEdit::textEdited, this, &Tform_dok_edit::zmienionaDataPlatnosci);
    // The date is checked when the user leaves the field, not on each keystroke.
    connect(E_DataDok, &QLineEdit::editingFinished, this, &Tform_dok_edit::opuszczonaDataDok);
}

Tform_dok_edit::~Tform_dok_edit() = default;

// Takes any SQL session: the driver passes its unit, and rozepnijSplaty passes a transaction.
// m_blokada keeps the lock as read, for wolnoPoprawic to test.
bool Tform_dok_edit::wczytaj(SqlSession& s, int idDok)
{
    const auto w = orven::dokumenty::WczytajDokument(s, idDok);
    if (!w)
        return false;
    m_dok = w->dok;
    m_kod = w->kod;
    m_blokada = w->blokada;
    return true;
}

// Run on opening, after positions change and after a refused save, so the fields always show what
// m_dok now holds.
void Tform_dok_edit::pokazWartosci()
{
    const DokumentEdycja& d = m_dok;
    L_Typ->setText(m_kod);
    L_Numer->setText(d.nrDok);
    E_DataDok->setText(tekstDaty(d.dataDok));
    E_Kwota->setText(kwotaZMaska(d.kwota));
    findChild<QLineEdit*>(QStringLiteral("Koszty upomnienia"))->setText(kwotaZMaska(d.kosztyUpomnienia));
    findChild<QLineEdit*>(QStringLiteral("Odsetki"))->setText(kwotaZMaska(d.odsetki));
    findChild<QLineEdit*>(QStringLiteral("Kwota do rozliczeń"))->setText(kwotaZMaska(d.kwotaDoRozl));
    E_Termin->setText(tekstTerminu(d));
    E_DataPlatnosci->setText(tekstDaty(d.dataPlatnosci));
    E_DataOdsetek->setText(tekstDaty(d.dataOdsetek));
    E_Opis->setText(d.opis);

    // The company name is read through the driver's transaction, the same one that holds the
    // document.
    findChild<QLabel*>(QStringLiteral("Spółka"))
        ->setText(orven::dokumenty::NazwaSpolki(sterownik().transakcja(), d.idSpolki));
    pokazKontrahenta();
}

void Tform_dok_edit::pokazKontrahenta()
{
    // When no member is found, all seven fields are cleared rather than left showing the previous
    // member.
    const auto k = orven::dokumenty::WczytajKontrahentaDokumentu(sterownik().transakcja(), m_dok.idKontrah);
    const QString teksty[] = {k ? k->numer : QString(),    k ? k->nazwisko : QString(), k ? k->imie : QString(),
                              k ? k->imie2 : QString(),    k ? k->poczta : QString(),   k ? k->adres : QString(),
                              k ? k->jednostki : QString()};
    QLineEdit* pola[] = {E_KthNumer, E_KthNazwisko, E_KthImie, E_KthImie2, E_KthPoczta, E_KthAdres, E_KthWoj};
    // Seven is the length of both arrays, which pair each text with its edit in the same order.
    for (int i = 0; i < 7; ++i) {
        pola[i]->setText(teksty[i]);
        pola[i]->setCursorPosition(0); // a long address shows from its start
    }
}

void Tform_dok_edit::wczytajDekrety()
{
    CB_Dekret->clear();
    // The first item, with data 0, stands for no decree.
    CB_Dekret->addItem(QString(), 0);
    for (const auto& d : orven::dokumenty::DekretyTypu(sterownik().transakcja(), m_dok.idDokTyp))
        CB_Dekret->addItem(d.nazwa, d.idDekret);
    const int i = CB_Dekret->findData(m_dok.idDekret);
    // A stored decree not offered for this type falls back to the empty item. Because
    // pobierzZFormy writes the current data back, such a document is saved with decree 0.
    CB_Dekret->setCurrentIndex(i < 0 ? 0 : i);
}

namespace {

// The positions' columns as wide as their titles and values, all of them in view.
void pokazKolumny(QTableWidget* g)
{
    g->resizeColumnsToContents();
    // The minimum width is both frames plus the scrollbar's width plus every column. For example,
    // frame 1, scrollbar 17 and five columns of 80 give 2 + 17 + 400 = 419.
    int w = 2 * g->frameWidth() + g->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < g->columnCount(); ++c)
        w += g->columnWidth(c);
    g->setMinimumWidth(w);
}

} // namespace

// There are three cases. A contribution lists its plots, each with its id in UserRole. Cash types
// list nothing. Every other type lists the referenced documents and refills m_pozycje, the list
// the save writes. For a contribution, m_pozycje stays empty.
void Tform_dok_edit::wczytajPozycje()
{
    G_Pozycje->clear();
    m_pozycje.clear();
    const int t = m_dok.idDokTyp;
    if (t == Skladka) {
        const auto dzialki = orven::dokumenty::DzialkiSkladki(sterownik().transakcja(), m_dok.idDok, m_dok.idKontrah);
        G_Pozycje->setColumnCount(5);
        G_Pozycje->setHorizontalHeaderLabels({QStringLiteral("Nr działki"), QStringLiteral("Forma"),
                                              QStringLiteral("Rowy"), QStringLiteral("Dreny"),
                                              QStringLiteral("Miejscowość")});
        G_Pozycje->setRowCount(int(dzialki.size()));
        for (int i = 0; i < dzialki.size(); ++i) {
            const auto& r = dzialki[i];
            G_Pozycje->setItem(i, 0, new QTableWidgetItem(r.nrDzialki));
            // The plot id is what AC_Poz_UsunExecute and AC_ListaKthExecute later read from column
            // 0.
            G_Pozycje->item(i, 0)->setData(Qt::UserRole, r.idDzialki);
            G_Pozycje->setItem(i, 1, new QTableWidgetItem(r.forma));
            G_Pozycje->setItem(i, 2, new QTableWidgetItem(hektary(r.powM)));
            G_Pozycje->setItem(i, 3, new QTableWidgetItem(hektary(r.powD)));
            G_Pozycje->setItem(i, 4, new QTableWidgetItem(r.miejscowosc));
        }
        pokazKolumny(G_Pozycje);
        return;
    }
    if (typKasowy(t))
        return;
    // The referenced documents; "Dni po term." counts from the date the window opened with.
    const auto listowane = orven::dokumenty::DokumentyListowane(sterownik().transakcja(), m_dok.idDok, m_dok.dataDok);
    G_Pozycje->setColumnCount(6);
    G_Pozycje->setHorizontalHeaderLabels({QStringLiteral("Data dokumentu"), QStringLiteral("Numer dokumentu"),
                                          QStringLiteral("Data płatności"), QStringLiteral("Dni po term."),
                                          QStringLiteral("Kwota dokumentu"), QStringLiteral("Kwota pozostała")});
    G_Pozycje->setRowCount(int(listowane.size()));
    for (int i = 0; i < listowane.size(); ++i) {
        const auto& r = listowane[i];
        G_Pozycje->setItem(i, 0, new QTableWidgetItem(tekstDaty(r.dataDok)));
        G_Pozycje->setItem(i, 1, new QTableWidgetItem(r.numer));
        G_Pozycje->setItem(i, 2, new QTableWidgetItem(tekstDaty(r.dataPlatnosci)));
        G_Pozycje->setItem(i, 3, new QTableWidgetItem(QString::number(r.dniPoTerminie)));
        G_Pozycje->setItem(i, 4, new QTableWidgetItem(r.kwota.toDisplay()));
        G_Pozycje->setItem(i, 5, new QTableWidgetItem(r.pozycja.kwotaDoRozl.toDisplay()));
        // m_pozycje is kept row for row with the grid, in the same order.
        m_pozycje.push_back(r.pozycja);
    }
    pokazKolumny(G_Pozycje);
}

// In a restricted edit the dates, term, positions and member are frozen; the description and
// decree stay editable.
void Tform_dok_edit::ograniczEdycje()
{
    E_DataDok->setReadOnly(true);
    E_Termin->setReadOnly(true);
    E_DataPlatnosci->setReadOnly(true);
    B_Pobierz->setEnabled(false);
    B_UsunPozycje->setEnabled(false);
    B_ListaKth->setEnabled(false);
}

// A null transaction leaves the window on its own transaction; a non-null one is marked as lent by
// the second argument.
void Tform_dok_edit::ustawTransakcje(Transaction* trs) { sterownik().ustawTransakcje(trs, trs != nullptr); }

void Tform_dok_edit::otworzWTrybie(TrybEdycji tryb, const Value& idDok)
{
    const Otwarcie& o = m_otwarcie;
    // Delete mode is used only for unpinning; without that request the call does nothing.
    if (tryb == TrybEdycji::Usun && !o.rozepnijSplaty)
        return;
    // The user goes to the driver before any read or lock.
    sterownik().ustawUzytkownika(IdUzytkownika);
    m_tryb = tryb;
    // Copied before the branch; the save and the date couplings read these members.
    OkresOd = o.okresOd;
    OkresDo = o.okresDo;
    DataOdsetekOd = o.dataOdsetekOd;
    if (o.rozepnijSplaty) {
        rozepnijSplaty(idDok.toInt());
        return;
    }
    // A lender leaves its commits to the window: the lock and the save are committed
    // in its transaction, with its pending work.
    sterownik().zatwierdzajPozyczona();
    // An add passes an empty key, so nothing is read by id.
    DialogDokumentu::otworzWTrybie(tryb, tryb == TrybEdycji::Dodaj ? Value() : idDok);
    // Refused before it was shown: whatever the opening wrote goes.
    if (!m_pokazane)
        porzuc();
}

// Silent: asked and done in the window's unit; committed here on a transaction of the
// window's own, left for the lender to commit in a lent one.
void Tform_dok_edit::rozepnijSplaty(int idDok)
{
    Transaction& tr = sterownik().transakcja();
    // The transaction must be active before wczytaj reads through it.
    tr.ensureActive();
    // An unknown id ends the unpinning silently.
    if (!wczytaj(tr, idDok))
        return;
    const QString nazwa = m_kod + QLatin1Char(' ') + m_dok.nrDok;
    // A value of 0 or below means nothing is settled, so the user gets a notice with only an OK
    // button.
    if (m_dok.rozliczony < 1) {
        ui::MessageDlg(QStringLiteral("Dokument ") + nazwa + QStringLiteral(" nie wymaga rozpięcia spłat."),
                       ui::DlgType::Confirmation, {ui::Ok});
        return;
    }
    if (ui::MessageDlg(QStringLiteral("Czy rozpiąć spłaty dokumentu?\n\n") + nazwa, ui::DlgType::Confirmation,
                       {ui::Yes, ui::No})
        != ui::Yes)
        return;
    // The unpinning is written in the driver's unit, the unit that zamknij then ends.
    orven::dokumenty::RozepnijSplaty(sterownik().jednostka(), m_dok.idDok);
    sterownik().doZatwierdzenia();
    // zamknij reports a failure as an error value. The unit is then abandoned before the error is
    // rethrown, so nothing half-written stays.
    if (const auto blad = sterownik().zamknij(strona())) {
        sterownik().porzuc(strona());
        throw DbError(*blad);
    }
}

// Checks run in this order: closed period, lock, uses in other documents, unpinning. Only the
// first two refuse the change; the others can only restrict it.
bool Tform_dok_edit::wolnoPoprawic(UnitOfWork& u)
{
    // A closed period allows no change, whoever opens the document.
    if (orven::dokumenty::OkresZamkniety(u, m_dok.idSpolki, m_dok.idOkres)) {
        ui::ShowMessage(komunikatOkresu::kModyfikacja);
        return false;
    }
    // Refused whoever holds it, this user included: a lock left by a crashed
    // run is released by the shell, not by opening the document.
    if (RecordLock::zajety(m_blokada)) {
        ui::ShowMessage(dokumentZablokowany());
        return false;
    }
    m_uzycia = orven::dokumenty::UzyciaDokumentu(u, m_dok.idDok);
    // The unpinning runs in the window's unit and is committed with the lock.
    m_ograniczona = m_uzycia > 0 || !rozepnijPrzedEdycja(u);
    return true;
}

void Tform_dok_edit::poBlokadzie()
{
    m_edycja = true;
    if (m_ograniczona) {
        ograniczEdycje();
        // The notice is only stored here; pokazOkno shows it. A restriction caused by a declined
        // unpinning gets no notice.
        if (m_uzycia > 0)
            m_informacja = QStringLiteral("Dokument ") + m_kod + QLatin1Char(' ') + m_dok.nrDok
                + QStringLiteral(" został użyty w innych dokumentach.\n\nOgraniczona modyfikacja.");
    }
    setWindowTitle(QStringLiteral("Dokument (Modyfikacja)"));
}

bool Tform_dok_edit::rozepnijPrzedEdycja(UnitOfWork& u)
{
    // Nothing settled means nothing to unpin, and the edit goes ahead unrestricted.
    if (m_dok.rozliczony <= 0)
        return true;
    // A value of 1 reads as partly settled; any higher value drops the word. For example, 2 gives
    // "Dokument został rozliczony."
    const QString pytanie = QStringLiteral("Dokument został ")
        + (m_dok.rozliczony == 1 ? QStringLiteral("częściowo ") : QString())
        + QStringLiteral("rozliczony.\n\nCzy chcesz rozpiąć spłaty i przejść do edycji?");
    // Answering No returns false, which makes wolnoPoprawic restrict the edit.
    if (ui::MessageBox(pytanie, QStringLiteral("Pytanie"), ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES)
        return false;
    orven::dokumenty::RozepnijSplaty(u, m_dok.idDok);
    return true;
}

bool Tform_dok_edit::wolnoDodac(UnitOfWork& u)
{
    // These two types are refused outright, before the period is checked.
    if (m_otwarcie.idDokTyp == BoNaleznosc || m_otwarcie.idDokTyp == Odsetki) {
        ui::ShowMessage(QStringLiteral("Dla tego typu dokumentu operacja zablokowana."));
        return false;
    }
    // Checked before a number is drawn, so a refusal uses none up.
    if (orven::dokumenty::OkresZamkniety(u, m_otwarcie.idSpolki, m_otwarcie.idOkres)) {
        ui::ShowMessage(komunikatOkresu::kWprowadzanie);
        return false;
    }
    return true;
}

void Tform_dok_edit::nowyDokument(UnitOfWork& u)
{
    // Today's date is the new document's date; type, period, company and member come from the
    // opening.
    const auto nowy = orven::dokumenty::NowyDokument(u, m_otwarcie.idDokTyp, m_otwarcie.idOkres, m_otwarcie.idSpolki,
                                                     m_otwarcie.idKontrah, QDate::currentDate());
    m_dok = nowy.dok;
    m_kod = nowy.kod;
    m_edycja = true;
    setWindowTitle(QStringLiteral("Dokument (Dodawanie)"));
}

void Tform_dok_edit::tylkoPokaz()
{
    // Save and cancel are handled by the shared helper; the position buttons are hidden rather
    // than disabled.
    tylkoDoPrzegladania(B_Zapisz, B_Rezygnuj, QStringLiteral("Dokument (Przeglądanie)"));
    B_Pobierz->hide();
    B_UsunPozycje->hide();
    B_ListaKth->setEnabled(false);
}

void Tform_dok_edit::pokazOkno()
{
    if (m_tryb == TrybEdycji::Pokaz)
        tylkoPokaz();
    // This keeps the unlock button for adds of any type and for write-off documents.
    if (m_tryb != TrybEdycji::Dodaj && m_dok.idDokTyp != Umorzenie)
        B_Odblokuj->hide();
    // Values, positions and decrees are read in this order, each through the driver's transaction.
    pokazWartosci();
    wczytajPozycje();
    wczytajDekrety();
    E_DataDok->setFocus();
    // Shown over the register once the lock and reads are done, right before this
    // window's own loop: shown earlier, over whichever window was active, it stayed
    // hidden until the next click.
    if (!m_informacja.isEmpty())
        ui::MessageBox(parentWidget(), m_informacja, QStringLiteral("Informacja"), ui::MB_OK | ui::MB_ICONINFORMATION);
    m_pokazane = true;
    // Blocks until the window closes.
    wykonajModalnie();
}

bool Tform_dok_edit::pobierzZFormy()
{
    const OdczytDaty dataDok = odczytajDate(E_DataDok->text(), QStringLiteral("Data dokumentu"), true);
    const OdczytDaty dataPlatnosci = odczytajDate(E_DataPlatnosci->text(), QStringLiteral("Termin płatności"));
    // Neither date is written to m_dok unless both read correctly; focus goes to the first field
    // that failed.
    if (!dataDok || !dataPlatnosci) {
        ui::ShowMessage(!dataDok ? dataDok.blad : dataPlatnosci.blad);
        (!dataDok ? E_DataDok : E_DataPlatnosci)->setFocus();
        return false;
    }
    if (!E_Kwota->isReadOnly()) {
        // The unlocked write-off amount.
        const OdczytLiczby k
            = odczytajLiczbe(E_Kwota->text(), PoleLiczbowe::kwota(QStringLiteral("Kwota")).wymagane_());
        if (!k) {
            ui::ShowMessage(k.blad);
            E_Kwota->setFocus();
            return false;
        }
        m_dok.kwota = k.wartosc;
    }
    // Read only when typed: a stored term is kept as it is.
    const bool terminZmieniony = E_Termin->text() != tekstTerminu(m_dok);
    OdczytLiczby termin;
    termin.poprawny = true;
    // Marked valid in advance so that an untouched term passes the check below.
    if (terminZmieniony)
        termin = odczytajLiczbe(E_Termin->text(), poleTerminu());
    if (!termin) {
        ui::ShowMessage(termin.blad);
        E_Termin->setFocus();
        return false;
    }
    // The interest date follows the dates the clerk changed; an untouched document keeps
    // the one stored (the payment date's coupling has already set it as typed).
    const bool dataZmieniona = dataDok.data != m_dok.dataDok || dataPlatnosci.data != m_dok.dataPlatnosci;
    m_dok.dataDok = dataDok.data;
    m_dok.dataPlatnosci = dataPlatnosci.data;
    if (dataZmieniona)
        m_dok.dataOdsetek = DataOdsetekDokumentu(m_dok.idDokTyp, m_dok.dataPlatnosci, DataOdsetekOd);
    // An empty term is none: a NULL stays NULL.
    if (terminZmieniony) {
        // The integer part of the parsed number. "14" is parsed as 14 whole units, so units / kOne
        // gives 14.
        m_dok.terminPlatnosci = int(termin.wartosc.units() / Money::kOne);
        // Clearing the edit records that the document has no term.
        m_dok.bezTerminu = termin.pusty;
    }
    // What the edit merely showed is not written back: an empty text keeps a NULL.
    if (E_Opis->text() != m_dok.opis)
        m_dok.opis = E_Opis->text();
    // The empty first item writes 0.
    m_dok.idDekret = CB_Dekret->currentData().toInt();
    return true;
}

QString Tform_dok_edit::opisBledu(const DbError& e) const
{
    // Database errors are described with the description field and its 100-character limit, the
    // same limit the edit enforces.
    return okna::opisBleduBazy(e, {{QStringLiteral("Opis"), m_dok.opis, 100}});
}

void Tform_dok_edit::AC_ZapiszExecute()
{
    okna::chronione(
        [this] {
            try {
                zapisz();
            } catch (const OdmowaZapisu& e) {
                pokazWartosci();
                ui::MessageDlg(e.tekst(), ui::DlgType::Warning, {ui::Ok});
            }
        },
        opis());
}

void Tform_dok_edit::AC_RezygnujExecute() { rezygnujZPrzycisku(); }

void Tform_dok_edit::wycofaj()
{
    // An add keeps nothing of the new document, so it is abandoned; a change goes through the base
    // class.
    if (m_tryb == TrybEdycji::Dodaj) {
        // Nothing of the new document stays, a save whose commit failed included; a
        // lender's pending work does.
        porzuc();
        return;
    }
    // Back to the document as it was locked, the released lock seen at once.
    DialogDokumentu::wycofaj();
}

void Tform_dok_edit::zmienionyTermin()
{
    // Runs on each keystroke in the term field.
    const auto dataDok = parseTypedDate(E_DataDok->text());
    // What is no number yet waits for the save's check, which names the field.
    const OdczytLiczby termin = odczytajLiczbe(E_Termin->text(), poleTerminu());
    // An unreadable date, an unreadable term or an empty term changes nothing yet.
    if (!dataDok || !dataDok->isValid() || !termin || termin.pusty)
        return;
    // A negative term is accepted by poleTerminu. For example, document date D with term 14 gives
    // D + 14, and term -3 gives D - 3.
    m_dok.dataPlatnosci = dataDok->addDays(termin.wartosc.units() / Money::kOne);
    // setText here does not trigger zmienionaDataPlatnosci, because that coupling listens to
    // typing only.
    E_DataPlatnosci->setText(tekstDaty(m_dok.dataPlatnosci));
    m_dok.dataOdsetek = DataOdsetekDokumentu(m_dok.idDokTyp, m_dok.dataPlatnosci, DataOdsetekOd);
    E_DataOdsetek->setText(tekstDaty(m_dok.dataOdsetek));
}

void Tform_dok_edit::zmienionaDataPlatnosci()
{
    const auto dataDok = parseTypedDate(E_DataDok->text());
    const auto platnosc = parseTypedDate(E_DataPlatnosci->text());
    if (!dataDok || !platnosc || !dataDok->isValid() || !platnosc->isValid())
        return;
    m_dok.dataPlatnosci = *platnosc;
    // The distance is shown without its sign: a payment date 10 days before the document date
    // shows as 10, not -10.
    E_Termin->setText(QString::number(std::abs(dataDok->daysTo(*platnosc))));
    m_dok.dataOdsetek = DataOdsetekDokumentu(m_dok.idDokTyp, m_dok.dataPlatnosci, DataOdsetekOd);
    E_DataOdsetek->setText(tekstDaty(m_dok.dataOdsetek));
}

void Tform_dok_edit::opuszczonaDataDok()
{
    // Only while the document is being changed: a shown document keeps no one in its edit.
    if (!m_edycja || E_DataDok->isReadOnly() || odchodziDoRezygnacji(B_Rezygnuj))
        return;
    // An invalid date is announced and focus goes back, keeping the user in the field.
    if (const OdczytDaty d = odczytajDate(E_DataDok->text(), QStringLiteral("Data dokumentu")); !d) {
        ui::ShowMessage(d.blad);
        E_DataDok->setFocus();
    }
}

void Tform_dok_edit::AC_Poz_PobierzExecute()
{
    if (!m_edycja)
        return;
    // Types numbered 5 and above are refused.
    if (m_dok.idDokTyp >= 5) {
        ui::ShowMessage(QStringLiteral("Dla tego typu dokumentu operacja zablokowana."));
        return;
    }
    // The form is read first, so the fetch works on the dates and term as the user typed them; a
    // bad field stops it with its own message.
    if (!pobieraPozycje(m_dok.idDokTyp) || !pobierzZFormy())
        return;
    PobierzPozycje(sterownik().jednostka(), m_dok);
    // The fetch can change amounts as well as positions, so both are redrawn.
    pokazWartosci();
    wczytajPozycje();
}

void Tform_dok_edit::AC_Poz_UsunExecute()
{
    if (!m_edycja)
        return;
    if (m_dok.idDokTyp != Skladka) {
        ui::ShowMessage(QStringLiteral("Dla tego typu dokumentu operacja zablokowana."));
        return;
    }
    const int wiersz = G_Pozycje->currentRow();
    // With no selected row, or an empty first cell, the handler does nothing.
    if (wiersz < 0 || !G_Pozycje->item(wiersz, 0))
        return;
    QTableWidgetItem* it = G_Pozycje->item(wiersz, 0);
    if (ui::MessageDlg(QStringLiteral("Czy usunąć działkę o numerze: ") + it->text() + QStringLiteral("?"),
                       ui::DlgType::Confirmation, {ui::Yes, ui::No})
        != ui::Yes)
        return;
    // Runs after the confirmation, so declining never triggers a field error.
    if (!pobierzZFormy())
        return;
    // The plot is taken from the id stored in the row's UserRole, not from its displayed number.
    UsunPozycjeSkladki(sterownik().jednostka(), m_dok, it->data(Qt::UserRole).toInt());
    pokazWartosci();
    wczytajPozycje();
}

void Tform_dok_edit::AC_PozZmienKwoteExecute()
{
    if (!m_edycja) {
        ui::ShowMessage(QStringLiteral("Opcja dostępna tylko w trybie edycji."));
        return;
    }
    if (m_dok.idDokTyp != Umorzenie) {
        ui::ShowMessage(QStringLiteral("Opcja dostępna tylko dla dokumentów Umorzenia."));
        return;
    }
    // Once editable, the amount is read and required by pobierzZFormy on the next save, fetch or
    // delete.
    E_Kwota->setReadOnly(false);
    // Focus is allowed so the user can click or tab into the field.
    E_Kwota->setFocusPolicy(Qt::StrongFocus);
    E_Kwota->setFocus();
}

void Tform_dok_edit::AC_ListaKthExecute()
{
    if (!m_edycja)
        return;
    const std::optional<int> wybrany = okna::wybierzKontrahenta(this, kontekst());
    if (!wybrany)
        return;
    // A first member, or the same member picked again, needs no question and removes nothing.
    if (m_dok.idKontrah != 0 && m_dok.idKontrah != *wybrany) {
        if (ui::MessageBox(QStringLiteral("Został wybrany nowy kontrahent.\nCzy przypisać nowego kontrahenta i usunąć "
                                          "istniejące pozycje dokumentu?"),
                           QStringLiteral("Pytanie"), ui::MB_YESNO | ui::MB_ICONQUESTION)
            != ui::IDYES)
            return;
        // Every listed position of this document goes; the rollback of "Rezygnuj" brings them back.
        QVector<int> listowane;
        // For contributions the plot ids come from the grid's UserRole; for other types they come
        // from the idDzialki of m_pozycje.
        if (m_dok.idDokTyp == Skladka) {
            for (int i = 0; i < G_Pozycje->rowCount(); ++i)
                if (G_Pozycje->item(i, 0))
                    listowane << G_Pozycje->item(i, 0)->data(Qt::UserRole).toInt();
        } else {
            for (const PozycjaUmorzenia& p : m_pozycje)
                listowane << p.idDzialki;
        }
        orven::dokumenty::UsunPozycjeDokumentu(sterownik().jednostka(), m_dok.idDok, m_dok.idDokTyp, listowane);
    }
    // The new member is shown, and the positions are re-read for the changed document.
    m_dok.idKontrah = *wybrany;
    pokazKontrahenta();
    wczytajPozycje();
}
