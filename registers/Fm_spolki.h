#pragma once
// The company register: every company with the contribution totals of one period,
// the company card to show, change or add a company, and the settlement report.
#include "common/TrybEdycji.h"
#include "window/ListWindow.h"
#include "platform/data/Firebird.h"
#include <QCheckBox>
#include <QLineEdit>
#include <memory>

class Tform_spolki : public orven::okna::ListWindow {
    Q_OBJECT
public:
    explicit Tform_spolki(orven::wspolne::Kontekst& k, QWidget* owner = nullptr);
    ~Tform_spolki() override;

    int IdOkres = 0;
    // The register's reading transaction.
    orven::Transaction* tr_spolki = nullptr;
    orven::Dataset* q_spolki;
    orven::Dataset* q_okr;
    QLineEdit* e_okres;
    QCheckBox* cbx_only_act;
    QAction* AC_ListaOkresow;
    QAction* AC_Raport;

    void AC_PokazExecute();
    void AC_DodajExecute();
    void AC_PoprawExecute();
    void AC_UsunExecute();
    void AC_ListaOkresowExecute();
    void cbx_only_actClick();
    void AC_RaportExecute();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void pokazOkres();
    void otworzKarte(orven::wspolne::TrybEdycji tryb, const orven::Value& klucz);
};
