#pragma once
// Picker of UDX print definitions: the active templates of the active graphic
// analyses of one analysis group in UDX_SYS. The caller puts q_rap on its UDX
// session, sets ID_GRUPA and opens it; "Wybierz" closes with the OK result.
#include "platform/data/Dataset.h"
#include "platform/ui/DbGrid.h"
#include <QDialog>
#include <QLabel>
#include <QPushButton>

class Tform_lista_rpt_dok : public QDialog {
    Q_OBJECT
public:
    explicit Tform_lista_rpt_dok(QWidget* owner = nullptr);
    orven::Dataset* q_rap;
    orven::ui::DbGrid* DBGrid1;
    QLabel* l_grupa;
    QPushButton* BitBtn1; // "Wybierz"
};
