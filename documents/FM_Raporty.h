#pragma once
// "Raporty kasowe" and "Wyciągi bankowe": one register class for both. The
// reports of a company, a period and (bank) an account on the left, the selected
// report's documents on the right, the cash balance for the cash desk.
#include "platform/data/Firebird.h"
#include "platform/data/UnitOfWork.h"
#include "window/ListWindow.h"
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <functional>
#include <memory>

class QSplitter;
class QToolButton;

class Tform_rap : public orven::okna::ListWindow {
    Q_OBJECT
public:
    // `kasa` 1 cash reports, 0 bank statements.
    Tform_rap(orven::wspolne::Kontekst& k, QWidget* owner, int kasa);
    ~Tform_rap() override;

    const int Kasa;
    int IdSpolki = -1;
    int IdOkres = -1;
    int IdRachunek = -1;

    // The window's unit: committed and continued so other workstations see its changes.
    std::unique_ptr<orven::UnitOfWork> m_praca;
    orven::Transaction* trs = nullptr;
    orven::Dataset* q_spolka = nullptr;
    orven::Dataset* q_okr = nullptr;
    orven::Dataset* q_rach = nullptr;
    orven::Dataset* q_rap = nullptr; // the list (ListWindow's)
    orven::Dataset* q_poz = nullptr;
    orven::Dataset* q_stan_got = nullptr;
    orven::ui::DbGrid* DBGrid2 = nullptr; // the documents; DBGrid1 (ListWindow's) the reports

    QToolBar* tb_rap = nullptr;
    QToolBar* tb_dok = nullptr;
    QLabel* l_spolka = nullptr;
    QLabel* l_okres = nullptr;
    QLabel* l_szamk = nullptr;
    QLabel* l_rach_opis = nullptr;
    QLabel* l_rach = nullptr;
    QLabel* l_stan_opis = nullptr; // "Stan gotówki:"
    QLabel* l_stan = nullptr;
    QMenu* pm_rap = nullptr;
    QMenu* pm_dok = nullptr;

    QAction* AC_RAP_Otworz = nullptr;
    QAction* AC_RAP_Popraw = nullptr;
    QAction* AC_RAP_Zamknij = nullptr;
    QAction* AC_RAP_Drukuj = nullptr;
    QAction* AC_DOK_Pokaz = nullptr;
    QAction* AC_DOK_Dodaj = nullptr;
    QAction* AC_DOK_Popraw = nullptr;
    QAction* AC_DOK_Usun = nullptr;
    QAction* AC_DOK_Drukuj = nullptr;
    QAction* AC_DOK_Rozliczenia = nullptr;
    QAction* AC_PokazDekret = nullptr;
    QAction* AC_Dekretuj = nullptr;
    QAction* AC_Zlicz = nullptr;
    QAction* ACT_ListaSpolek = nullptr;
    QAction* ACT_ListaOkresow = nullptr;
    QAction* ACT_ListaRach = nullptr;

    void AC_RAP_OtworzExecute();
    void AC_RAP_PoprawExecute();
    void AC_RAP_ZamknijExecute();
    void AC_RAP_DrukujExecute();
    void AC_DOK_PokazExecute();
    void AC_DOK_DodajExecute();
    void AC_DOK_PoprawExecute();
    void AC_DOK_UsunExecute();
    void AC_DOK_DrukujExecute();
    void AC_PokazDekretExecute();
    void AC_DekretujExecute();
    void AC_SortujExecute();
    void AC_OdswiezExecute();
    void ACT_ListaSpolekExecute();
    void ACT_ListaOkresowExecute();
    void ACT_ListaRachExecute();

    bool okresZamkniety() const;
    bool raportZamkniety() const;
    int idRaportu() const;
    int idDokumentu() const;
    orven::Connection& polaczenie() const { return *m_conn; }

protected:
    void przedOdswiezeniem() override;
    void showEvent(QShowEvent* e) override;

private:
    void budujZbiory();
    QToolButton* budujPanele();
    QToolButton* budujPanelRaportow(QSplitter* dzielnik);
    void budujPanelDokumentow(QSplitter* dzielnik);
    void ustawKolumny();
    void budujAkcje();
    void budujMenu();
    void otworzNaStart();
    void q_rapAfterScroll();
    void q_pozAfterRefresh();
    void otworzListe();
    void pokazNaglowek();
    // After a choice in a picker: the header query re-read for the chosen id, then the list and the header.
    void pokazWybrane(orven::Dataset* q, const char* parametr, int id);
    // A document of a closed report or period is neither changed nor deleted: says so and returns true.
    bool odmowaZmianyDokumentu();
    void oknoPozycji(orven::wspolne::TrybEdycji tryb, int idDok, int idDokTyp, const QDate& doDnia);
    QDate ostatniDzien() const;
    bool m_tworzenie = true;
    orven::Connection* m_conn = nullptr;
};
