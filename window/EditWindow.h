#pragma once
// The edit dialog's single-table case, the shape every edit window of the registers
// shares: the base's Otworz(mode, key) with show, modify (under the record lock), add (new key from
// the table's SP_GEN_*_ID procedure) and delete over one table row; the ends (the two
// buttons, the close that commits) are the dialog base's.
#include "platform/data/Dataset.h"
#include "platform/data/Firebird.h"
#include "window/DialogEdycji.h"
#include <QAction>
#include <QPushButton>

namespace orven::okna {

class EditWindow : public DialogEdycji {
    Q_OBJECT
public:
    explicit EditWindow(wspolne::Kontekst& k, QWidget* owner = nullptr);
    ~EditWindow() override;

    // The window works on a transaction of its own unless given one. A given
    // transaction that is not lent (pozyczona false) is the window's to restart and
    // commit. A lent one is never committed, restarted or rolled back here: the
    // window works in a savepoint of it, kept by "Zapisz" for the owner to commit
    // and undone by "Rezygnuj"; its record lock is held by the owner's transaction.
    void ustawTransakcje(Transaction* tr, bool pozyczona);
    Transaction* transakcja() { return &sterownik().transakcja(); }
    bool pozyczona() const { return sterownik().pozyczona(); }

    QAction* AC_Zapisz = nullptr;
    QAction* Ac_Rezygnuj = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Rezygnuj"
    QPushButton* BitBtn2 = nullptr; // "Zapisz" ("Zamknij" when only showing)

    void AC_ZapiszExecute();
    void Ac_RezygnujExecute();

    wspolne::TrybEdycji tryb() const { return m_tryb; }
    Dataset* tabela() const { return m_tabela; }
    // The work is committed at the close; the window holds its row's lock.
    bool DoZatwierdzenia() const { return sterownik().czekaNaZatwierdzenie(); }
    bool BlokadaWlasna() const { return sterownik().blokadaWlasna(); }

    static const QString& tekstZmienione();
    static const QString& tekstZablokowany();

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

    // A delete's error is told in the window's words.
    void otworzWTrybie(wspolne::TrybEdycji tryb, const Value& klucz) override;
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
    // The typed fields (data-aware controls) are written only here, when the row is saved.
    virtual bool przedZapisem();
    // The save's write in its unit: the row with its lock's release. A window whose rule
    // writes more with the row runs it here, in the same unit.
    virtual void zapiszWiersz(UnitOfWork& u);
    // Deleting a row that is there, before it is locked: false deletes nothing.
    virtual bool potwierdzUsuniecie() { return true; }
    // Shown only, "Rezygnuj" goes and "Zapisz" reads "Zamknij"; a card that keeps its
    // buttons as they are says false.
    virtual bool zamknijWPokazie() const { return true; }

    Value kluczBiezacy() const;
    // A database error as the user sees it.
    DbError tlumaczony(const DbError& e) const;

    Dataset* m_tabela = nullptr;
    Opis m_opis;
    wspolne::TrybEdycji m_tryb = wspolne::TrybEdycji::Pokaz;

    QString opisBledu(const DbError& e) const override { return tlumaczony(e).text(); }
    void poZamknieciu() override { zamknijTabele(); }

private:
    class Strona;
    friend class Strona;

    void otworzTabele(const Value& klucz);
    bool znajdz(const Value& klucz);
    void zamknijTabele();
};

} // namespace orven::okna
