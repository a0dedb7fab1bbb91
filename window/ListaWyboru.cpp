/*
 * A picker list that keeps only Sortuj and Odśwież and reads in the register's own reading
 * transaction. A double click emits wybor, which dodajWybierz ties to the dialog's F10 "Wybierz"
 * action.
 */
#include "window/ListaWyboru.h"
#include "window/CzesciWyboru.h"

using namespace orven::wspolne;

namespace orven::okna {

ListaWyboru::ListaWyboru(Kontekst& k, QWidget* parent, const QString& keyField) : ListWindow(k, parent)
{
    // Closing the picker does not delete it; its owner keeps it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The edit actions leave both the window and the tool bar and are disabled, so F2, F3, F5 and
    // F8 do nothing here.
    for (QAction* a : {AC_Pokaz, AC_Dodaj, AC_Popraw, AC_Usun}) {
        m_pasekNarzedzi->removeAction(a);
        removeAction(a);
        a->setEnabled(false);
    }
    m_pasekNarzedzi->clear();
    m_pasekNarzedzi->addAction(AC_Sortuj);
    m_pasekNarzedzi->addAction(AC_Odswiez);
    ustawPoleKlucza(keyField);
    // The reading transaction is created now, on the context's connection.
    m_lista->setSession(&transakcjaOdczytu().transaction());

    m_zachowanie.szukanie = WariantSzukania::Drugi;
    m_zachowanie.czyscPoKliknieciu = true;
    m_zachowanie.czyscPoEnter = false;
    m_zachowanie.przepuszczaEnterEsc = true;
    m_zachowanie.tytul = WariantTytulu::NajpierwMalejaco;
    m_zachowanie.aktywacja = PrzyAktywacji::Nic;
    m_zachowanie.dezaktywacja = PrzyDezaktywacji::Nic;
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { emit wybor(); });
}

void ListaWyboru::przedOdswiezeniem()
{
    // Only with restartPrzyOdswiezeniu set is the dataset closed and reopened before the refresh.
    if (!restartPrzyOdswiezeniu)
        return;
    m_lista->close();
    m_lista->open();
}

QAction* ListaWyboru::dodajWybierz(QDialog* okno, std::function<void()> wybierz)
{
    auto* a = new QAction(QStringLiteral("Wybierz"), okno);
    a->setObjectName(QStringLiteral("AC_Wybierz"));
    a->setShortcut(Qt::Key_F10);
    okno->addAction(a);
    connect(a, &QAction::triggered, okno, [wybierz] { chronione(wybierz); });
    // A double click and F10 both run the same guarded wybierz.
    connect(this, &ListaWyboru::wybor, a, &QAction::trigger);
    return a;
}

} // namespace orven::okna
