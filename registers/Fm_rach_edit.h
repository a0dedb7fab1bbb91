#pragma once
// One bank account of a company, in a savepoint of the company card's transaction:
// "Zapisz" keeps it for the card to commit, anything else undoes it.
#include "window/DbControls.h"
#include "common/Kontekst.h"
#include "common/EdycjaRekordu.h"
#include "platform/data/Firebird.h"
#include <QDialog>
#include <QPushButton>
#include <memory>

class Tform_rach_edit : public QDialog {
    Q_OBJECT
public:
    Tform_rach_edit(orven::wspolne::Kontekst& k, QWidget* owner, orven::Transaction* tr);
    ~Tform_rach_edit() override;

    int IdRachunek = 0;
    orven::Dataset* t_rach;
    orven::Dataset* t_wyst_rach;
    orven::okna::DbEdit* e_konto;
    orven::okna::DbEdit* e_bank;
    orven::okna::DbEdit* e_kod;
    orven::okna::DbEdit* e_bo;
    orven::okna::DbEdit* e_databo;
    orven::okna::DbCheckBox* cbx_aktywny;
    QPushButton* BitBtn1; // "Rezygnuj"
    QPushButton* BitBtn2; // "Zapisz"

    // A new account of the company (with its link row); true when it was saved.
    bool dodaj(int idSpolki);
    // Changes an account; the code is writable only while no report uses it.
    bool popraw(int idRachunek, bool kodEdytowalny);
    // Shows the selected account of the card's list read-only.
    void pokaz(orven::Dataset* lista);

    void Zapisz();
    void Rezygnuj();

private:
    orven::okna::DbEdit* pole(orven::Dataset* ds, const char* f, const QString& etykieta);
    void zbuduj(orven::Dataset* ds);
    void otworzZbiory(const orven::Value& id);
    void pokazModalnie();
    // Ends the dialog's work in the card's transaction; true when the account was saved.
    bool zakoncz();
    bool m_zapisano = false;
    int m_idSpolki = 0;
    bool m_kodEdytowalny = false;
    // The card's list whose row is only shown; null when editing.
    orven::Dataset* m_lista = nullptr;

private:
    class Strona;
    friend class Strona;
    orven::wspolne::Kontekst& m_k;
    // The edit driver; its session keeps the lent transaction and the dialog's unit.
    orven::wspolne::EdycjaRekordu m_edycja;
    std::unique_ptr<Strona> m_strona;
};
