#pragma once
// The members of a company with balances of a period not yet settled.
#include "platform/data/Dataset.h"
#include "common/Kontekst.h"
#include "platform/ui/DbGrid.h"
#include <QDialog>

class Tform_spolka_wer : public QDialog {
    Q_OBJECT
public:
    // `q_wer_roz` is the card's list, opened for the period before the window is shown.
    Tform_spolka_wer(orven::wspolne::Kontekst& k, QWidget* owner, const QString& nazwa1, const QString& nazwa2,
                     const QString& okres, orven::Dataset* q_wer_roz);
    orven::ui::DbGrid* DBGrid1;

private:
    orven::wspolne::Kontekst& m_k;
};
