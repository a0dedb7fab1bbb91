#pragma once
// "Wynik analizy": one tab per result query, with copy, sort, sum, save, filter,
// refresh by hand or every N seconds, and the row choice; the engine's viewer seam.
#include "analyses/OpcjePrezentacji.h"
#include "analyses/rules/Dm_analizy.h"
#include "analyses/rules/RegulaKoloru.h"
#include "common/Kontekst.h"
#include <QDialog>
#include <functional>
#include <memory>
#include <utility>

class QCheckBox;
class QFileDialog;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;
class QLabel;
namespace orven::ui {
class DbGrid;
}

class Tform_wynik : public QDialog {
    Q_OBJECT
public:
    Tform_wynik(orven::wspolne::Kontekst& k, QWidget* owner);
    orven::wspolne::Kontekst& kontekst() const { return m_k; }
    ~Tform_wynik() override;

    // Adds the tab of query `indeks` (the first one is the main result).
    orven::ui::DbGrid* DodajZakladke(const orven::analizy::WynikDoPokazania& wynik, int indeks);
    // The same for any dataset: caption, description, tag, and the colour rule's two
    // expressions (both empty: no colours).
    orven::ui::DbGrid* DodajZakladke(orven::Dataset* ds, const QString& tytul, const QString& opis, int tag,
                                     const QString& warunekTla = {}, const QString& warunekCzcionki = {});

    void SpeedButton1Click(); // Kopiuj
    void SpeedButton2Click(); // Sortuj
    void SpeedButton3Click(); // Zlicz
    void SpeedButton4Click(); // Zapisz
    void SpeedButton6Click(); // Filtruj
    void SpeedButton7Click(); // automatic refresh on/off
    void Timer2Timer();
    void sp_lClick(); // "<-": the selected column one to the left
    void sp_rClick(); // "->": one to the right

    // Columns of the grid sized to their contents (the query's AUTO_SZER_KOL).
    void DopasujKolumny(orven::ui::DbGrid* g);
    // The large "KOLEKTOR" layout: R window, G grid, B button font sizes, H button height.
    void UstawKolektor(int R, int G, int B, int H);

    // The grid that has the focus (nullptr when the focus is elsewhere).
    orven::ui::DbGrid* aktywnaSiatka() const;
    // Where "Zapisz" writes (the save dialog by default; tests give a path).
    std::function<QString()> wybierzPlik;
    // Called by "Odśwież" (the engine's refresh).
    std::function<void()> odswiez;

    QString SzukanyTekst;
    int LicznikPostepu = 0;
    int WybranaZakladka = -1;

    QPushButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4, *SpeedButton5, *SpeedButton6, *SpeedButton7;
    QCheckBox* cbx_pomin_nagl_csv;
    QLineEdit* e_interwal;
    QTabWidget* PageControl1;
    QProgressBar* ProgressBar1;
    QWidget *Panel1, *Panel2;
    QPushButton *sp_up, *sp_dn, *sp_l, *sp_r, *sp_auto, *BitBtn1;
    QLabel* StatusBar1;
    QTimer *Timer1, *Timer2;
    QFileDialog* SaveDialog1; // "Zapisz": CSV by default, TXT when that filter is chosen
    QVector<orven::ui::DbGrid*> siatki;

protected:
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct Kolory;
    QPushButton* przycisk(const QString& napis, const char* nazwa);
    void budujPasekNarzedzi();
    void budujPanelPrzewijania();
    void budujUklad();
    void polaczAkcje();
    void budujOknoZapisu();
    void koloruj(orven::ui::DbGrid* g, std::unique_ptr<orven::analizy::RegulaKoloru> r);
    void tytulKlikniety(orven::ui::DbGrid* g, int kolumna);
    void przesunKolumne(int krok);
    void naKolektor(orven::ui::DbGrid* g);
    void ulozPanel1();
    orven::wspolne::Kontekst& m_k;
    bool m_kolektor = false;
    int m_czcionkaSiatki = 8;
    int m_wysokoscPrzycisku = 60;
    std::vector<std::unique_ptr<orven::analizy::RegulaKoloru>> m_reguly;
    QVector<orven::ui::DbGrid*> m_szerokosciPozniej; // pages fitted to their texts when first shown
};

namespace orven::analizy {

class PrzegladarkaOkna : public PrzegladarkaWyniku {
public:
    explicit PrzegladarkaOkna(wspolne::Kontekst& k, OpcjePrezentacji opcje = {}) : m_k(k), m_opcje(std::move(opcje)) { }
    bool pokaz(const WynikDoPokazania& wynik, int& wybranaZakladka) override;

private:
    wspolne::Kontekst& m_k;
    OpcjePrezentacji m_opcje;
};

} // namespace orven::analizy
