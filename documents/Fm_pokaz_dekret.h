#pragma once
// "Pozycje dekretu": the postings of one document, read in the caller's transaction.
#include "common/Kontekst.h"
#include "platform/data/Dataset.h"
#include "platform/data/Firebird.h"
#include "platform/ui/DbGrid.h"
#include <QDialog>
#include <QPushButton>

class Tform_pokaz_dekret : public QDialog {
    Q_OBJECT
    orven::wspolne::Kontekst& m_k; // given by whoever opens the window

public:
    Tform_pokaz_dekret(orven::wspolne::Kontekst& k, QWidget* owner, int idDok, orven::Transaction& trs);
    ~Tform_pokaz_dekret() override;

    orven::Dataset* q_dekret = nullptr;
    orven::ui::DbGrid* DBGrid1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Zamknij"
};
