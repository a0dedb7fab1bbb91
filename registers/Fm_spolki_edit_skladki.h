#pragma once
// The rates of one company's period: contributions per hectare, reminder cost,
// interest rate and minimum contribution.
#include "window/DbControls.h"
#include "common/Kontekst.h"
#include <QDialog>
#include <QPushButton>

class Tform_spolki_skladki : public QDialog {
    Q_OBJECT
public:
    // `ds` is the card's t_spolki_okr in edit, or its period list when read-only.
    Tform_spolki_skladki(orven::wspolne::Kontekst& k, QWidget* owner, orven::Dataset* ds, const QString& nazwa1,
                         const QString& nazwa2, const QString& okres, bool tylkoOdczyt, bool minimumEdytowalne);
    orven::okna::DbEdit* e_kwota_m;
    orven::okna::DbEdit* e_kwota_d;
    orven::okna::DbEdit* e_koszty;
    orven::okna::DbEdit* e_odsetki;
    orven::okna::DbEdit* e_min;
    QPushButton* BitBtn1; // "Zapisz" / "Zamknij"
    void Zapisz();
    // The largest rate per hectare the company's area allows (at most the largest
    // document amount, as for a company of one hectare, until it is set).
    void ustawNajwiekszaStawke(orven::Money m);

private:
    orven::Dataset* m_ds;
    bool m_tylkoOdczyt;

private:
    orven::wspolne::Kontekst& m_k;
};
