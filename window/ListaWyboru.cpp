#include "window/ListaWyboru.h"
#include "window/PickerCommon.h"

namespace orven {

ListaWyboru::ListaWyboru(Kontekst& k, QWidget* parent, const QString& keyField) : ListWindow(k, parent)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    for (QAction* a : {AC_Pokaz, AC_Dodaj, AC_Popraw, AC_Usun}) {
        m_toolBar->removeAction(a);
        removeAction(a);
        a->setEnabled(false);
    }
    m_toolBar->clear();
    m_toolBar->addAction(AC_Sortuj);
    m_toolBar->addAction(AC_Odswiez);
    setKeyField(keyField);
    m_list->setSession(&k.polaczenie().defaultTransaction());

    m_behaviour.search = SearchVariant::Second;
    m_behaviour.clearOnCellClick = true;
    m_behaviour.clearOnEnter = false;
    m_behaviour.passEnterEsc = true;
    m_behaviour.title = TitleVariant::DescendingFirst;
    m_behaviour.activate = OnActivate::Nothing;
    m_behaviour.deactivate = OnDeactivate::Nothing;
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { emit wybor(); });
}

void ListaWyboru::przedOdswiezeniem()
{
    if (!restartPrzyOdswiezeniu)
        return;
    m_list->close();
    m_list->open();
}

QAction* ListaWyboru::dodajWybierz(QDialog* okno, std::function<void()> wybierz)
{
    auto* a = new QAction(QStringLiteral("Wybierz"), okno);
    a->setObjectName(QStringLiteral("AC_Wybierz"));
    a->setShortcut(Qt::Key_F10);
    okno->addAction(a);
    connect(a, &QAction::triggered, okno, [wybierz] { chronione(wybierz); });
    connect(this, &ListaWyboru::wybor, a, &QAction::trigger);
    return a;
}

} // namespace orven
