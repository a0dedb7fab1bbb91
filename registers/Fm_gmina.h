#pragma once
// List of communes (REJ_GMIN) with their districts and voivodeships.
#include "SlownikLista.h"

class Tform_gmina : public orven::SlownikLista {
    Q_OBJECT
public:
    explicit Tform_gmina(QWidget* owner = nullptr);
    ~Tform_gmina() override;
protected:
    orven::EditWindow* utworzEdycje() override;
};

extern Tform_gmina* form_gmina;
