#pragma once
// List of voivodeships (REJ_WOJEWODZTW).
#include "SlownikLista.h"

class Tform_woj : public orven::SlownikLista {
    Q_OBJECT
public:
    explicit Tform_woj(QWidget* owner = nullptr);
    ~Tform_woj() override;
protected:
    orven::EditWindow* utworzEdycje() override;
};

extern Tform_woj* form_woj;
