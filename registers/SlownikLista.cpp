#include "SlownikLista.h"
#include "window/KontekstOkien.h"
#include "window/WindowServices.h"
#include "platform/ui/Messages.h"
#include "window/PickerCommon.h"

namespace orven {

SlownikLista::SlownikLista(Kontekst& k, QWidget* owner, const Opis& opis) : ListWindow(k, owner), m_opis(opis)
{
    setObjectName(opis.nazwa);
    setWindowTitle(opis.tytul);
    setKeyField(opis.klucz);
    m_list->setObjectName(opis.nazwa.mid(opis.nazwa.indexOf('_') + 1).prepend(QStringLiteral("q_")));
    m_list->setSession(&kontekst().polaczenie().defaultTransaction());
    m_list->setSql(opis.sql);
    // Title clicks put back the field's display label: the labels are the plain titles.
    setListColumns(opis.kolumny);

    auto& b = behaviour();
    b.search = SearchVariant::Second;
    b.clearOnCellClick = opis.wyczyscPrzyKolumnie;
    b.clearOnEnter = false;
    b.title = TitleVariant::AscendingFirst;
    b.activate = OnActivate::Nothing;
    b.deactivate = OnDeactivate::Nothing;
    b.clearOnColumnEnter = opis.wyczyscPrzyKolumnie;

    // The four edit actions of a dictionary differ from the plain list's.
    replaceListAction(AC_Pokaz, [this] { AC_PokazExecute(); });
    replaceListAction(AC_Dodaj, [this] { AC_DodajExecute(); });
    replaceListAction(AC_Popraw, [this] { AC_PoprawExecute(); });
    replaceListAction(AC_Usun, [this] { AC_UsunExecute(); });
    // Pokaż, Dodaj, Popraw, Usuń, a gap, then Sortuj, Odśwież.
    m_toolBar->clear();
    m_toolBar->addAction(AC_Pokaz);
    m_toolBar->addAction(AC_Dodaj);
    m_toolBar->addAction(AC_Popraw);
    m_toolBar->addAction(AC_Usun);
    m_toolBar->addSeparator();
    m_toolBar->addAction(AC_Sortuj);
    m_toolBar->addAction(AC_Odswiez);
}

SlownikLista::~SlownikLista()
{
    // FormDestroy: the layout is stored while the grid and its dataset still exist.
    if (m_utworzona) {
        chronione([this] { orven::core::zapiszUkladSiatek(kontekst(), this); });
    }
}

void SlownikLista::FormCreate()
{
    if (!m_opis.indeks.isEmpty())
        m_list->setIndexFieldNames(m_opis.indeks);
    kontekst().polaczenie().defaultTransaction().ensureActive();
    m_list->open();
    orven::core::wczytajUkladSiatek(kontekst(), this);
    m_utworzona = true;
}

void SlownikLista::showEvent(QShowEvent* e)
{
    ListWindow::showEvent(e);
    orven::core::ustawFormatke(kontekst(), this, m_list->state() == Dataset::State::Browse);
}

void SlownikLista::przedOdswiezeniem()
{
    if (!m_opis.restartTransakcji)
        return;
    Transaction& tr = kontekst().polaczenie().defaultTransaction();
    m_list->close();
    // The list only reads: a fresh transaction shows what others committed since.
    UnitOfWork::startAfresh(tr);
    m_list->open();
}

void SlownikLista::otworzEdycjeW(TrybEdycji tryb, const Value& klucz)
{
    std::unique_ptr<EditWindow> okno(utworzEdycje());
    // A dictionary and its edit windows share the connection's default transaction.
    okno->ustawTransakcje(&kontekst().polaczenie().defaultTransaction(), false);
    okno->Otworz(tryb, klucz);
}

void SlownikLista::AC_PokazExecute() { otworzEdycjeW(TrybEdycji::Pokaz, currentKey()); }

void SlownikLista::AC_DodajExecute()
{
    otworzEdycjeW(TrybEdycji::Dodaj, Value(0));
    // Returns to the row that was current before the add.
    odswiez();
}

void SlownikLista::AC_PoprawExecute()
{
    const Value klucz = currentKey();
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
    const Value klucz = currentKey();
    odswiez();
    if (!m_list->locate(m_opis.klucz, klucz)) {
        ui::ShowMessage(EditWindow::tekstZmienione());
        return;
    }
    if (m_list->value(m_opis.kolumnaUzycia).toString().trimmed() == QLatin1String("Tak")) {
        ui::ShowMessage(m_opis.odmowa);
        return;
    }
    if (ui::MessageBox(m_opis.pytanie, QStringLiteral("Usuwanie !!!"), ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES)
        return;
    otworzEdycjeW(TrybEdycji::Usun, klucz);
    m_list->refresh();
}

} // namespace orven
