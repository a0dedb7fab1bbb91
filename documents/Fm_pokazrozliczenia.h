#pragma once
// "Rozliczenia": one document's header and the documents it was settled with.
// Reads in a transaction of its own, which it ends without writing anything.
#include "common/Kontekst.h"
#include "platform/data/Dataset.h"
#include "platform/data/Firebird.h"
#include "platform/ui/DbGrid.h"
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

class Tform_pokaz_roz : public QDialog {
    Q_OBJECT
    orven::wspolne::Kontekst& m_k; // given by whoever opens the window

public:
    explicit Tform_pokaz_roz(orven::wspolne::Kontekst& k, QWidget* owner = nullptr);
    ~Tform_pokaz_roz() override;

    // The caller sets ID_DOK of q_dok and opens it; q_poz follows.
    std::unique_ptr<orven::Transaction> trs;
    orven::Dataset* q_dok = nullptr;
    orven::Dataset* q_poz = nullptr;
    orven::ui::DbGrid* DBGrid1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Zamknij"

    // Creates the window for a document, shows it modally and deletes it.
    static void Pokaz(orven::wspolne::Kontekst& k, QWidget* owner, int idDok);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void otworzPozycje();
};
