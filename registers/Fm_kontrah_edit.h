#pragma once
// The member card: one member shown, modified or added, with its companies and
// periods and its parcels in the selected ones. The card's rules, its transaction
// and its edit driver are in KartaKontrahenta, whose driver the dialog base ends the
// card with; the parcel and sale windows get its context.
#include "common/TrybEdycji.h"
#include "window/DbControls.h"
#include "window/DialogEdycji.h"
#include "platform/data/DbError.h"
#include "platform/ui/DbGrid.h"
#include "registers/rules/KartaKontrahenta.h"
#include "registers/DzialkiKarty.h"
#include "common/Kontekst.h"
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <functional>
#include <memory>

namespace orven::wydruk {
class Report;
}

class Tform_kontrah_edit : public orven::okna::DialogEdycji, public DzialkiKarty {
    Q_OBJECT
public:
    explicit Tform_kontrah_edit(orven::wspolne::Kontekst& k, QWidget* owner = nullptr);
    // The connections, user and settings the card works with.
    orven::wspolne::Kontekst& kontekstOkna() const { return DialogEdycji::kontekst(); }
    ~Tform_kontrah_edit() override;

    // What the parcel and sale windows work in.
    orven::rejestry::KontekstKarty kontekst() const { return karta->kontekst(); }

    std::unique_ptr<orven::rejestry::KartaKontrahenta> karta;
    orven::Dataset* t_kth = nullptr;
    orven::Dataset* q_kody = nullptr;
    orven::Dataset* q_kody_kor = nullptr;
    orven::Dataset* q_spolki = nullptr;
    orven::Dataset* q_okr = nullptr;
    orven::Dataset* q_dzialki = nullptr;
    orven::Dataset* q_dok = nullptr; // tab "Dokumenty"
    orven::Dataset* q_roz = nullptr; // tab "Rozrachunki"

    bool DoZatwierdzenia() const { return sterownik().czekaNaZatwierdzenie(); }
    bool BlokadaWlasna() const { return sterownik().blokadaWlasna(); }
    QString SzukanyTekst;

    QAction* AC_Zapisz = nullptr;
    QAction* Ac_Rezygnuj = nullptr;
    QAction* AC_ListaKodow = nullptr;
    QAction* AC_ListaKodowKor = nullptr;
    QAction* AC_ListaOkr = nullptr;
    QAction* AC_Dz_Pokaz = nullptr;
    QAction* AC_Dz_DodajJakoWl = nullptr;
    QAction* AC_Dz_DodajJakoDz = nullptr;
    QAction* AC_Dz_Popraw = nullptr;
    QAction* AC_Dz_Usun = nullptr;
    QAction* AC_Dz_Sortuj = nullptr;
    QAction* AC_Dz_Odswiez = nullptr;
    QAction* AC_Dz_Sprzedaz = nullptr;
    QAction* AC_Drukuj = nullptr;
    QAction* AC_Roz_Pokaz = nullptr;
    QAction* AC_Roz_Sortuj = nullptr;
    QAction* AC_Roz_Odswiez = nullptr;
    QAction* AC_Dok_Pokaz = nullptr;
    QAction* AC_Dok_Sortuj = nullptr;
    QAction* AC_Dok_Odswiez = nullptr;

    QPushButton* BitBtn1 = nullptr; // "Rezygnuj"
    QPushButton* BitBtn2 = nullptr; // "Zapisz" ("Zamknij" when showing)
    QTabWidget* PageControl1 = nullptr;
    orven::ui::DbGrid* DBGrid1 = nullptr; // companies
    orven::ui::DbGrid* DBGrid5 = nullptr; // periods
    orven::ui::DbGrid* DBGrid2 = nullptr; // parcels
    orven::ui::DbGrid* DBGrid3 = nullptr; // open settlements
    orven::ui::DbGrid* DBGrid4 = nullptr; // documents of the period
    QLabel* l_szamk = nullptr; // "Okres" / "Okres zamknięty"
    orven::okna::DbEdit* e_okres = nullptr; // the period's NAZWA
    QCheckBox* cbx_wl = nullptr;
    QCheckBox* cbx_dz = nullptr;
    QCheckBox* cbx_kor_adr = nullptr; // KOR_ADR
    QCheckBox* cbx_zgoda = nullptr; // ZGODA
    QPlainTextEdit* m_uwagi = nullptr; // UWAGI
    QStatusBar* StatusBar1 = nullptr;
    QLabel* l_szukany = nullptr; // the status bar's first panel: SzukanyTekst
    orven::okna::DbEdit* e_nazwisko = nullptr;
    orven::okna::DbEdit* e_ulica = nullptr;
    orven::okna::DbEdit* e_kor_ulica = nullptr;
    orven::wydruk::Report* frxReport1 = nullptr;

    void AC_ZapiszExecute();
    void Ac_RezygnujExecute();
    void AC_ListaKodowExecute(bool korespondencyjny);
    void AC_ListaOkrExecute();
    void cbx_wlClick();
    // "Pokaż" of the two tabs: the current row's document, read-only.
    void AC_Roz_PokazExecute();
    void AC_Dok_PokazExecute();
    // "Drukuj": the prepared printout of the member's parcels (preview unless `przygotujTylko`).
    void AC_DrukujExecute(bool przygotujTylko = false);

protected:
    void showEvent(QShowEvent* e) override;

    // The parcel and sale cards reach the card through these.
    QWidget* oknoKarty() override { return this; }
    orven::wspolne::Kontekst& kontekstKarty() override { return kontekstOkna(); }
    orven::rejestry::KartaKontrahenta& kartaCzlonka() override;

    // "Zapisz" is the rule's: the typed fields first, a refusal thrown.
    bool zapiszZmiany() override;
    // A database error as the shared guard shows it: the engine's in Polish.
    QString opisBledu(const orven::DbError& e) const override;
    void poZamknieciu() override { karta->zamknijListy(); }

private:
    Tform_kontrah_edit(orven::wspolne::Kontekst& k, QWidget* owner,
                       std::unique_ptr<orven::rejestry::KartaKontrahenta> nowa);
    void utworzKarte();
    void utworzAkcje();
    void polaczAkcje();
    void budujPrzyciski();
    QWidget* budujListySpolek();
    void budujZakladki();
    QWidget* zakladkaInne();
    void budujPasekStanu();
    void ulozOkno(QWidget* dol);
    void polaczPolaWlasne();
    void przygotujWydruk();
    QWidget* grupaDanych();
    QWidget* grupaKorespondencji();
    QWidget* zakladkaDzialki();
    QWidget* zakladkaRozrachunki();
    QWidget* zakladkaDokumenty();
    // The settlements' and the documents' grid: read-only, coloured by document type,
    // with its show, sort and refresh actions on double click and in its popup menu.
    orven::ui::DbGrid* siatkaDokumentow(QWidget* w, const char* nazwa, orven::Dataset* ds, QAction* pokaz,
                                        QAction* sortuj, QAction* odswiez,
                                        const QVector<orven::ui::DbGrid::Column>& kolumny);
    void pokazDokument(orven::Dataset* lista);
    void pokazPolaWlasne();
    void polaczPrzewijanie();
    // The card on the screen, modally, until its close handler lets it go.
    void pokazKarte(orven::wspolne::TrybEdycji tryb);
    // Otworz: 1 show, 2 modify, 3 add; shows the card modally and returns when it has closed.
    void otworzWTrybie(orven::wspolne::TrybEdycji tryb, const orven::Value& klucz) override;

    bool m_polaczone = false;
    QString m_tytul;
};
