#pragma once
// "Dostępne filtry": the stored filters of one window and grid; choosing one asks
// the values of its ask-at-run conditions and returns its text with them put in.
#include "platform/data/Dataset.h"
#include "platform/data/Firebird.h"
#include "common/Kontekst.h"
#include <QDialog>

class QPushButton;

namespace orven::ui {
class DbGrid;
}

class Tform_lista_filtrow : public QDialog {
    Q_OBJECT
public:
    // The stored filters are read on the context's ORVEN connection (none without one).
    Tform_lista_filtrow(orven::wspolne::Kontekst& k, QWidget* owner, const QString& nazwaFormy,
                        const QString& nazwaSiatki);
    ~Tform_lista_filtrow() override;

    QString TekstFiltru;
    int IdFiltru = 0;
    int CzyPytac = 0;

    orven::Dataset* q_lista_filtrow = nullptr; // ID_FILTR, NAZWA, MAKS_ZAPYTAJ, FILTR
    orven::ui::DbGrid* DBGrid1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Wybierz"
    QPushButton* BitBtn2 = nullptr; // "Rezygnuj"

    // "Wybierz": takes the current row and asks its values. False when the user gave
    // up the questions: the picker then stays open and nothing is chosen.
    bool BitBtn1Click();
    void DBGrid1DblClick();

private:
    orven::Connection* m_conn = nullptr;
};
