#pragma once
// Period picker: the billing periods by start date, with the companies for which
// the current one is closed.
#include "platform/data/Dataset.h"
#include "platform/data/ReadTransaction.h"
#include "common/Kontekst.h"
#include "platform/ui/DbGrid.h"
#include <QDate>
#include <QDialog>
#include <QPushButton>

class Tform_lista_okr : public QDialog {
    Q_OBJECT
public:
    Tform_lista_okr(orven::wspolne::Kontekst& k, QWidget* owner, int idOkres);
    ~Tform_lista_okr() override;

    bool Wybrano = false;
    int IdOkres = 0;
    QString NazwaOkresu;
    QDate DataOd;
    QDate DataDo;

    orven::Dataset* q_okresy = nullptr;
    orven::Dataset* q_spolki_okr = nullptr;
    orven::ui::DbGrid* DBGrid1 = nullptr;
    orven::ui::DbGrid* DBGrid2 = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Rezygnuj"
    QPushButton* BitBtn2 = nullptr; // "Wybierz"

    void DBGrid1DblClick();
    // The current period of the listed periods (used without showing the picker).
    int BiezacyOkres(const QDate& dzis = QDate::currentDate());

private:
    void pokazSpolki();

private:
    orven::wspolne::Kontekst& m_k;
    orven::ReadTransaction m_odczyt; // what the picker lists
};
