#pragma once
// "Rejestr działek": the parcels of a company in one of its periods with the state
// of the period's contribution document, narrowed by nine filter boxes; a browsing
// window (parcels are changed on the member card).
#include "platform/data/Firebird.h"
#include "window/ListWindow.h"
#include "window/PrzelacznikFiltru.h"
#include <QCheckBox>
#include <memory>

class Tform_dzialki : public orven::okna::ListWindow {
    Q_OBJECT
public:
    // `polaczenie`: the ORVEN connection (the program's when null).
    explicit Tform_dzialki(orven::wspolne::Kontekst& k, QWidget* owner = nullptr);
    ~Tform_dzialki() override;

    // The register's reading transaction.
    orven::Transaction* trs = nullptr;
    orven::Dataset* q_spolki = nullptr;
    orven::Dataset* q_okr = nullptr;
    orven::Dataset* q_dzialki = nullptr;
    orven::ui::DbGrid* DBGridSpolki = nullptr; // "DBGrid1": companies
    orven::ui::DbGrid* DBGrid2 = nullptr; // parcels (the list's grid)
    orven::ui::DbGrid* DBGrid3 = nullptr; // periods

    QCheckBox* cbx_nierozlicz = nullptr;
    QCheckBox* cbx_rozlicz = nullptr;
    QCheckBox* cbx_czesciowo = nullptr;
    QCheckBox* cbx_skl_tak = nullptr;
    QCheckBox* cbx_skl_nie = nullptr;
    QCheckBox* cbx_spr_tak = nullptr;
    QCheckBox* cbx_spr_nie = nullptr;
    QCheckBox* cbx_akt_tak = nullptr;
    QCheckBox* cbx_akt_nie = nullptr;
    QCheckBox* cbx_only_act = nullptr;

    QAction* AC_RejSprz = nullptr;
    QAction* AC_Filtr = nullptr;
    QAction* AC_FiltrLista = nullptr;
    QAction* AC_Obliczenia = nullptr;
    orven::okna::PrzelacznikFiltru* przelacznikFiltru = nullptr;

    void FormCreate();
    void filtr_cbxClick();
    void q_spolkiAfterScroll();
    void q_okrAfterScroll();
    void AC_PokazExecute();
    void AC_SortujExecute();
    void AC_RejSprzExecute();
    int idOkres() const;
    int idSpolki() const;

protected:
    void przedOdswiezeniem() override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The constructor's parts, in their order.
    void utworzZapytania();
    QWidget* budujPanelFiltrow();
    void budujUklad(QWidget* panelFiltrow);
    void polaczSzukanie();
    void ustawKolumnyListy();
    void polaczAkcje();
    void ustawFiltry();
    void przeladujDzialki();
    // The companies' sums, read once the first screen is painted (asked for once).
    void wczytajSumySpolek();
    orven::Connection* m_conn = nullptr;
    bool m_sumyZamowione = false;
    bool m_wstrzymane = false;
    QCheckBox* m_filtry[9] = {};
};
