#pragma once
// The run of an edit window written once: opened in a mode, the row locked, shown,
// saved or given up, closed. The window fills the steps (StronaEdycji: read, show,
// take from the form, write); the driver sequences them over its SesjaEdycji, which
// keeps the transaction, the unit and the lock. No widgets: the close guard that asks
// the user lives with the windows.
#include "common/SesjaEdycji.h"
#include "common/TrybEdycji.h"
#include "platform/data/Dataset.h"
#include <functional>
#include <optional>

namespace orven::wspolne {

// What a window gives the driver. The unit is the session's (the window's own
// transaction, or a savepoint of a lent one).
class StronaEdycji {
public:
    virtual ~StronaEdycji() = default;
    // Opens what the window reads in its unit (lookups, the row's query) before the
    // mode's step; `klucz` is null when adding.
    virtual void przygotuj(UnitOfWork&, const Value& /*klucz*/) { }
    // Reads the row `klucz` (again after its lock); false: it is not there.
    virtual bool czytaj(UnitOfWork& u, const Value& klucz) = 0;
    // Puts the locked row, read again, under edit.
    virtual void edytuj() { }
    // A new row: its key and defaults.
    virtual void nowy(UnitOfWork&) { }
    // The row read and not yet locked (Popraw, Usun), or a new one not yet made (Dodaj):
    // false ends the opening there, nothing locked, made or shown (the window told the
    // user why). What it writes in the unit is committed with the lock.
    virtual bool dozwolone(UnitOfWork&) { return true; }
    // Shows the window; for a modal one, returns when it is off the screen.
    virtual void pokaz() = 0;
    // The form holds edits not yet written.
    virtual bool edytowany() const = 0;
    // Takes the user's edits from the form; false keeps the window open, nothing written.
    virtual bool zFormularza() { return true; }
    // Writes the edits with the release of the row's lock in the same write
    // (EdycjaRekordu::zapiszZeZwolnieniem for a dataset's row).
    virtual void zapisz(UnitOfWork& u) = 0;
    // Drops the form's edits not yet written.
    virtual void odrzuc() = 0;
    // The write was made in a transaction lost with its connection: the form's edits are
    // put under edit again against the row as read, to be written once more by zapisz().
    // Nothing to do for a form whose edits stay on it until zapisz() succeeds.
    virtual void ponowZapis() { }
    // Asked before a row that is there is locked for deleting; false deletes nothing.
    virtual bool potwierdzUsuniecie() { return true; }
    // Deletes the row under its lock.
    virtual void usun(UnitOfWork&) { }
    // Tells the user of a row gone or held (the lock's own texts unless reworded).
    virtual void komunikat(const QString& tekst) = 0;
    virtual QString tekstBlokady() const { return SesjaEdycji::tekstZablokowany(); }
    // The table's rows carry a lock (BLOKADA); false for one without (the later save
    // wins): its rows are read once, changed and deleted in the unit with no lock
    // taken, and a change closed unsaved commits nothing.
    virtual bool zBlokada() const { return true; }
};

class EdycjaRekordu {
public:
    EdycjaRekordu(Kontekst& k, const void* wlasciciel, QString tabela, QString klucz);
    EdycjaRekordu(const EdycjaRekordu&) = delete;
    EdycjaRekordu& operator=(const EdycjaRekordu&) = delete;

    TrybEdycji tryb() const { return m_tryb; }

    // The transaction the window works in and the unit its changes run in (what a window
    // reads or writes between the steps).
    Transaction& transakcja() { return m_sesja.transakcja(); }
    UnitOfWork& jednostka() { return m_sesja.jednostka(); }
    // The window works in a transaction given to it: `pozyczona` when its owner lends it
    // (the window works in a savepoint, the owner commits), otherwise the window's own.
    void ustawTransakcje(Transaction* tr, bool pozyczona) { m_sesja.ustawTransakcje(tr, pozyczona); }
    bool pozyczona() const { return m_sesja.pozyczona(); }
    // A lent transaction whose ending its owner leaves to the window (SesjaEdycji).
    void zatwierdzajPozyczona() { m_sesja.zatwierdzajPozyczona(); }
    // The locked table when the window names it after construction.
    void ustawTabele(QString tabela, QString klucz) { m_sesja.ustawTabele(std::move(tabela), std::move(klucz)); }
    // The user the lock is held for, when not the context's.
    void ustawUzytkownika(int id) { m_sesja.ustawUzytkownika(id); }
    // A write of the window's own released the row's lock with its row: nothing is left
    // to release at the close.
    void blokadaZwolnionaZapisem() { m_sesja.blokadaZwolnionaZapisem(); }
    // What the user is told of a row gone or changed meanwhile, or held by another user.
    static const QString& tekstZmienione() { return SesjaEdycji::tekstZmienione(); }
    static const QString& tekstZablokowany() { return SesjaEdycji::tekstZablokowany(); }

    // Opens the row in a mode: Pokaz reads and shows; Popraw locks (committed at
    // once), reads again and shows (a row without a lock is read once); Dodaj makes a
    // new row and shows; Usun asks, locks in the unit, deletes and commits. A row gone
    // or held is told and nothing shown. Errors of a delete leave this call with its
    // work undone.
    void otworz(StronaEdycji& s, TrybEdycji tryb, const Value& klucz);
    // Locks the row `klucz` (found by the caller) as otworz() does (a row without a
    // lock is only read); false when it was gone or held and the user told so, or the
    // window refused it (dozwolone()).
    bool zablokuj(StronaEdycji& s, const Value& klucz, SesjaEdycji::Blokada jak = SesjaEdycji::Blokada::Zatwierdzona);

    // "Zapisz": the form's edits written with the lock's release; false when the
    // form refused them (the window stays open). After a lost connection the row's lock
    // is taken again and the row compared with what the window read first: the edits
    // are written when it is the same, otherwise the user is told and nothing is
    // written (true: the window closes).
    bool zapisz(StronaEdycji& s);
    // "Rezygnuj": everything since the lock undone (also what a failed commit left)
    // and the lock released, both to be committed by zamknij().
    void rezygnuj(StronaEdycji& s);
    // The one call that writes a dataset's row with its lock released.
    void zapiszZeZwolnieniem(Dataset& wiersz);
    // The work is to be committed at the close (set by the steps above; a window
    // with writes of its own sets it too).
    void doZatwierdzenia() { m_doZatwierdzenia = true; }
    bool czekaNaZatwierdzenie() const { return m_doZatwierdzenia; }
    // This window wrote the user's id into the row's BLOKADA and clears it at the close.
    bool blokadaWlasna() const { return m_sesja.blokadaWlasna(); }

    // The close: edits still on the form are dropped, the held lock released and the
    // work committed. A failed commit returns its text; when the work is still
    // pending (zapisNieudany()) the window stays open to try again.
    std::optional<QString> zamknij(StronaEdycji& s, const std::function<QString(const DbError&)>& opis = {});
    bool zapisNieudany() const { return m_sesja.zapisNieudany(); }
    // Gives everything up (a close the user abandons after failed commits, or an end
    // off the screen): nothing kept, the lock released.
    void porzuc(StronaEdycji& s);

private:
    // The session after a lost connection (SesjaEdycji::wznow); false when nothing is to
    // be written (the user told why, the form's edits dropped).
    bool wznow(StronaEdycji& s);

    SesjaEdycji m_sesja;
    TrybEdycji m_tryb = TrybEdycji::Pokaz;
    bool m_doZatwierdzenia = false;
};

} // namespace orven::wspolne
