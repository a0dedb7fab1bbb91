#pragma once
// "Rejestr kontrahentów": every member, with the selected member's notes, the
// companies, and the member's parcels in the selected company and period.
#include "window/ListWindow.h"
#include "window/PrzelacznikFiltru.h"
#include "platform/data/Firebird.h"
#include "platform/data/UnitOfWork.h"
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <memory>

class QSplitter;

class Tform_kontrah : public orven::okna::ListWindow {
    Q_OBJECT
public:
    // `polaczenie`: the ORVEN connection (the data module's when null).
    explicit Tform_kontrah(orven::wspolne::Kontekst& k, QWidget* owner = nullptr);
    ~Tform_kontrah() override;

    // The register's reading transaction; a delete goes in a unit of its own.
    orven::Transaction* tr_kth = nullptr;
    orven::Dataset* q_kth = nullptr;
    orven::Dataset* q_spolki = nullptr;
    orven::Dataset* q_okr = nullptr;
    orven::Dataset* q_dzialki = nullptr;
    orven::ui::DbGrid* DBGrid2 = nullptr; // companies
    orven::ui::DbGrid* DBGrid3 = nullptr; // parcels
    QPlainTextEdit* DBMemo1 = nullptr; // UWAGI
    QCheckBox* cbx_only_act = nullptr;
    QLabel* l_okres = nullptr;
    QAction* AC_ZmienaOkresu = nullptr;
    QAction* AC_Filtr = nullptr;
    QAction* AC_FiltrLista = nullptr;
    QAction* AC_Obliczenia = nullptr;
    orven::okna::PrzelacznikFiltru* przelacznikFiltru = nullptr;

    int IdOkres = 0;

    void FormCreate();
    void AC_UsunExecute();
    void AC_PoprawExecute();
    void AC_SortujExecute();
    void AC_ZmienaOkresuExecute();
    void q_kthAfterScroll();
    void q_spolkiAfterScroll();

protected:
    void otworzEdycje(orven::wspolne::TrybEdycji mode, const orven::Value& key) override;
    void showEvent(QShowEvent* e) override;

private:
    // The constructor's parts, in their order.
    void utworzZapytania();
    void budujUklad();
    void budujPanelSpolek(QSplitter* dol);
    void budujPanelDzialek(QSplitter* dol);
    void ustawKolumnyListy();
    void polaczAkcje();
    void polaczZapytania();
    void pokazOkres();
    orven::Connection* m_conn = nullptr;
    bool m_tworzenie = false;
};
