/*
 * Keeps one filter switch per list window. Tag holds the state, and wlacz and wylacz change the
 * action caption, the button colour and the dataset's filtered flag together. AC_FiltrExecute
 * either switches the filter off or runs the builder. AC_FiltrListaExecute applies a stored filter
 * even while one is on. dodajAkcjeFiltru builds the switch before its actions exist, then attaches
 * the action and its tool bar button.
 */
#include "window/PrzelacznikFiltru.h"
#include "window/Fm_filtr.h"
#include "window/Fm_lista_filtr.h"
#include "window/ListWindow.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Messages.h"
#include <QAction>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <memory>

using namespace orven::wspolne;

namespace orven::okna {

PrzelacznikFiltru::PrzelacznikFiltru(Kontekst& k, QWidget* okno, Dataset* zapytanie, ui::DbGrid* siatka, QAction* akcja,
                                     QToolButton* przycisk)
    : QObject(okno), m_okno(okno), m_q(zapytanie), m_siatka(siatka), m_akcja(akcja), m_przycisk(przycisk), m_kontekst(k)
{
    kolor(KolorWylaczony);
}

void PrzelacznikFiltru::setPrzycisk(QToolButton* b)
{
    m_przycisk = b;
    // A button attached later takes the colour of the current state, which is red while the filter
    // is on.
    kolor(Tag == 1 ? QColor(Qt::red) : KolorWylaczony);
}

void PrzelacznikFiltru::kolor(const QColor& c)
{
    if (!m_przycisk)
        return;
    QPalette p = m_przycisk->palette();
    p.setColor(QPalette::ButtonText, c);
    m_przycisk->setPalette(p);
}

void PrzelacznikFiltru::wlacz()
{
    Tag = 1;
    if (m_akcja)
        m_akcja->setText(QStringLiteral("Wył. filtr"));
    kolor(Qt::red);
}

void PrzelacznikFiltru::wylacz()
{
    Tag = 0;
    if (m_akcja)
        m_akcja->setText(QStringLiteral("Wł. filtr"));
    m_q->setFiltered(false);
    kolor(KolorWylaczony);
}

void PrzelacznikFiltru::AC_FiltrExecute()
{
    // While the filter is on, the same action switches it off without opening the builder.
    if (Tag == 1) {
        wylacz();
        return;
    }
    std::unique_ptr<Tform_filtr> dlg(
        new Tform_filtr(m_kontekst, m_okno, m_q, m_siatka, m_okno->objectName(), m_siatka->objectName()));
    if (ui::execModal(dlg.get()) != QDialog::Accepted)
        return;
    // A filter text the dataset cannot take throws here, and the switch then ends off with the
    // dataset unfiltered.
    try {
        m_q->setFilter(dlg->e_filtr->text());
        m_q->setFiltered(true);
        wlacz();
    } catch (const std::exception&) {
        ui::ShowMessage(QStringLiteral("Ustaw poprawnie filtr"));
        wylacz();
    }
}

void PrzelacznikFiltru::AC_FiltrListaExecute()
{
    std::unique_ptr<Tform_lista_filtrow> dlg(
        new Tform_lista_filtrow(m_kontekst, m_okno, m_okno->objectName(), m_siatka->objectName()));
    if (ui::execModal(dlg.get()) != QDialog::Accepted)
        return;
    try {
        // The dataset is unfiltered before the new text is set, so the stored filter replaces any
        // filter already on.
        m_q->setFiltered(false);
        m_q->setFilter(dlg->TekstFiltru);
        m_q->setFiltered(true);
        wlacz();
    } catch (const std::exception&) {
        wylacz();
        ui::ShowMessage(QStringLiteral("Ustaw poprawnie filtr"));
    }
}

AkcjeFiltru dodajAkcjeFiltru(ListWindow* okno, Dataset* zapytanie, ui::DbGrid* siatka)
{
    AkcjeFiltru a;
    // A null query or grid falls back to the window's own list and grid.
    auto* przel = new PrzelacznikFiltru(okno->kontekst(), okno, zapytanie ? zapytanie : okno->lista(),
                                        siatka ? siatka : okno->siatka(), nullptr);
    a.przelacznik = przel;
    a.AC_FiltrLista = okno->dodajAkcje(QStringLiteral("AC_FiltrLista"), QStringLiteral("Lista filtrów"), {},
                                       [przel] { przel->AC_FiltrListaExecute(); });
    a.AC_Filtr = okno->dodajAkcje(QStringLiteral("AC_Filtr"), QStringLiteral("Wł. filtr"), {},
                                  [przel] { przel->AC_FiltrExecute(); });
    przel->setAkcja(a.AC_Filtr);
    // The button exists only once the action is on the tool bar. A null or non-button result
    // leaves the colour unset, because kolor returns early.
    przel->setPrzycisk(qobject_cast<QToolButton*>(okno->pasekNarzedzi()->widgetForAction(a.AC_Filtr)));
    return a;
}

} // namespace orven::okna
