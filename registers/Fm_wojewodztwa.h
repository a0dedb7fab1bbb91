#pragma once
// List of voivodeships (REJ_WOJEWODZTW).
#include "SlownikLista.h"
#include "Fm_wojewodztwa_edit.h"

class Tform_woj : public orven::SlownikListaZ<Tform_woj_edit> {
    Q_OBJECT
public:
    explicit Tform_woj(orven::Kontekst& k, QWidget* owner = nullptr);
};
