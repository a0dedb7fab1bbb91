#pragma once
// The shape every edit window of the registers shares, the edit driver's single-table
// case: Otworz(mode, key) with show, modify (under the record lock), add (new key from
// the table's SP_GEN_*_ID procedure) and delete; "Zapisz" and "Rezygnuj"; a close
// handler that drops what was not saved, releases the lock and commits.
#include "platform/data/Dataset.h"
#include "platform/data/Firebird.h"
#include "common/EdycjaRekordu.h"
#include "common/Kontekst.h"
#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <functional>
#include <memory>

namespace orven::okna {

class EditWindow : public QDialog {
    Q_OBJECT
public:
    explicit EditWindow(wspolne::Kontekst& k, QWidget* owner = nullptr);
    ~EditWindow() override;

    // Opens the window in a mode; all but Usun show it modally and return when it
    // has closed. Errors before the window is shown leave this call.
    void Otworz(wspolne::TrybEdycji tryb, const Value& klucz);

    // The window works on a transaction of its own unless given one. A given
    // transaction that is not lent (pozyczona false) is the window's to restart and
    // commit. A lent one is never committed, restarted or rolled back here: the
    // window works in a savepoint of it, kept by "Zapisz" for the owner to commit
    // and undone by "Rezygnuj"; its record lock is held by the owner's transaction.
    void ustawTransakcje(Transaction* tr, bool pozyczona);
    Transaction* transakcja() { return &m_edycja.sesja().transakcja(); }
    bool pozyczona() const { return m_edycja.sesja().pozyczona(); }

    // The connections, user and settings the window works with (the data module's
    // unless set before Otworz).
    wspolne::Kontekst& kontekst() const;

    QAction* AC_Zapisz = nullptr;
    QAction* Ac_Rezygnuj = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Rezygnuj"
    QPushButton* BitBtn2 = nullptr; // "Zapisz" ("Zamknij" when only showing)

    void AC_ZapiszExecute();
    void Ac_RezygnujExecute();

    wspolne::TrybEdycji tryb() const { return m_tryb; }
    Dataset* tabela() const { return m_tabela; }
    // The work is committed at the close; the window holds its row's lock.
    bool DoZatwierdzenia() const { return m_edycja.czekaNaZatwierdzenie(); }
    bool BlokadaWlasna() const { return m_edycja.blokadaWlasna(); }

    static const QString& tekstZmienione();
    static const QString& tekstZablokowany();

    void done(int r) override;

protected:
    // What a window sets in its constructor.
    struct Opis {
        QString tabela; // REJ_GMIN
        QString klucz; // ID_GMINA
        QString procedura; // SP_GEN_REJ_GMIN_ID; empty: the table's insert trigger gives the key
        QString flagaUzycia; // UZYTA, written 0 on add; empty for none
    };
    // Creates the main table component (name as t_gmina) over the one row edited.
    void ustawTabele(const QString& nazwa, const Opis& opis);
    // Lays out the form's controls above the two buttons.
    void ustawUklad(QLayout* pola, bool zapiszDomyslny = true);

    // Opens the lookups (the main table is opened by the base).
    virtual void otworzSlowniki() { }
    virtual void zamknijSlowniki() { }
    // Defaults of a new row besides its key and usage flag.
    virtual void nowyRekord() { }
    // The modal showing (styling first, then the modal seam).
    virtual void pokazModalnie();
    // The text shown when the row is locked ("Dokument zablokowany ..." elsewhere).
    virtual QString tekstBlokady() const { return tekstZablokowany(); }
    // "Zapisz" of an edited row, before it is written: false keeps the window open unwritten.
    virtual bool przedZapisem() { return true; }
    // Deleting a row that is there, before it is locked: false deletes nothing.
    virtual bool potwierdzUsuniecie() { return true; }
    // Shown only, "Rezygnuj" goes and "Zapisz" reads "Zamknij"; a card that keeps its
    // buttons as they are says false.
    virtual bool zamknijWPokazie() const { return true; }

    // False when the commit failed: the window stays open with its work and its lock.
    bool FormClose();
    Value kluczBiezacy() const;
    // A database error as the user sees it.
    DbError tlumaczony(const DbError& e) const;

    Dataset* m_tabela = nullptr;
    Opis m_opis;
    wspolne::TrybEdycji m_tryb = wspolne::TrybEdycji::Pokaz;
    bool m_zamknieta = true;

private:
    class Strona;
    friend class Strona;
    wspolne::Kontekst* m_kontekst = nullptr;
    // The run of the edit over the transaction, the unit and the lock of the row.
    wspolne::EdycjaRekordu m_edycja;
    std::unique_ptr<Strona> m_strona;

    // Shows a failed commit; false when the work is still pending.
    bool zatwierdzKoniec();
    // Gives up what a failed commit left and lets the window go.
    void porzucZapis();
    int m_nieudaneZamkniecia = 0;
    void otworzTabele(const Value& klucz);
    bool znajdz(const Value& klucz);
    void zamknijTabele();
    // The shared guard's wording of a database error: translated as tlumaczony() does.
    std::function<QString(const DbError&)> opisBledu() const;
};

// A close whose commit keeps failing (a lost connection) must not hold the user
// for ever: from the second failure on, "Nie można zapisać zmian.\n\nCzy wycofać
// zmiany i zamknąć okno?" is asked; true when the changes are to be given up.
bool wycofacPoNieudanymZamknieciu(int& nieudane);

// A card's close: `formClose` (guarded, errors worded by `opis`) lets it close, or, when
// it keeps failing, the user gives the changes up and `porzuc` runs; false keeps it open.
bool zamknieciePozwolone(const std::function<bool()>& formClose, const std::function<QString(const DbError&)>& opis,
                         int& nieudane, const std::function<void()>& porzuc);

} // namespace orven::okna
