#pragma once
// One person of a company's board or audit committee.
#include "window/DbControls.h"
#include "common/Kontekst.h"
#include <QDialog>
#include <QPushButton>

class Tform_spolki_osoby : public QDialog {
    Q_OBJECT
public:
    // Bound to `ds` (the card's t_osoby, or a person list when only showing).
    Tform_spolki_osoby(orven::wspolne::Kontekst& k, QWidget* owner, orven::Dataset* ds, bool tylkoPokaz);
    orven::okna::DbEdit* e_osoba;
    orven::okna::DbEdit* e_stanowisko;
    QPushButton* BitBtn1; // "Rezygnuj"
    QPushButton* BitBtn2; // "Zapisz"
    void Zapisz();

private:
    orven::Dataset* m_ds;

private:
    orven::wspolne::Kontekst& m_k;
};
