#pragma once
// The grid filter builder: up to 20 condition rows over a list's query, turned into
// a client-side filter expression for the list's dataset, optionally stored under a
// name in VRK_FILTR / VKQ_FILTR_POZ with placeholders for the asked values.
#include "window/rules/BudowaFiltru.h"
#include "common/FiltryZapisane.h"
#include "platform/data/Dataset.h"
#include "common/Kontekst.h"
#include <QDialog>
#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace orven::ui {
class DbGrid;
}

// One condition row; while free, every pointer is null and every number 0.
struct WierszWarunku {
    QComboBox* Pole = nullptr; // cbx_pole_n
    QComboBox* Warunek = nullptr; // cbx_warunek_n
    QLineEdit* Wartosc = nullptr; // e_wartosc_n
    QCheckBox* Zapytaj = nullptr; // chb_zapytaj_n
    QLabel* EtykietaLacznika = nullptr; // l_oper_n
    QLabel* EtykietaNawiasow = nullptr; // l_nawias_n
    QCheckBox* WSrodku = nullptr; // chb_w_srodku_n
    int Lacznik = 0; // 0 none, 1 "lub", 2 "i"
    int NawiasyOtw = 0;
    int NawiasyZam = 0;
    QString NazwaPola;
    bool wUzyciu() const { return Pole != nullptr; }
};

class Tform_filtr : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWierszy = 20;
    static constexpr int kWysokoscWiersza = 47;

    // Stored filters are read and written on the context's ORVEN connection (none without one).
    Tform_filtr(orven::wspolne::Kontekst& k, QWidget* owner, orven::Dataset* zapytanie, orven::ui::DbGrid* kolumny,
                const QString& nazwaFormy, const QString& nazwaSiatki);
    ~Tform_filtr() override;

    std::array<WierszWarunku, kWierszy> Wiersze;
    orven::Dataset* Zapytanie = nullptr;
    orven::ui::DbGrid* Kolumny = nullptr;
    QString NazwaFormy;
    QString NazwaSiatki;
    QVector<int> IdentyfikatoryFiltrow;
    int IdFiltru = 0;
    QString WersjaProgramu; // written with a stored filter
    int ZakresPrzewijania = 0; // the scroll box's vertical range

    QComboBox* cbx_filtry = nullptr;
    QCheckBox* cbx_zapisz = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QPushButton* Button1 = nullptr;
    QLineEdit* e_filtr = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QAction* AC_DodajWarunek_LUB = nullptr;
    QAction* AC_DodajWarunek_I = nullptr;
    QAction* AC_DodajNawiasOtw = nullptr;
    QAction* AC_DodajNawiasZam = nullptr;
    QAction* AC_UsunNazwiasOtw = nullptr;
    QAction* AC_UsunNazwiasZam = nullptr;

    void FormCreate();
    void cbx_filtrySelect(int index);
    void cbx_warunek_1Select(QObject* sender);
    void AC_DodajWarunek_LUBExecute(QAction* sender);
    void AC_DodajNawiasOtwExecute();
    void AC_DodajNawiasZamExecute();
    void AC_UsunNazwiasOtwExecute();
    void AC_UsunNazwiasZamExecute();
    void Button1Click();
    // "OK": builds the filter, stores it when asked; the window then closes with OK.
    void BitBtn1Click();

    // The captions of the field lists (display labels of the grid's columns' fields).
    QStringList etykietyKolumn() const;

private:
    void build();
    QWidget* budujNaglowek(); // the filter's name and "Zapisz do bazy"
    QWidget* budujPasekWarunkow(); // the condition tools and the column headings
    void budujPrzewijanie();
    QWidget* budujPodglad(); // "Pokaż filtr" and the filter text
    QWidget* budujPrzyciski();
    void utworzWiersz(int n);
    void zwolnijWiersze();
    void ustawZakres(int n);
    void nawias(bool otwierajacy, int zmiana);
    orven::okna::WierszFiltru wierszFiltru(int n) const;
    QVector<orven::okna::WierszFiltru> wierszeWUzyciu() const;
    void zapisz(const QString& tekst);

    orven::Connection* m_conn = nullptr;
    QWidget* m_tlo = nullptr; // the scroll box's contents
};
