#pragma once
// The behaviour every register list shares: a grid over one dataset, the tool bar
// actions on F2/F3/F5/F8/F4/F11, incremental search in the selected column, title-click
// sorting and refresh that returns to the same row.
#include "common/TrybEdycji.h"
#include "platform/data/Dataset.h"
#include "platform/data/ReadTransaction.h"
#include "common/Kontekst.h"
#include "platform/ui/DbGrid.h"
#include <QAction>
#include <QHash>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <QWidget>
#include <functional>
#include <memory>

class QMdiSubWindow;

namespace orven::okna {

class PracaZdarzen;

class ListWindow : public QWidget {
    Q_OBJECT
public:
    // Search variant: the first swallows a locate error, the second shows it.
    enum class WariantSzukania { Pierwszy, Drugi, Brak };
    // Title click: the first click sorts ascending ("F:A;") or descending ("F:D;" with "F;" for ascending).
    enum class WariantTytulu { NajpierwRosnaco, NajpierwMalejaco };
    enum class PrzyAktywacji { Nic, Odswiez, OdswiezIWlaczAkcje };
    enum class PrzyDezaktywacji { Nic, Odswiez, OdswiezIWstrzymajAkcje };
    // The rows a long list opens on before the rest arrives in slices: more than a
    // maximised list shows.
    static constexpr int kPierwszyEkran = 200;

    struct Zachowanie {
        WariantSzukania szukanie = WariantSzukania::Pierwszy;
        bool czyscPoKliknieciu = true;
        bool czyscPoEnter = true;
        // Moving to another column clears the search text (the lists that clear on "entering a column").
        bool czyscPrzyZmianieKolumny = false;
        // Enter and Esc clear the search text and go on to the window, so that a picker's
        // default and cancel buttons answer them.
        bool przepuszczaEnterEsc = false;
        WariantTytulu tytul = WariantTytulu::NajpierwRosnaco;
        PrzyAktywacji aktywacja = PrzyAktywacji::OdswiezIWlaczAkcje;
        PrzyDezaktywacji dezaktywacja = PrzyDezaktywacji::OdswiezIWstrzymajAkcje;
    };

    explicit ListWindow(wspolne::Kontekst& k, QWidget* parent = nullptr);
    ~ListWindow() override;

    // The connections, user and settings the window works with.
    wspolne::Kontekst& kontekst() const;
    // The register's reading transaction on the context's connection (started with the
    // first read); "Odśwież" ends it and starts a fresh one. The register writes nothing
    // in it: its edits and deletes go in units of work of their own.
    ReadTransaction& transakcjaOdczytu();
    Dataset* lista() const { return m_lista; }
    ui::DbGrid* siatka() const { return DBGrid1; }
    QStatusBar* pasekStanu() const { return StatusBar1; }
    QToolBar* pasekNarzedzi() const { return m_pasekNarzedzi; }
    const QString& szukanyTekst() const { return SzukanyTekst; }
    bool akcjeWstrzymane() const { return m_akcjeWstrzymane; }
    Zachowanie& zachowanie() { return m_zachowanie; }

    // The register's key field (an integer column).
    void ustawPoleKlucza(const QString& f) { m_poleKlucza = f; }
    const QString& poleKlucza() const { return m_poleKlucza; }
    Value biezacyKlucz() const;

    // Adds a tool bar action whose shortcut only works while this window is the active one;
    // its button stands before `before` (at the end without it).
    QAction* dodajAkcje(const QString& objectName, const QString& caption, const QKeySequence& key,
                        std::function<void()> run, QAction* before = nullptr);
    // Gives an action of this list (a standard one or one added above) another effect,
    // with the same guard: nothing while suspended, errors shown.
    void zastapAkcje(QAction* action, std::function<void()> run);

    // Sets the grid's columns and the dataset's display labels from their titles; a sort
    // mark at the end of a title ("(1)", "(*)") is not part of the label.
    void ustawKolumnySiatki(const QVector<ui::DbGrid::Column>& columns);

    // The standard actions (created by the constructor; a register hides what it lacks).
    QAction* AC_Pokaz = nullptr;
    QAction* AC_Dodaj = nullptr;
    QAction* AC_Popraw = nullptr;
    QAction* AC_Usun = nullptr;
    QAction* AC_Sortuj = nullptr;
    QAction* AC_Odswiez = nullptr;

    // "Odśwież": re-read and return to the remembered key.
    void odswiez();
    // Title click on a grid column.
    void sortujKolumne(int column);
    // "Sortuj": the sort dialog for the grid.
    void sortuj();

    // Activation as an MDI child (also callable directly). As a child's activation or
    // deactivation, their reading is quiet: what fails waits for the clerk's next action.
    void aktywacjaOkna();
    void dezaktywacjaOkna();

    // The sort dialog, installed by the module that provides it.
    static std::function<void(QWidget* owner, Dataset* ds, ui::DbGrid* grid)> oknoSortowania;

protected:
    // Opens the register's edit window in a mode and returns when it is closed. An
    // empty key for "Dodaj".
    virtual void otworzEdycje(wspolne::TrybEdycji mode, const Value& key)
    {
        Q_UNUSED(mode);
        Q_UNUSED(key);
    }
    // What a register does with its transaction before the list is re-read.
    virtual void przedOdswiezeniem() { }
    // Runs an edit action: the edit window, then "Odśwież".
    void edycja(wspolne::TrybEdycji mode);

    // The database work of the window's events, done quietly (window/PracaZdarzen.h).
    PracaZdarzen& pracaZdarzen() const { return *m_zdarzenia; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

    void wyczyscSzukanie();
    void szukaj(const QString& typed);

    PracaZdarzen* m_zdarzenia;
    Dataset* m_lista;
    ui::DbGrid* DBGrid1;
    QStatusBar* StatusBar1;
    QLabel* m_tekstStanu;
    QToolBar* m_pasekNarzedzi;
    QString SzukanyTekst;
    QString m_poleKlucza;
    wspolne::Kontekst* m_kontekst = nullptr;
    std::unique_ptr<ReadTransaction> m_odczyt;
    Zachowanie m_zachowanie;
    QHash<QAction*, std::function<void()>> m_dzialania;
    bool m_akcjeWstrzymane = false;
    QMdiSubWindow* m_podokno = nullptr;
    bool m_ramaNieaktywna = false; // the frame lost the focus while this child was active
    // Until the first event after the creation: the lists were just read, and the activation
    // that comes with the window's first showing does not read them again.
    bool m_swiezo = true;
    // Closing: the deactivation that comes with it reads nothing again.
    bool m_zamykane = false;
};

// Entries of an index field list with their explicit suffix kept ('A', 'D' or 0 for none).
struct IndexEntry {
    QString field;
    char suffix = 0;
};
QVector<IndexEntry> splitIndexEntries(const QString& order);

} // namespace orven::okna
