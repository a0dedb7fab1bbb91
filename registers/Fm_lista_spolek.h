#pragma once
// Company picker: the active companies, read in the picker's own reading transaction.
#include "window/ListaWyboru.h"
#include "common/Kontekst.h"
#include <QDialog>
#include <QPushButton>
#include <memory>

namespace orven::okna {
class PracaZdarzen;
}

class Tform_lista_spolek : public QDialog {
    Q_OBJECT
public:
    // idSpolki: the company to start on (-1 none).
    Tform_lista_spolek(orven::wspolne::Kontekst& k, QWidget* owner, int idSpolki);
    ~Tform_lista_spolek() override;

    bool Wybrano = false;
    int IdSpolki = -1;
    int IdGminaZarz = -1;
    QString NazwaSpolki;

    orven::okna::ListaWyboru* lista = nullptr;
    orven::Dataset* q_spolki = nullptr;
    orven::ui::DbGrid* DBGrid1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // "OK"

    void FormActivate();
    void FormDeactivate();
    void BitBtn1Click();

protected:
    bool event(QEvent* e) override;

private:
    orven::wspolne::Kontekst& m_k;
    orven::okna::PracaZdarzen* m_zdarzenia = nullptr;
};
