#pragma once
// Locality picker: postal codes with their localities, of one commune or of all.
#include "window/ListaWyboru.h"
#include "common/Kontekst.h"
#include <QAction>
#include <QDialog>
#include <QPushButton>

class Tform_lista_miejsc : public QDialog {
    Q_OBJECT
public:
    // idGmina -1 lists every commune's localities; idKody is the row to start on.
    Tform_lista_miejsc(orven::wspolne::Kontekst& k, QWidget* owner, int idGmina, int idKody);
    ~Tform_lista_miejsc() override;

    bool Wybrano = false;
    int IdGmina = -1;
    int IdKody = 0;
    QString Miejscowosc;
    const QString& SzukanyTekst() const { return lista->szukanyTekst(); }

    orven::okna::ListaWyboru* lista = nullptr;
    orven::Dataset* q_kody = nullptr;
    orven::ui::DbGrid* DBGrid1 = nullptr;
    QAction* AC_Wybierz = nullptr;
    QPushButton* BitBtn2 = nullptr; // "Rezygnuj"
    QPushButton* BitBtn1 = nullptr; // "Wybierz"

    void AC_WybierzExecute();
    void BitBtn2Click() { reject(); }
    void AC_OdswiezExecute() { lista->odswiez(); }

protected:
    void showEvent(QShowEvent* e) override;

private:
    orven::wspolne::Kontekst& m_k;
};
