#pragma once
// The ends of every edit window, written once: the edit driver with the window's steps,
// "Zapisz" (written, then closed), "Rezygnuj" (undone, then closed), the close that
// commits and the after-modal close, with the counter of failed commits that lets the
// user give the changes up. A window fills the steps (StronaEdycji) and its hooks.
#include "common/EdycjaRekordu.h"
#include "common/Kontekst.h"
#include "platform/ui/Messages.h"
#include <QDialog>

class QHBoxLayout;
class QPushButton;
#include <functional>
#include <memory>
#include <optional>

namespace orven::okna {

class DialogEdycji : public QDialog {
    Q_OBJECT
public:
    ~DialogEdycji() override;

    // The connections, user and settings the window works with.
    wspolne::Kontekst& kontekst() const { return *m_kontekst; }

    // Opens the window in a mode on the row `klucz` (null when adding), what else the
    // window needs set on it before; a shown mode returns when the window has closed.
    // Errors before the window is shown leave this call.
    void Otworz(wspolne::TrybEdycji tryb, const Value& klucz);
    // The row the window was opened on; after adding, the new row's once it was made
    // (null before, or when the engine gives it only with the write).
    const Value& klucz() const { return m_klucz; }

    // A close (accept, reject, the window's cross) commits the work first; a failed
    // commit or release keeps the window open, its second failure asks to give the
    // changes up.
    void done(int r) override;
    // Esc and the window's cross: "Rezygnuj" as its button runs it in a window that
    // gives them to it (rezygnujKlawiszem()), else the close above.
    void reject() override;

protected:
    DialogEdycji(wspolne::Kontekst& k, QWidget* owner, const QString& tabela, const QString& klucz);
    // A window whose widget-free rule runs the edit: the rule's driver and steps, which
    // live as long as the window.
    DialogEdycji(wspolne::Kontekst& k, QWidget* owner, wspolne::EdycjaRekordu& sterownik,
                 wspolne::StronaEdycji& strona);

    // The opening in its mode: the driver's over the window's steps. A window with
    // refusals or a choice before the driver, or a rule of its own, runs them here.
    virtual void otworzWTrybie(wspolne::TrybEdycji tryb, const Value& klucz);
    // The key of the row the window made when adding.
    void ustawKlucz(const Value& klucz) { m_klucz = klucz; }

    // The driver of the edit and the window's steps it runs (set in the constructor).
    wspolne::EdycjaRekordu& sterownik() { return *m_sterownik; }
    const wspolne::EdycjaRekordu& sterownik() const { return *m_sterownik; }
    void ustawStrone(std::unique_ptr<wspolne::StronaEdycji> strona);
    wspolne::StronaEdycji& strona() { return *m_strona; }

    // "Zapisz": the form's edits written, then the window closes (stays when refused).
    void zapisz();
    // "Rezygnuj": everything since the lock undone (wycofaj()), then the window closes.
    void rezygnuj();
    // Esc and the window's cross run "Rezygnuj" behind the buttons' guard.
    void rezygnujKlawiszem() { m_rezygnujKlawiszem = true; }
    // "Rezygnuj" (BitBtn1) and "Zapisz" (BitBtn2, the default button) at the right of a
    // row; the window connects them.
    QHBoxLayout* przyciskiEdycji(QPushButton*& rezygnuj, QPushButton*& zapisz);
    // The two as the buttons run them: a database error is shown in the window's words
    // (opisBledu) and the window stays.
    void zapiszZPrzycisku();
    void rezygnujZPrzycisku();
    // The window shown modally; what is left on it at its end is committed, and given up
    // when that fails (off the screen nothing is left to try again).
    void wykonajModalnie();
    // The close with a commit: false when it failed and the work is pending.
    bool zamknij();
    // Gives everything up and lets the window go.
    void porzuc();

    // The save under "Zapisz" (the driver's over the window's steps); true lets the
    // window close. A rule with a save of its own runs it here.
    virtual bool zapiszZmiany() { return m_sterownik->zapisz(*m_strona); }
    // What "Rezygnuj" undoes before the window closes (the driver's); a window that
    // keeps nothing of a new row gives it all up here.
    virtual void wycofaj() { m_sterownik->rezygnuj(*m_strona); }
    // A database error as the user sees it.
    virtual QString opisBledu(const DbError& e) const { return e.text(); }
    std::function<QString(const DbError&)> opis() const;
    // The close's commit went through without an error.
    virtual void zatwierdzone() { }
    // After the work is closed or given up (the window's datasets closed).
    virtual void poZamknieciu() { }

private:
    wspolne::Kontekst* m_kontekst;
    std::optional<wspolne::EdycjaRekordu> m_wlasny;
    wspolne::EdycjaRekordu* m_sterownik;
    std::unique_ptr<wspolne::StronaEdycji> m_wlasnaStrona;
    wspolne::StronaEdycji* m_strona = nullptr;
    Value m_klucz;
    bool m_zamknieta = true;
    bool m_rezygnujKlawiszem = false;
    int m_nieudaneZamkniecia = 0;
};

// The steps a form window shares that keeps its form's state itself: edited while its
// `m_edycja` is set, the form taken by pobierz() and checked by sprawdz(), written by
// zapisz(UnitOfWork&), shown by pokazModalnie(). The window names this its friend and
// adds its own steps (reading, a new row, deleting) by deriving.
template <class W> class StronaFormularza : public wspolne::StronaEdycji {
public:
    explicit StronaFormularza(W& w) : m_w(w) { }
    void pokaz() override { m_w.pokazModalnie(); }
    bool edytowany() const override { return m_w.m_edycja; }
    bool zFormularza() override { return m_w.pobierz() && m_w.sprawdz(); }
    void zapisz(UnitOfWork& u) override { m_w.zapisz(u); }
    void odrzuc() override { m_w.m_edycja = false; }
    void komunikat(const QString& tekst) override { ui::ShowMessage(tekst); }

protected:
    W& m_w;
};

} // namespace orven::okna
