/*
 * Modal picker. Its query opens once, at construction or on window activation, and a choice copies
 * the current row's ID_KONTRAH into IdKontrah. Grid layouts are loaded at construction and saved
 * at destruction.
 */
#pragma once
// Member picker: every member with address and administrative units.
#include "window/ListaWyboru.h"
#include "common/Kontekst.h"
#include <QAction>
#include <QDialog>
#include <QPushButton>

namespace orven::okna {
class PracaZdarzen;
}

class Tform_lista_kth : public QDialog {
    Q_OBJECT
public:
    explicit Tform_lista_kth(orven::wspolne::Kontekst& k, QWidget* owner = nullptr);
    ~Tform_lista_kth() override;

    // Set only when Wybierz runs on an open, non-empty list; otherwise IdKontrah stays 0.
    bool Wybrano = false;
    int IdKontrah = 0;
    const QString& SzukanyTekst() const { return lista->szukanyTekst(); }

    orven::okna::ListaWyboru* lista = nullptr;
    orven::Dataset* q_kth = nullptr;
    orven::ui::DbGrid* DBGrid1 = nullptr;
    QAction* AC_Wybierz = nullptr;
    QAction* AC_Rezygnuj = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Rezygnuj"
    QPushButton* BitBtn2 = nullptr; // "Wybierz"

    void FormActivate();
    void AC_WybierzExecute();
    void AC_RezygnujExecute();
    void AC_OdswiezExecute() { lista->odswiez(); }

protected:
    bool event(QEvent* e) override;

private:
    orven::wspolne::Kontekst& m_k;
    orven::okna::PracaZdarzen* m_zdarzenia = nullptr;
};
