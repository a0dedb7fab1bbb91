#pragma once
// "Bilans otwarcia": one company's opening-balance documents in the current period,
// their totals, the edit actions, the one-way close and the printout.
#include "platform/data/Firebird.h"
#include "window/ListWindow.h"
#include <memory>

class QLabel;
namespace orven::wydruk {
class Report;
}

class Tform_bo : public orven::okna::ListWindow {
    Q_OBJECT
public:
    Tform_bo(orven::wspolne::Kontekst& k, QWidget* owner, int idSpolki);
    ~Tform_bo() override;

    int IdSpolki = 0;
    int IdOkres = 0;

    orven::Dataset* q_bo = nullptr; // the list (ListWindow's)
    orven::Dataset* q_bo_sumy = nullptr;
    orven::Dataset* q_spolka = nullptr;
    orven::Dataset* q_okresy = nullptr;
    orven::wydruk::Report* frxReport_BO = nullptr;

    QAction* AC_Drukuj = nullptr;
    QAction* AC_Zamknij = nullptr;

    QLabel* l_okres = nullptr;
    QLabel* l_status = nullptr;
    QLabel* l_spolka = nullptr;
    QLabel* l_nal = nullptr;
    QLabel* l_nal_poz = nullptr;
    QLabel* l_zob = nullptr;
    QLabel* l_zob_poz = nullptr;

    void AC_DodajExecute();
    void AC_PoprawExecute();
    void AC_UsunExecute();
    void AC_DrukujExecute();
    void AC_ZamknijExecute();

protected:
    void przedOdswiezeniem() override;
    void showEvent(QShowEvent* e) override;

private:
    void budujZbiory();
    void budujNaglowek();
    void budujSumy();
    void ustawKolumny();
    void budujAkcje();
    void otworzNaStart();
    // Runs the edit window in a mode; returns the document when the window committed
    // its save or delete (0 otherwise).
    int edytuj(orven::wspolne::TrybEdycji tryb, int idDok);
    void pokazNaglowek();
    void odswiezSumy();
    bool zamkniety();

    orven::Connection* m_conn = nullptr;
};
