#pragma once
// "Dokumenty składek": the companies, the documents of the chosen company and period
// filtered by state, kind and member, and the runs that generate documents.
#include "documents/Fm_dok_edit.h"
#include "window/ListWindow.h"
#include "window/PrzelacznikFiltru.h"
#include "documents/rules/RejestrDokumentow.h"
#include "platform/data/Firebird.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <functional>
#include <memory>

class QSplitter;
class QVBoxLayout;

namespace orven::dokumenty {
class DrukDokumentow;
}

class Tform_dok : public orven::okna::ListWindow {
    Q_OBJECT
public:
    explicit Tform_dok(orven::wspolne::Kontekst& k, QWidget* owner = nullptr);
    ~Tform_dok() override;

    orven::Dataset* q_dok = nullptr; // the list (ListWindow's)
    orven::Dataset* q_spolki = nullptr;
    orven::Dataset* q_okr = nullptr;
    orven::Dataset* q_kth = nullptr;

    // The document grid is ListWindow's grid, named DBGrid2 as the stored filters know it.
    orven::ui::DbGrid* DBGrid_spolki = nullptr; // "DBGrid1"
    orven::ui::DbGrid* DBGrid3 = nullptr; // members
    QWidget* p_kth = nullptr; // the member panel

    QCheckBox* cbx_only_act = nullptr;
    QCheckBox* cbx_stan_nierozliczony = nullptr;
    QCheckBox* cbx_stan_czesciowo = nullptr;
    QCheckBox* cbx_stan_rozliczony = nullptr;
    QVector<QCheckBox*> cbx_typy; // SKL, ODS, WEZW, UP, UM, BO_N, BO_S, BZ_N, BZ_S
    QCheckBox* cbx_czy_all_kth = nullptr;
    QCheckBox* cbx_kth_spoza = nullptr;
    QDateEdit* e_data_od = nullptr;
    QDateEdit* e_data_do = nullptr;
    QLineEdit* e_okres = nullptr;
    QLabel* l_zamk = nullptr;
    QLabel* l_licznik = nullptr; // "n/m" of q_dok
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* b_przerwij = nullptr; // stops a generation run

    QAction* AC_DrukujDOk = nullptr;
    QAction* AC_DrukujAll = nullptr;
    QAction* AC_DRK_Koperty = nullptr;
    QAction* AC_DRK_PotwOdb = nullptr;
    QAction* AC_Zliczanie = nullptr;
    QAction* AC_Filtr = nullptr;
    QAction* AC_FiltrLista = nullptr;
    QAction* AC_Okr = nullptr;
    QAction* AC_DataOk = nullptr;
    QAction* AC_PokazRozliczenia = nullptr;
    QAction* AC_PokazDekret = nullptr;
    QAction* AC_Dekretuj = nullptr;
    QAction* AC_RozepnijSplaty = nullptr;
    QAction* AC_Generuj = nullptr;
    QAction* AC_Gen_Skl = nullptr;
    QAction* AC_Gen_Wezwania = nullptr;
    QAction* AC_Gen_Upomnienia = nullptr;
    QAction* AC_Gen_Odsetki = nullptr;
    QMenu* PopupMenu1 = nullptr; // the document grid's menu
    QMenu* pm_generuj = nullptr; // the generation menu
    orven::okna::PrzelacznikFiltru* przelacznikFiltru = nullptr;

    int IdOkres = 0;
    bool CzyWezwania = true;

    // The document window, given what the register chose (the mode and the document, the
    // kind for an add, or the unpinning); the register's dates and boxes fill the rest.
    // A test puts a recorder here. "Pokaż", "Popraw" and "Dodaj" are disabled without it.
    static std::function<void(Tform_dok& rejestr, orven::wspolne::TrybEdycji tryb, const orven::Value& idDok,
                              const Tform_dok_edit::Otwarcie& o)>
        oknoDokumentu;

    void AC_PokazExecute();
    void AC_DodajExecute();
    void AC_PoprawExecute();
    void AC_UsunExecute();
    void AC_OdswiezExecute();
    void AC_SortujExecute();
    void AC_OkrExecute();
    void AC_DataOkExecute();
    void AC_RozepnijSplatyExecute();
    void AC_Gen_SklExecute();
    void AC_Gen_OdsetkiExecute();
    void AC_Gen_WezwaniaExecute();
    void AC_Gen_UpomnieniaExecute();
    void AC_GenDOKExecute();

    orven::dokumenty::FiltrRejestru filtr() const;
    void otworzDokumenty(); // sets the parameters from the boxes and re-reads the list
    bool okresZamkniety();

protected:
    void przedOdswiezeniem() override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // The constructor's parts, in their order.
    void utworzZapytania();
    void budujUklad();
    void budujPanelSpolek(QSplitter* pion);
    void budujWierszOkresu(QWidget* dolny, QVBoxLayout* dLay);
    void budujPudelka(QWidget* dolny, QVBoxLayout* dLay);
    void budujListy(QWidget* dolny, QVBoxLayout* dLay);
    void budujPostep(QWidget* dolny, QVBoxLayout* dLay);
    void ustawKolumnyListy();
    void utworzAkcje();
    void polaczDrukIGenerowanie();
    void budujLicznikIMenu();
    void polaczZdarzenia();
    void otworzListy();
    // Prints in a unit of its own, standing on the same document afterwards.
    void drukuj(const std::function<void(orven::dokumenty::DrukDokumentow&)>& co);
    void zmianaSpolki();
    // The company's payers, read when their panel is shown: hidden, nothing needs them.
    bool panelPlatnikow() const;
    void otworzPlatnikow();
    void ustawDaty(const QDate& od, const QDate& do_);
    void pokazOkres();
    void pokazLicznik();
    void ustawPudelka(const QVector<QCheckBox*>& grupa, bool stan);
    // The interest, demand-letter and reminder runs (their own source file).
    void polaczGenerowanie();
    std::function<bool(int, int)> pokazPostep();
    void ukryjPostep();
    // One generation run, written in a unit of its own with the bar shown, then the bar
    // hidden and the list re-read. `bieg` runs the rule in the unit and says whether the
    // user interrupted it. The engine's error, or the interruption ("Generowanie
    // dokumenów <slowo> przerwane." and that nothing was kept), is told here; true when
    // the run went to its end, for the caller's closing message.
    bool generuj(const QString& slowo,
                 const std::function<bool(orven::UnitOfWork&, const std::function<bool(int, int)>&)>& bieg);
    // The rule's refusal of a run's parameters, told as an error; true when there is one.
    static bool odmowaGenerowania(const QString& odmowa);
    void sortujTytulem(orven::ui::DbGrid* siatka, int kolumna);
    orven::Connection* m_conn = nullptr;
    bool m_wstrzymaj = false; // box changes made in a batch re-read once
    bool m_przerwij = false;
    bool m_biegnie = false; // a generation run is going on
    bool m_tworzenie = true;
};

// The document window over the register's transaction and dates (the default of
// Tform_dok::oknoDokumentu).
void otworzDokumentRejestru(Tform_dok& r, orven::wspolne::TrybEdycji tryb, const orven::Value& idDok,
                            Tform_dok_edit::Otwarcie o);
