#pragma once
// "Rejestr sprzedanych / podzielonych działek": the parcels of a company sold or
// divided in a period, and below them every sale line of the selected one. Read-only.
#include "platform/data/Dataset.h"
#include "common/Kontekst.h"
#include "platform/ui/DbGrid.h"
#include <QDialog>
#include <QLabel>

class Tform_rejestr_sprzed : public QDialog {
    Q_OBJECT
public:
    // `sesja`: where the two lists read (the connection's default transaction).
    Tform_rejestr_sprzed(orven::wspolne::Kontekst& k, QWidget* owner, orven::SqlSession& sesja);
    ~Tform_rejestr_sprzed() override;

    // Opens the upper list for the period and company and the lines of its first row.
    void otworz(int idOkres, int idSpolki);

    orven::Dataset* q_dzialki = nullptr;
    orven::Dataset* q_dzialki_new = nullptr;
    orven::ui::DbGrid* DBGrid3 = nullptr;
    orven::ui::DbGrid* DBGrid4 = nullptr;
    QLabel* l_okres = nullptr;
    QLabel* l_spolka = nullptr;

private:
    void q_dzialkiAfterScroll();

private:
    orven::wspolne::Kontekst& m_k;
};
