/*
 * Edits one opening-balance document in a modal dialog run by the document driver: it shows,
 * modifies, adds or deletes the document. The nested Strona supplies the driver's steps: reading
 * the row, checking it may be changed, preparing a new one, writing and deleting. It keeps the
 * document in the window's m_dok, which pokaz copies into the controls and pobierzZFormy copies
 * back. An add first asks for a member and stops if none is chosen. A settled document refuses
 * both change and delete through wolnoZmieniac, which shows its own message.
 */
#include "Fm_bo_edit.h"
#include "window/DbControls.h"
#include "common/OdczytPol.h"
#include "documents/PoleDaty.h"
#include "documents/rules/DokTypy.h"
#include "platform/data/DbError.h"
#include "platform/data/DecimalText.h"
#include "platform/ui/Messages.h"
#include "window/UslugiPodsystemow.h"
#include "window/BledyBazy.h"
#include "window/KontekstOkien.h"
#include "window/CzesciWyboru.h"
#include "window/EditWindow.h"
#include "common/RecordLock.h"
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

using namespace orven;
using namespace orven::dokumenty;
using namespace orven::okna;
using namespace orven::wspolne;

// The driver's steps over the one document, in the window's unit.
class Tform_bo_edit::Strona final : public StronaDokumentu {
public:
    explicit Strona(Tform_bo_edit& w) : StronaDokumentu(w), m_w(w) { }

    bool czytaj(UnitOfWork& u, const Value& klucz) override
    {
        // Returns false when no document has that key, and m_dok then stays as it was.
        const auto d = WczytajDokumentBo(u.transaction(), klucz.toInt());
        if (!d)
            return false;
        m_w.m_dok = *d;
        return true;
    }
    // An add is always allowed; the other modes pass the settlement check.
    bool dozwolone(UnitOfWork&) override { return m_w.m_tryb == TrybEdycji::Dodaj || m_w.wolnoZmieniac(); }
    void edytuj() override
    {
        m_w.m_edycja = true;
        m_w.setWindowTitle(QStringLiteral("Pozycja bilansu otwarcia (Modyfikacja)"));
    }
    void nowy(UnitOfWork& u) override
    {
        // The new document is built from the company, the period and the member chosen in
        // otworzWTrybie.
        m_w.m_dok = NowyDokumentBo(u.transaction(), m_w.IdSpolki, m_w.IdOkres, m_w.m_idKontrah);
        m_w.m_edycja = true;
        m_w.setWindowTitle(QStringLiteral("Pozycja bilansu otwarcia (Dodawanie)"));
    }
    // The row is written with BLOKADA 0: the lock goes with it.
    void zapisz(UnitOfWork& u) override
    {
        // The period's days go to the rules along with whether the row is new. For an add the new
        // key is recorded, so Tform_bo::edytuj can return it through klucz().
        ZapiszDokumentBo(u.transaction(), m_w.m_dok, m_w.m_tryb == TrybEdycji::Dodaj, m_w.DataOd, m_w.DataDo);
        if (m_w.m_tryb == TrybEdycji::Dodaj)
            m_w.ustawKlucz(Value(m_w.m_dok.idDok));
        m_w.sterownik().blokadaZwolnionaZapisem();
        m_w.m_edycja = false;
        // If the commit later fails, wycofaj clears this flag again.
        m_w.m_zapisany = true;
    }
    // A row held elsewhere is not asked about: its lock refuses it.
    bool potwierdzUsuniecie() override
    {
        // A settled document shows the refusal and is never deleted.
        if (!m_w.wolnoZmieniac())
            return false;
        if (RecordLock::zajety(m_w.m_dok.blokada))
            return true;
        // Only Yes counts; No and Cancel both decline the delete.
        return ui::MessageBox(PytanieUsunieciaBo(m_w.m_dok.idDokTyp, m_w.m_dok.nrDok), QStringLiteral("Pytanie"),
                              ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION)
            == ui::IDYES;
    }
    // Zapisano takes the rule's result, so the list locates a neighbour only when a row was really
    // removed.
    void usun(UnitOfWork& u) override { m_w.Zapisano = UsunDokumentBo(u.transaction(), m_w.m_dok.idDok); }

private:
    Tform_bo_edit& m_w;
};

Tform_bo_edit::Tform_bo_edit(Kontekst& k, QWidget* owner) : DialogDokumentu(k, owner)
{
    // The driver's steps are installed before any control is built.
    ustawStrone(std::make_unique<Strona>(*this));
    setObjectName(QStringLiteral("form_bo_edit"));
    setWindowTitle(QStringLiteral("Pozycja bilansu otwarcia"));

    auto etykieta = [this](const char* nazwa) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(nazwa));
        return l;
    };
    auto pole = [this](const char* nazwa) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nazwa));
        return e;
    };
    auto* kth = new QGroupBox(QStringLiteral("Kontrahent"), this);
    auto* fk = new QFormLayout(kth);
    fk->addRow(QStringLiteral("Numer"), L_Numer = etykieta("L_Numer"));
    fk->addRow(QStringLiteral("Nazwisko"), L_Nazwisko = etykieta("L_Nazwisko"));
    fk->addRow(QStringLiteral("Imię"), L_Imie = etykieta("L_Imie"));
    fk->addRow(QStringLiteral("Drugie imię"), L_Imie2 = etykieta("L_Imie2"));
    fk->addRow(QStringLiteral("Kod pocztowy/Poczta"), L_Poczta = etykieta("L_Poczta"));
    fk->addRow(QStringLiteral("Adres"), L_Adres = etykieta("L_Adres"));
    fk->addRow(QStringLiteral("Województwo / Powiat / Gmina"), L_Jednostki = etykieta("L_Jednostki"));

    auto* dok = new QGroupBox(QStringLiteral("Dokument"), this);
    auto* fd = new QFormLayout(dok);
    CB_Typ = new QComboBox(this);
    CB_Typ->setObjectName(QStringLiteral("CB_Typ"));
    fd->addRow(QStringLiteral("Typ"), CB_Typ);
    fd->addRow(QStringLiteral("Numer"), E_NrDok = tylkoDoOdczytu(pole("E_NrDok")));
    fd->addRow(QStringLiteral("Data dokumentu"), E_DataDok = pole("E_DataDok"));
    fd->addRow(QStringLiteral("Kwota"), E_Kwota = pole("E_Kwota"));
    fd->addRow(QStringLiteral("Opis dokumentu"), E_Opis = pole("E_Opis"));
    fd->addRow(QStringLiteral("Spółka"), E_Spolka = tylkoDoOdczytu(pole("E_Spolka")));
    fd->addRow(QStringLiteral("Termin płatności"), E_DataPlatnosci = pole("E_DataPlatnosci"));
    fd->addRow(QStringLiteral("Kwota do rozliczeń"), E_KwotaDoRozl = tylkoDoOdczytu(pole("E_KwotaDoRozl")));
    // Both date fields get the same date mask; the amount field stays free text and is checked
    // when read.
    for (QLineEdit* e : {E_DataDok, E_DataPlatnosci})
        okna::ustawMaskeDaty(e);
    E_Opis->setMaxLength(100);
    // Leaving the amount field recalculates the amount to settle shown below it.
    connect(E_Kwota, &QLineEdit::editingFinished, this, [this] { opuszczonaKwota(); });

    QHBoxLayout* przyciski = przyciskiEdycji(B_Rezygnuj, B_Zapisz);
    connect(B_Rezygnuj, &QPushButton::clicked, this, [this] { AC_RezygnujExecute(); });
    connect(B_Zapisz, &QPushButton::clicked, this, [this] { AC_ZapiszExecute(); });

    auto* uklad = new QVBoxLayout(this);
    uklad->addWidget(kth);
    uklad->addWidget(dok);
    uklad->addLayout(przyciski);
}

Tform_bo_edit::~Tform_bo_edit() = default;

void Tform_bo_edit::otworzWTrybie(TrybEdycji tryb, const Value& ID_DOK)
{
    // Any other mode is ignored, and the window is never shown.
    if (tryb != TrybEdycji::Pokaz && tryb != TrybEdycji::Popraw && tryb != TrybEdycji::Dodaj
        && tryb != TrybEdycji::Usun)
        return;
    m_tryb = tryb;
    if (tryb == TrybEdycji::Dodaj) {
        // An add asks for the member first; if the choice is cancelled the driver never runs.
        const std::optional<int> wybrany = okna::wybierzKontrahenta(this, kontekst());
        if (!wybrany)
            return;
        m_idKontrah = *wybrany;
        // An add has no key yet, so an empty value is passed.
        DialogDokumentu::otworzWTrybie(tryb, Value());
        return;
    }
    DialogDokumentu::otworzWTrybie(tryb, ID_DOK);
}

bool Tform_bo_edit::wolnoZmieniac()
{
    // OdmowaRozliczonego gives a refusal text for a settled document in the current mode.
    if (const auto odmowa = OdmowaRozliczonego(m_dok.rozliczony, m_tryb)) {
        ui::MessageBox(*odmowa, QStringLiteral("Informacja"), ui::MB_OK | ui::MB_ICONINFORMATION);
        return false;
    }
    return true;
}

void Tform_bo_edit::pokazOkno()
{
    // Show mode locks the controls before they are filled.
    if (m_tryb == TrybEdycji::Pokaz)
        tylkoPokaz();
    pokaz();
    // When modifying, the type is fixed; only an add takes the type from the combo.
    if (m_tryb == TrybEdycji::Popraw)
        CB_Typ->setEnabled(false);
    wykonajModalnie();
}

void Tform_bo_edit::pokaz()
{
    // The member, types and company are read in the driver's transaction.
    const KontrahentBo k = WczytajKontrahentaBo(tr(), m_dok.idKontrah);
    L_Numer->setText(k.numer);
    L_Nazwisko->setText(k.nazwisko);
    L_Imie->setText(k.imie);
    L_Imie2->setText(k.imie2);
    L_Poczta->setText(k.poczta);
    L_Adres->setText(k.adres);
    L_Jednostki->setText(k.jednostki);
    CB_Typ->clear();
    // The combo is refilled on every show. findData gives -1 for a type not in the list, which
    // leaves the combo with no selection.
    for (const TypBo& t : TypyBo(tr()))
        CB_Typ->addItem(t.kod + QStringLiteral(" - ") + t.nazwa, t.idDokTyp);
    CB_Typ->setCurrentIndex(CB_Typ->findData(m_dok.idDokTyp));
    const SpolkaBo s = WczytajSpolkeBo(tr(), m_dok.idSpolki);
    E_Spolka->setText(s.nazwa1);
    E_NrDok->setText(m_dok.nrDok);
    E_DataDok->setText(tekstDaty(m_dok.dataDok));
    E_Kwota->setText(m_dok.kwota.toDisplay());
    E_Opis->setText(m_dok.opis);
    E_DataPlatnosci->setText(tekstDaty(m_dok.dataPlatnosci));
    E_KwotaDoRozl->setText(m_dok.kwotaDoRozl.toDisplay());
}

void Tform_bo_edit::tylkoPokaz()
{
    tylkoDoPrzegladania(B_Zapisz, B_Rezygnuj, QStringLiteral("Pozycja bilansu otwarcia (Przeglądanie)"));
}

namespace {

// The position's amount as the document's amount column holds it; a balance carried
// over may be below zero, as it always could.
PoleLiczbowe poleKwotyWymaganej() { return PoleLiczbowe::kwota(QStringLiteral("Kwota")).zUjemnymi().wymagane_(); }

} // namespace

void Tform_bo_edit::opuszczonaKwota()
{
    // Outside editing, the amount to settle is not recalculated.
    if (!m_edycja)
        return;
    // Only a valid amount is copied; for example, 150,00 also shows 150,00 as the amount to
    // settle. Invalid text leaves the field alone, and the error surfaces when saving.
    if (const OdczytLiczby m = odczytajLiczbe(E_Kwota->text(), poleKwotyWymaganej()))
        E_KwotaDoRozl->setText(m.wartosc.toDisplay());
}

bool Tform_bo_edit::pobierzZFormy()
{
    const OdczytDaty dataDok = odczytajDate(E_DataDok->text(), QStringLiteral("Data dokumentu"), true);
    const OdczytDaty platnosc = odczytajDate(E_DataPlatnosci->text(), QStringLiteral("Termin płatności"));
    const OdczytLiczby kwota = odczytajLiczbe(E_Kwota->text(), poleKwotyWymaganej());
    // All three fields are read before anything is reported, but only the first error, in the
    // order date, payment date, amount, is shown, and nothing is stored.
    for (const QString& blad : {dataDok.blad, platnosc.blad, kwota.blad})
        if (!blad.isEmpty()) {
            ui::ShowMessage(blad);
            return false;
        }
    // The type changes only on an add, and only when an item is selected.
    if (m_tryb == TrybEdycji::Dodaj && CB_Typ->currentIndex() >= 0)
        m_dok.idDokTyp = CB_Typ->currentData().toInt();
    m_dok.dataDok = dataDok.data;
    m_dok.dataPlatnosci = platnosc.data;
    m_dok.kwota = kwota.wartosc;
    if (E_Opis->text() != m_dok.opis) // an empty text shown for a NULL keeps it
        m_dok.opis = E_Opis->text();
    return true;
}

void Tform_bo_edit::AC_ZapiszExecute()
{
    // A database error keeps the window with the clerk's edits, to try again or give up.
    okna::chronione(
        [this] {
            try {
                // A refusal from the save rules is only shown as a message; other errors go to
                // chronione with the window's description.
                zapisz();
            } catch (const OdmowaZapisu& e) {
                ui::ShowMessage(e.tekst());
            }
        },
        opis());
}

void Tform_bo_edit::AC_RezygnujExecute() { rezygnujZPrzycisku(); }

void Tform_bo_edit::wycofaj()
{
    // Everything since the lock goes, a save whose commit failed too.
    m_zapisany = false;
    // The flag is cleared before the base class rolls back, so a failed commit does not count as a
    // save.
    DialogDokumentu::wycofaj();
}

QString Tform_bo_edit::opisBledu(const DbError& e) const { return okna::opisBleduBazy(e, nullptr); }
