#pragma once
// Company picker: the active companies, read in the picker's own transaction.
#include "window/ListaWyboru.h"
#include "common/Kontekst.h"
#include "platform/data/Firebird.h"
#include "platform/data/UnitOfWork.h"
#include <QDialog>
#include <QPushButton>
#include <memory>

class Tform_lista_spolek : public QDialog {
    Q_OBJECT
public:
    // idSpolki: the company to start on (-1 none).
    Tform_lista_spolek(orven::Kontekst& k, QWidget* owner, int idSpolki);
    ~Tform_lista_spolek() override;

    bool Wybrano = false;
    int IdSpolki = -1;
    int IdGminaZarz = -1;
    QString NazwaSpolki;

    std::unique_ptr<orven::Transaction> trs;
    // The window's own transaction, committed through this unit.
    std::unique_ptr<orven::UnitOfWork> m_jednostka;
    orven::ListaWyboru* lista = nullptr;
    orven::Dataset* q_spolki = nullptr;
    orven::ui::DbGrid* DBGrid1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // "OK"

    void FormActivate();
    void FormDeactivate();
    void BitBtn1Click();

protected:
    bool event(QEvent* e) override;

private:
    orven::Kontekst& m_k;
};
