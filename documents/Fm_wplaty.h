#pragma once
// "Wpłaty kontrahenta": one member's payments in one company, each with the
// documents it settled, and their printout. Only reads.
#include "common/Kontekst.h"
#include "platform/data/Dataset.h"
#include "platform/ui/DbGrid.h"
#include <QDialog>
#include <QPushButton>

namespace orven::wydruk {
class Report;
}
namespace orven::okna {
class DbEdit;
}

class Tform_wplaty : public QDialog {
    Q_OBJECT
    orven::wspolne::Kontekst& m_k; // given by whoever opens the window

public:
    // The queries run in `sesja` (the receivables view's reading transaction).
    Tform_wplaty(orven::wspolne::Kontekst& k, QWidget* owner, orven::SqlSession* sesja);
    ~Tform_wplaty() override;

    // The caller sets ID_KONTRAH and ID_SPOLKI of q_wplaty and q_dane_pom and opens
    // both; q_roz follows the current payment.
    orven::Dataset* q_wplaty = nullptr;
    orven::Dataset* q_roz = nullptr;
    orven::Dataset* q_dane_pom = nullptr;
    orven::ui::DbGrid* DBGrid1 = nullptr; // payments
    orven::ui::DbGrid* DBGrid2 = nullptr; // their settlements
    QPushButton* BitBtn1 = nullptr; // "Drukuj"
    orven::wydruk::Report* frxRep_wplaty = nullptr;

    // The header: the member's name (bold) and number from the caller's member list.
    void ustawNaglowek(orven::Dataset* kontrahenci);
    // "Drukuj": the printout in the preview (prepared only when `przygotujTylko`).
    void BitBtn1Click(bool przygotujTylko = false);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void otworzRozliczenia();
    orven::okna::DbEdit* m_nazwisko = nullptr;
    orven::okna::DbEdit* m_numer = nullptr;
    QWidget* m_naglowek = nullptr;
};
