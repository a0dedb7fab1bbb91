#pragma once
// The caller side of the filter builder and the stored-filter list in a list window:
// "Wł. filtr" / "Wył. filtr" toggles a filter of the window's own on its main query,
// "Lista filtrów" applies a stored one. The filter is evaluated by the dataset.
#include <QColor>
#include <QObject>
#include <QPointer>

class QAction;
class QToolButton;
class QWidget;

namespace orven {
class Dataset;
}
namespace orven::ui {
class DbGrid;
}
namespace orven::wspolne {
struct Kontekst;
}
namespace orven::okna {
class ListWindow;

class PrzelacznikFiltru : public QObject {
    Q_OBJECT
public:
    // `okno` gives the stored filters' window name (its objectName), `siatka` the grid
    // name; `akcja` is AC_Filtr, whose caption shows the state; `przycisk` its button.
    // The dialogs work with the context of the window served.
    PrzelacznikFiltru(wspolne::Kontekst& k, QWidget* okno, Dataset* zapytanie, ui::DbGrid* siatka, QAction* akcja,
                      QToolButton* przycisk = nullptr);

    int Tag = 0; // 1 while a filter of the window is on
    QColor KolorWylaczony = QColor(0, 0, 0xB7); // $B70000 in blue-green-red order
    void setPrzycisk(QToolButton* b);
    void setAkcja(QAction* a) { m_akcja = a; }

    void AC_FiltrExecute();
    void AC_FiltrListaExecute();

private:
    void wlacz();
    void wylacz();
    void kolor(const QColor& c);

    QWidget* m_okno;
    Dataset* m_q;
    ui::DbGrid* m_siatka;
    QAction* m_akcja;
    QPointer<QToolButton> m_przycisk;
    wspolne::Kontekst& m_kontekst;
};

struct AkcjeFiltru {
    QAction* AC_FiltrLista = nullptr;
    QAction* AC_Filtr = nullptr;
    PrzelacznikFiltru* przelacznik = nullptr;
};
// Adds "Lista filtrów" and "Wł. filtr" to a list window's tool bar, on its list and
// grid (or the given ones).
AkcjeFiltru dodajAkcjeFiltru(ListWindow* okno, Dataset* zapytanie = nullptr, ui::DbGrid* siatka = nullptr);

} // namespace orven::okna
