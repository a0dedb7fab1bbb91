#pragma once
// List of districts (REJ_POWIATOW) with their voivodeships.
#include "SlownikLista.h"

class Tform_pow : public orven::SlownikLista {
    Q_OBJECT
public:
    explicit Tform_pow(QWidget* owner = nullptr);
    ~Tform_pow() override;
protected:
    orven::EditWindow* utworzEdycje() override;
};

extern Tform_pow* form_pow;
