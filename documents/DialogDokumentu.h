#pragma once
// What the document window and the opening balance's position share: one DOK row that
// the document rules read and write, run by the edit driver, with the steps alike in both.
#include "documents/rules/ZapisDokumentu.h"
#include "window/DialogEdycji.h"

class QLineEdit;
class QPushButton;

namespace orven::dokumenty {

class DialogDokumentu : public okna::DialogEdycji {
    Q_OBJECT
public:
    const DokumentEdycja& dokument() const { return m_dok; }
    wspolne::TrybEdycji tryb() const { return m_tryb; }

protected:
    DialogDokumentu(wspolne::Kontekst& k, QWidget* owner);

    // The steps both windows take alike; each adds its reading, writing and refusals.
    class StronaDokumentu : public wspolne::StronaEdycji {
    public:
        explicit StronaDokumentu(DialogDokumentu& w) : m_okno(w) { }
        void pokaz() override { m_okno.pokazOkno(); }
        bool edytowany() const override { return m_okno.m_edycja; }
        bool zFormularza() override { return m_okno.pobierzZFormy(); }
        void odrzuc() override { m_okno.m_edycja = false; }
        // A document gone before it was read is passed over, as the list will show.
        void komunikat(const QString& tekst) override;
        QString tekstBlokady() const override { return dokumentZablokowany(); }

    private:
        DialogDokumentu& m_okno;
    };

    // Shows the window modally; returns when it is off the screen.
    virtual void pokazOkno() = 0;
    // Takes the clerk's edits into the document; false (the clerk told why) keeps the window.
    virtual bool pobierzZFormy() = 0;

    // Show mode: every field only shows, "Zapisz" closes as "Zamknij", "Rezygnuj" goes.
    void tylkoDoPrzegladania(QPushButton* zapisz, QPushButton* rezygnuj, const QString& tytul);

    static QString dokumentZablokowany();
    // A field that only shows and takes no focus.
    static QLineEdit* tylkoDoOdczytu(QLineEdit* e);

    DokumentEdycja m_dok;
    wspolne::TrybEdycji m_tryb = wspolne::TrybEdycji::Pokaz;
    bool m_edycja = false; // the document is being changed or added
};

} // namespace orven::dokumenty
