#pragma once
// One bank account of a company, in a savepoint of the company card's transaction:
// "Zapisz" keeps it for the card to commit, anything else undoes it.
#include "DbPolaKarty.h"
#include "common/Kontekst.h"
#include "common/EdycjaRekordu.h"
#include "platform/data/Firebird.h"
#include <QDialog>
#include <QPushButton>

class Tform_rach_edit : public QDialog {
    Q_OBJECT
public:
    Tform_rach_edit(orven::wspolne::Kontekst& k, QWidget* owner, orven::Transaction* tr);
    ~Tform_rach_edit() override;

    int IdRachunek = 0;
    orven::Dataset* t_rach;
    orven::Dataset* t_wyst_rach;
    orven::rejestry::DbPoleEdit* e_konto;
    orven::rejestry::DbPoleEdit* e_bank;
    orven::rejestry::DbPoleEdit* e_kod;
    orven::rejestry::DbPoleEdit* e_bo;
    orven::rejestry::DbPoleEdit* e_databo;
    orven::rejestry::DbWybor* cbx_aktywny;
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
    orven::rejestry::DbPoleEdit* pole(orven::Dataset* ds, const char* f, const QString& etykieta);
    void zbuduj(orven::Dataset* ds);
    bool pokazModalnie();
    bool m_zapisano = false;

private:
    orven::wspolne::Kontekst& m_k;
    // The edit driver; its session keeps the transaction, the unit and the lock.
    orven::wspolne::EdycjaRekordu m_edycja;
    orven::wspolne::SesjaEdycji& m_sesja = m_edycja.sesja();
};
