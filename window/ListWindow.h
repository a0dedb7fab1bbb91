#pragma once
// The behaviour every register list shares: a grid over one dataset, the tool bar
// actions on F2/F3/F5/F8/F4/F11, incremental search in the selected column, title-click
// sorting and refresh that returns to the same row.
#include "common/TrybEdycji.h"
#include "platform/data/Dataset.h"
#include "common/Kontekst.h"
#include "platform/ui/DbGrid.h"
#include <QAction>
#include <QHash>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <QWidget>
#include <functional>

class QMdiSubWindow;

namespace orven {

class ListWindow : public QWidget {
    Q_OBJECT
public:
    // Search variant: the first swallows a locate error, the second shows it.
    enum class SearchVariant { First, Second, None };
    // Title click: the first click sorts ascending ("F:A;") or descending ("F:D;" with "F;" for ascending).
    enum class TitleVariant { AscendingFirst, DescendingFirst };
    enum class OnActivate { Nothing, Refresh, RefreshActionsOn };
    enum class OnDeactivate { Nothing, Refresh, RefreshActionsSuspended };

    struct Behaviour {
        SearchVariant search = SearchVariant::First;
        bool clearOnCellClick = true;
        bool clearOnEnter = true;
        // Moving to another column clears the search text (the lists that clear on "entering a column").
        bool clearOnColumnEnter = false;
        // Enter and Esc clear the search text and go on to the window, so that a picker's
        // default and cancel buttons answer them.
        bool passEnterEsc = false;
        TitleVariant title = TitleVariant::AscendingFirst;
        OnActivate activate = OnActivate::RefreshActionsOn;
        OnDeactivate deactivate = OnDeactivate::RefreshActionsSuspended;
    };

    explicit ListWindow(Kontekst& k, QWidget* parent = nullptr);
    ~ListWindow() override;

    // The connections, user and settings the window works with.
    Kontekst& kontekst() const;
    Dataset* list() const { return m_list; }
    ui::DbGrid* grid() const { return DBGrid1; }
    QStatusBar* statusBar() const { return StatusBar1; }
    QToolBar* toolBar() const { return m_toolBar; }
    const QString& szukanyTekst() const { return SzukanyTekst; }
    bool actionsSuspended() const { return m_suspended; }
    Behaviour& behaviour() { return m_behaviour; }

    // The register's key field (an integer column).
    void setKeyField(const QString& f) { m_keyField = f; }
    const QString& keyField() const { return m_keyField; }
    Value currentKey() const;

    // Adds a tool bar action whose shortcut only works while this window is the active one;
    // its button stands before `before` (at the end without it).
    QAction* addListAction(const QString& objectName, const QString& caption, const QKeySequence& key,
                           std::function<void()> run, QAction* before = nullptr);
    // Gives an action of this list (a standard one or one added above) another effect,
    // with the same guard: nothing while suspended, errors shown.
    void replaceListAction(QAction* action, std::function<void()> run);

    // Sets the grid's columns and the dataset's display labels from their titles; a sort
    // mark at the end of a title ("(1)", "(*)") is not part of the label.
    void setListColumns(const QVector<ui::DbGrid::Column>& columns);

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

    // Activation as an MDI child (also callable directly).
    void windowActivated();
    void windowDeactivated();

    // The sort dialog, installed by the module that provides it.
    static std::function<void(QWidget* owner, Dataset* ds, ui::DbGrid* grid)> sortDialog;

protected:
    // Opens the register's edit window in a mode and returns when it is closed. An
    // empty key for "Dodaj".
    virtual void otworzEdycje(TrybEdycji mode, const Value& key)
    {
        Q_UNUSED(mode);
        Q_UNUSED(key);
    }
    // What a register does with its transaction before the list is re-read.
    virtual void przedOdswiezeniem() { }
    // Runs an edit action: the edit window, then "Odśwież".
    void edycja(TrybEdycji mode);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

    void wyczyscSzukanie();
    void szukaj(const QString& typed);

    Dataset* m_list;
    ui::DbGrid* DBGrid1;
    QStatusBar* StatusBar1;
    QLabel* m_statusText;
    QToolBar* m_toolBar;
    QString SzukanyTekst;
    QString m_keyField;
    Kontekst* m_kontekst = nullptr;
    Behaviour m_behaviour;
    QHash<QAction*, std::function<void()>> m_runs;
    bool m_suspended = false;
    QMdiSubWindow* m_subWindow = nullptr;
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

} // namespace orven
