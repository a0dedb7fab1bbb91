#pragma once
// "Rozrachunki": for one company its members with their open receivables and
// payments; for the selected member the unsettled documents with totals and
// balance, and the settled documents of a chosen period with the documents that
// settled them. The lists read committed rows; the view's own transaction is the
// one settling writes in, committed after every settlement and refresh.
#include "platform/data/Firebird.h"
#include "platform/data/UnitOfWork.h"
#include "window/ListWindow.h"
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <functional>
#include <memory>

namespace orven::wydruk {
class Report;
}

class Tform_rozrachunki : public orven::okna::ListWindow {
    Q_OBJECT
public:
    explicit Tform_rozrachunki(orven::wspolne::Kontekst& k, QWidget* owner = nullptr);
    ~Tform_rozrachunki() override;

    // The unit the settle window is lent and the settlement state is written in,
    // committed after each settlement and refresh; the lists read apart from it.
    std::unique_ptr<orven::UnitOfWork> m_praca;
    orven::Transaction* trs = nullptr;
    orven::Dataset* q_spolki = nullptr;
    orven::Dataset* q_kth = nullptr;
    orven::Dataset* q_roz = nullptr; // the unsettled list (ListWindow's)
    orven::Dataset* q_roz_sum = nullptr;
    orven::Dataset* q_okr = nullptr;
    orven::Dataset* q_rozliczone = nullptr;
    orven::Dataset* q_rozliczone_poz = nullptr;
    orven::Dataset* q_nierozl_wplaty = nullptr;

    orven::ui::DbGrid* DBGrid_spolki = nullptr;
    orven::ui::DbGrid* DBGrid_kth = nullptr;
    orven::ui::DbGrid* DBGrid_roz = nullptr; // unsettled (ListWindow's grid)
    orven::ui::DbGrid* DBGrid_rozliczone = nullptr;
    orven::ui::DbGrid* DBGrid_rozliczone_poz = nullptr;
    // The grid the actions work on: the last one that had the focus.
    orven::ui::DbGrid* AktywnaSiatka = nullptr;

    QCheckBox* cbx_nierozliczeni = nullptr; // "Tylko nierozliczeni"
    QTabWidget* PageControl1 = nullptr;
    QLabel* l_nal = nullptr;
    QLabel* l_spl = nullptr;
    QLabel* l_nal_all = nullptr;
    QLabel* l_spl_all = nullptr;
    QLabel* l_saldo = nullptr; // "Do zapłaty:" / "Nadpłata:"
    QLabel* l_abs_saldo = nullptr;
    QLabel* l_okres = nullptr; // the period's NAZWA
    QLabel* l_z_zamk_r = nullptr;
    QLabel* l_okres_rozl = nullptr; // the settled page's period
    QLabel* l_szamk = nullptr;
    QMenu* pm_roz = nullptr;

    QAction* AC_PokazDok = nullptr;
    QAction* AC_Rozlicz = nullptr;
    QAction* AC_PokazRoz = nullptr;
    QAction* AC_ListaOkresow = nullptr;
    QAction* AC_PokazWplaty = nullptr;
    QAction* AC_PokazNierozliczWplaty = nullptr;
    orven::wydruk::Report* frxRep_nierozl_wplaty = nullptr;

    int IdOkres = -1;
    // The date days overdue count to; invalid: the database server's date.
    QDate Dzis;

    void AC_PokazDokExecute();
    void AC_SortujExecute();
    void AC_RozliczExecute();
    void AC_PokazRozExecute();
    void AC_ListaOkresowExecute();
    void AC_PokazWplatyExecute();
    // Prepared only (no preview) when `przygotujTylko`.
    void AC_PokazNierozliczWplatyExecute(bool przygotujTylko = false);
    void cbx_nierozliczeniClick();
    // Chooses a period as the picker would.
    bool wybierzOkres(int idOkres);

    // The settle window for the current unsettled document, run in `trs`; the
    // view commits after it. Installed by the settling module.
    static std::function<void(Tform_rozrachunki& widok)> oknoRozliczenia;

protected:
    void przedOdswiezeniem() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;

private:
    void budujZbiory();
    void budujSiatki();
    void polaczSiatki();
    void budujAkcje();
    void budujUklad();
    QWidget* budujKontrahentow();
    QWidget* budujStroneNierozliczonych();
    QWidget* budujSumy(QWidget* strona);
    QWidget* budujStroneRozliczonych();
    void budujWydruk();
    void polaczKaskady();
    void otworzNaStart();
    void zmianaSpolki();
    void zmianaOkresu();
    void odswiezKontrahentow();
    void zmianaKontrahenta();
    void otworzRozliczone();
    void otworzRozliczonePoz();
    void pokazSumy();
    void zmianaStrony(int strona);
    void szukajW(orven::ui::DbGrid* siatka, const QString& tekst);
    void pokazDokument(orven::Dataset* lista, const QString& poleTypu);

    orven::Connection* m_conn = nullptr;
    QVector<orven::ui::DbGrid*> m_siatki;
    bool m_wstrzymaj = true; // after-scroll cascades held while the lists are set up
};
