#pragma once
// The company card: one SPOLKI row with its address, accounts, periods and rates,
// persons, identifiers, legal-basis texts and print settings, on a transaction of
// its own. Modes 1 show, 2 modify (under the record lock), 3 add.
#include "window/DbControls.h"
#include "window/DbControls.h"
#include "common/EdycjaRekordu.h"
#include "common/TrybEdycji.h"
#include "platform/data/Dataset.h"
#include "platform/data/DbError.h"
#include "platform/data/Firebird.h"
#include "platform/data/UnitOfWork.h"
#include "platform/ui/DbGrid.h"
#include <QAction>
#include <QCheckBox>
#include "window/DialogEdycji.h"
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <functional>
#include <memory>

class Tform_spolki_edit : public orven::okna::DialogEdycji {
    Q_OBJECT
public:
    explicit Tform_spolki_edit(orven::wspolne::Kontekst& k, QWidget* owner = nullptr);
    ~Tform_spolki_edit() override;

    // The card's work is to be committed at the close.
    bool DoZatwierdzenia() const { return sterownik().czekaNaZatwierdzenie(); }
    // The card holds the company's lock.
    bool BlokadaWlasna() const { return sterownik().blokadaWlasna(); }
    int ZrodloRaportu = 0;
    orven::wspolne::TrybEdycji tryb() const { return m_tryb; }
    int idSpolki() const { return m_id; }
    // The card's transaction: the row, its lock and the rows of its tabs.
    orven::Transaction& transakcja() { return sterownik().transakcja(); }
    orven::Dataset* t_spolki;
    orven::Dataset* q_kody;
    orven::Dataset* q_gmina;
    orven::Dataset* q_zarzad;
    orven::Dataset* q_komisja;
    orven::Dataset* t_osoby;
    orven::Dataset* q_rpt_udx_SKL;
    orven::Dataset* q_rpt_udx_UP;
    orven::Dataset* q_rpt_udx_WEZW;
    orven::Dataset* q_skladki;
    orven::Dataset* t_spolki_okr;
    orven::Dataset* q_wer_roz;
    orven::Dataset* q_rachunki;

    QTabWidget* PageControl1;
    orven::ui::DbGrid* DBGrid2; // board
    orven::ui::DbGrid* DBGrid3; // audit committee
    orven::ui::DbGrid* grid_skladki;
    orven::ui::DbGrid* grid_rachunki;
    QCheckBox* cbx_rach_akt;
    QPushButton* BitBtn1; // "Rezygnuj"
    QPushButton* BitBtn2; // "Zapisz" / "Zamknij"
    QToolButton* sp_lista_kodow; // "..."

    QAction* AC_Zapisz;
    QAction* AC_Rezygnuj;
    QAction* AC_OsobyDodaj;
    QAction* AC_OsobyPopraw;
    QAction* AC_OsobyUsun;
    QAction* AC_RACH_Dodaj;
    QAction* AC_RACH_Popraw;
    QAction* AC_RACH_Usun;
    QAction* AC_Skladki;
    QAction* AC_SprawdzOkres;
    QAction* AC_ZakmnijOkres;

    void AC_ZapiszExecute();
    void AC_RezygnujExecute();
    void Act_ListaKodowExecute();
    void AC_OsobyDodajExecute();
    void AC_OsobyPoprawExecute();
    void AC_OsobyUsunExecute();
    void AC_Dodaj_RPT_UDXExecute(int zrodlo);
    void AC_Usun_RPT_UDXExecute(int zrodlo);
    void AC_RACH_DodajExecute();
    void AC_RACH_PoprawExecute();
    void AC_RACH_UsunExecute();
    void cbx_rach_aktClick();
    void AC_SkladkiExecute();
    void AC_SprawdzOkresExecute();
    void AC_ZakmnijOkresExecute();

    // The person group of the grid holding the focus: 1 board, 2 audit committee, 0 none.
    int grupaOsob() const { return m_grupaOsob; }
    // The card holds changes not yet saved (typed fields, choices, rows of its tabs).
    bool niezapisaneZmiany() const;

private:
    orven::Dataset* nowyZbior(const QString& nazwa, const QString& sql);
    void utworzZbiory();
    void utworzAkcje();
    QLayout* budujNaglowek();
    void budujZakladki();
    QLayout* budujPrzyciski();
    // The person actions go by the grid that last held the focus.
    void sledzGrupeOsob();
    QWidget* zakladkaAdres();
    QWidget* zakladkaRachunki();
    QWidget* zakladkaSkladki();
    QWidget* zakladkaZarzad();
    QWidget* zakladkaIdentyfikacja();
    QWidget* zakladkaPodstawy();
    QWidget* zakladkaWydruki();
    // The company row (a new key drawn first when adding) and the lists of its tabs.
    void otworzKarte(orven::wspolne::TrybEdycji tryb, const orven::Value& klucz);
    // Otworz shows the card modally in a mode and returns when it has closed.
    void otworzWTrybie(orven::wspolne::TrybEdycji tryb, const orven::Value& klucz) override;
    void ustawEtykiety();
    void otworzZbiory();
    void otworzKody();
    // Show mode's buttons and actions; a new company's defaults.
    void trybPokaz();
    void trybDodaj();
    void pokazModalnie();
    void odswiezRachunki();
    orven::Dataset* listaOsob(int grupa) const { return grupa == 1 ? q_zarzad : q_komisja; }
    orven::Dataset* listaUdx(int zrodlo) const;
    // Where "+" and "-" write, and what follows a change made there.
    std::unique_ptr<orven::UnitOfWork> jednostkaWydrukow();
    void zapisanoWydruki(orven::UnitOfWork& zapis);
    bool osobaDialog(orven::Dataset* ds, bool tylkoPokaz);
    orven::Dataset* wybranaListaOsob();
    bool ustawOsobeZListy(orven::Dataset* lista);
    void zapiszOsobe(orven::Dataset* lista);
    void zamknijZbiory();
    void poZamknieciu() override { zamknijZbiory(); }
    // A database error as the shared guard shows it: the engine's in Polish.
    QString opisBledu(const orven::DbError& e) const override;

    orven::wspolne::TrybEdycji m_tryb = orven::wspolne::TrybEdycji::Pokaz;
    int m_id = 0;
    int m_grupaOsob = 0;
    bool m_zmianyZakladek = false; // rows of the tabs written into trs since the last commit
    bool m_zmianyWiersza = false; // a choice on the company row itself
private:
    class Strona;
    friend class Strona;
    // The driver's session keeps the transaction, the unit and the lock.
};
