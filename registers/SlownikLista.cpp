#include "SlownikLista.h"
#include "window/KontekstOkien.h"
#include "window/UslugiOkien.h"
#include "platform/ui/Messages.h"
#include "window/CzesciWyboru.h"

using namespace orven::okna;
using namespace orven::wspolne;

namespace orven::rejestry {

SlownikLista::SlownikLista(Kontekst& k, QWidget* owner, const Opis& opis) : ListWindow(k, owner), m_opis(opis)
{
    setObjectName(opis.nazwa);
    setWindowTitle(opis.tytul);
    ustawPoleKlucza(opis.klucz);
    m_lista->setObjectName(opis.nazwa.mid(opis.nazwa.indexOf('_') + 1).prepend(QStringLiteral("q_")));
    m_lista->setSession(&transakcjaOdczytu().transaction());
    m_lista->setSql(opis.sql);
    // Title clicks put back the field's display label: the labels are the plain titles.
    ustawKolumnySiatki(opis.kolumny);

    auto& b = zachowanie();
    b.szukanie = WariantSzukania::Drugi;
    b.czyscPoKliknieciu = opis.wyczyscPrzyKolumnie;
    b.czyscPoEnter = false;
    b.tytul = WariantTytulu::NajpierwRosnaco;
    b.aktywacja = PrzyAktywacji::Nic;
    b.dezaktywacja = PrzyDezaktywacji::Nic;
    b.czyscPrzyZmianieKolumny = opis.wyczyscPrzyKolumnie;

    // The four edit actions of a dictionary differ from the plain list's.
    zastapAkcje(AC_Pokaz, [this] { AC_PokazExecute(); });
    zastapAkcje(AC_Dodaj, [this] { AC_DodajExecute(); });
    zastapAkcje(AC_Popraw, [this] { AC_PoprawExecute(); });
    zastapAkcje(AC_Usun, [this] { AC_UsunExecute(); });
    // Pokaż, Dodaj, Popraw, Usuń, a gap, then Sortuj, Odśwież.
    m_pasekNarzedzi->clear();
    m_pasekNarzedzi->addAction(AC_Pokaz);
    m_pasekNarzedzi->addAction(AC_Dodaj);
    m_pasekNarzedzi->addAction(AC_Popraw);
    m_pasekNarzedzi->addAction(AC_Usun);
    m_pasekNarzedzi->addSeparator();
    m_pasekNarzedzi->addAction(AC_Sortuj);
    m_pasekNarzedzi->addAction(AC_Odswiez);
}

SlownikLista::~SlownikLista()
{
    // FormDestroy: the layout is stored while the grid and its dataset still exist.
    if (m_utworzona) {
        chronione([this] { orven::okna::zapiszUkladSiatek(kontekst(), this); });
    }
}

void SlownikLista::FormCreate()
{
    // A dictionary ordered on the client takes every row before its first screen, which
    // would otherwise stand in the engine's order until the last slice.
    if (!m_opis.indeks.isEmpty()) {
        m_lista->setIndexFieldNames(m_opis.indeks);
        m_lista->setFetchInSlices(0);
    }
    transakcjaOdczytu().start();
    m_lista->open();
    orven::okna::wczytajUkladSiatek(kontekst(), this);
    m_utworzona = true;
}

void SlownikLista::showEvent(QShowEvent* e)
{
    ListWindow::showEvent(e);
    orven::okna::ustawFormatke(kontekst(), this, m_lista->state() == Dataset::State::Browse);
}

void SlownikLista::przedOdswiezeniem()
{
    if (!m_opis.restartTransakcji)
        return;
    m_lista->close();
    m_lista->open();
}

void SlownikLista::otworzEdycjeW(TrybEdycji tryb, const Value& klucz)
{
    std::unique_ptr<EditWindow> okno(utworzEdycje());
    // The list's transaction only reads: the edit window locks and writes the row in a
    // transaction of its own, committed before the list is read again.
    okno->Otworz(tryb, klucz);
}

void SlownikLista::AC_PokazExecute() { otworzEdycjeW(TrybEdycji::Pokaz, biezacyKlucz()); }

void SlownikLista::AC_DodajExecute()
{
    otworzEdycjeW(TrybEdycji::Dodaj, Value(0));
    // Returns to the row that was current before the add.
    odswiez();
}

void SlownikLista::AC_PoprawExecute()
{
    const Value klucz = biezacyKlucz();
    odswiez();
    if (m_opis.blokujSiatkePrzyPoprawie)
        DBGrid1->setEnabled(false);
    try {
        otworzEdycjeW(TrybEdycji::Popraw, klucz);
    } catch (...) {
        DBGrid1->setEnabled(true);
        throw;
    }
    odswiez();
    if (m_opis.blokujSiatkePrzyPoprawie) {
        DBGrid1->setEnabled(true);
        DBGrid1->setFocus();
    }
}

void SlownikLista::AC_UsunExecute()
{
    const Value klucz = biezacyKlucz();
    odswiez();
    if (!m_lista->locate(m_opis.klucz, klucz)) {
        ui::ShowMessage(EditWindow::tekstZmienione());
        return;
    }
    if (m_lista->value(m_opis.kolumnaUzycia).toString().trimmed() == QLatin1String("Tak")) {
        ui::ShowMessage(m_opis.odmowa);
        return;
    }
    if (ui::MessageBox(m_opis.pytanie, QStringLiteral("Usuwanie !!!"), ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES)
        return;
    otworzEdycjeW(TrybEdycji::Usun, klucz);
    m_lista->refresh();
}

} // namespace orven::rejestry
