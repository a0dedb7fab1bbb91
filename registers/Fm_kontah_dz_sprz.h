#pragma once
// "Sprzedaż działki": the lines of one sale of a parcel, carried out now or left
// for the period's closing; all in the member card's transaction, never committed here.
#include "platform/data/Dataset.h"
#include "platform/ui/DbGrid.h"
#include "registers/rules/KartaKontrahenta.h"
#include "registers/rules/SprzedazDzialek.h"
#include "common/Kontekst.h"
#include <QDialog>

class QAction;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class Tform_kontrah_dz_sprz : public QDialog {
    Q_OBJECT
public:
    Tform_kontrah_dz_sprz(orven::wspolne::Kontekst& k, QWidget* owner, bool SprzedazNatychmiastowa,
                          const orven::rejestry::KontekstKarty& kontekst);
    ~Tform_kontrah_dz_sprz() override;

    int IdSprzedazy = 0;
    int IdOkres = 0;
    const bool SprzedazNatychmiastowa;

    // Opens the lists for the parcel, the current owner (the card's member) and the lessee.
    void otworz(int idDzialki, int idWlasciciela);
    // Only "Pokaż" and "Wyjście" remain.
    void tylkoDoPodgladu();

    orven::Dataset* q_dzialka = nullptr;
    orven::Dataset* q_wla = nullptr;
    orven::Dataset* q_dz = nullptr;
    orven::Dataset* q_kth_new = nullptr;
    orven::ui::DbGrid* DBGrid1 = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QLabel* l_dzierzawca = nullptr;
    QLineEdit* e_wl = nullptr;
    QLineEdit* e_dz = nullptr;
    QLineEdit* e_nr = nullptr;
    QLineEdit* e_pow_d = nullptr;
    QLineEdit* e_pow_m = nullptr;
    QLineEdit* e_pow = nullptr;
    QLineEdit* e_lok = nullptr;
    QLineEdit* e_spolka = nullptr;

    QAction* AC_Dodaj = nullptr;
    QAction* AC_Popraw = nullptr;
    QAction* AC_Pokaz = nullptr;
    QAction* AC_Usun = nullptr;
    QAction* AC_Sprzedaz = nullptr;
    QAction* AC_ZapiszPodzialy = nullptr;
    QAction* AC_rezygnuj = nullptr;

    void AC_DodajExecute();
    void AC_PoprawExecute(bool tylkoPokaz = false);
    void AC_PokazExecute() { AC_PoprawExecute(true); }
    void AC_UsunExecute();
    void AC_SprzedazExecute();
    void AC_ZapiszPodzialyExecute();

private:
    void budujZbiory();
    void budujPasekNarzedzi(QVBoxLayout* lay);
    void budujOsoby(QVBoxLayout* lay);
    void budujDaneDzialki(QVBoxLayout* lay);
    void budujSiatke(QVBoxLayout* lay);
    orven::rejestry::Dzialka dzialka() const;
    void przeladujLinie();
    orven::rejestry::KontekstKarty m_kx;
    int m_idDzialki = 0;

private:
    orven::wspolne::Kontekst& m_k;
};

class DzialkiKarty;
// The card's "Sprzedaż/Podział" on its selected parcel: for work while the member
// is being modified and the parcel is active and not yet sold, else for viewing.
void sprzedazZKarty(DzialkiKarty& karta);
