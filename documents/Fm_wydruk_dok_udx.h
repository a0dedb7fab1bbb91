#pragma once
// "Wydruk dokumentu": picker of the analysis print definitions of one document.
// A double click, Enter in the grid or "Wybierz" marks the choice and closes.
#include "common/Kontekst.h"
#include "platform/data/Dataset.h"
#include "platform/ui/DbGrid.h"
#include <QDialog>
#include <QPushButton>

namespace orven {
class SqlSession;
}

class Tform_wydruk_dok_udx : public QDialog {
    Q_OBJECT
    orven::wspolne::Kontekst& m_k; // given by whoever opens the window

public:
    // Opens q_an for the document on the given session.
    Tform_wydruk_dok_udx(orven::wspolne::Kontekst& k, QWidget* owner, int ID_DOK, orven::SqlSession* s);
    orven::Dataset* q_an; // OPIS ("Dokument"), ID_AN, ID_AN_RAPORT
    orven::ui::DbGrid* DBGrid1;
    QPushButton* BitBtn1; // "Wybierz"
    bool Wybrano = false;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void wybierz();
};
