#pragma once
// List of postal codes with their localities (REJ_MIEJSCOWOSCI).
#include "SlownikLista.h"

class Tform_kody : public orven::SlownikLista {
    Q_OBJECT
public:
    explicit Tform_kody(QWidget* owner = nullptr);
    ~Tform_kody() override;
protected:
    orven::EditWindow* utworzEdycje() override;
};

extern Tform_kody* form_kody;
