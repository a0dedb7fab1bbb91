#pragma once
// The document window: one document of the register shown, changed or added,
// and the register's silent "unpin payments" on a document.
#include "common/Kontekst.h"
#include "documents/rules/ZapisDokumentu.h"
#include <QDialog>
#include <QVariant>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

class Tform_dok_edit : public QDialog {
    Q_OBJECT
    orven::Kontekst& m_k; // given by whoever opens the window

public:
    enum Tryb { Pokaz = 1, Popraw = 2, Dodaj = 3, RozepnijSplaty = 6 };

    explicit Tform_dok_edit(orven::Kontekst& k, QWidget* owner = nullptr);
    ~Tform_dok_edit() override;

    // The caller's transaction; the window never owns it.
    void ustawTransakcje(orven::Transaction* trs) { m_trs = trs; }

    // Modes 1 show, 2 modify, 3 add show the window modally and return when it has
    // closed; 6 unpins the document's payments without showing anything. Any other
    // mode does nothing.
    void Otworz(int tryb, const QVariant& ID_DOK, int ID_DOK_TYP, int ID_OKRES, int ID_SPOLKI, const QDate& OkresOd,
                const QDate& OkresDo, const QDate& DataOdsetekOd, int ID_KONTRAH);

    QDate OkresOd, OkresDo, DataOdsetekOd;
    bool DoZatwierdzenia = false;
    bool BlokadaWlasna = false;
    int IdUzytkownika = 0; // the logged-in user, from the context

    void AC_ZapiszExecute();
    void AC_RezygnujExecute();
    void AC_Poz_PobierzExecute();
    void AC_Poz_UsunExecute();
    void AC_PozZmienKwoteExecute();
    void AC_ListaKthExecute(); // "...": another member through the member picker

    const orven::dok::DokumentEdycja& dokument() const { return m_dok; }
    int tryb() const { return m_tryb; }

    // Controls, for the tests and the register.
    QLineEdit* E_DataDok = nullptr;
    QSpinBox* E_Termin = nullptr;
    QLineEdit* E_DataPlatnosci = nullptr;
    QLineEdit* E_DataOdsetek = nullptr;
    QLineEdit* E_Kwota = nullptr;
    QLineEdit* E_Opis = nullptr;
    QComboBox* CB_Dekret = nullptr;
    QTableWidget* G_Pozycje = nullptr;
    QPushButton* B_Pobierz = nullptr;
    QPushButton* B_UsunPozycje = nullptr;
    QPushButton* B_Odblokuj = nullptr;
    QPushButton* B_Rezygnuj = nullptr;
    QPushButton* B_Zapisz = nullptr;
    QLabel* L_Typ = nullptr;
    QLabel* L_Numer = nullptr;
    // The member group (q_kth): number with "...", names and the three address texts.
    QLineEdit* E_KthNumer = nullptr;
    QLineEdit* E_KthNazwisko = nullptr;
    QLineEdit* E_KthImie = nullptr;
    QLineEdit* E_KthImie2 = nullptr;
    QLineEdit* E_KthPoczta = nullptr;
    QLineEdit* E_KthAdres = nullptr;
    QLineEdit* E_KthWoj = nullptr;
    QPushButton* B_ListaKth = nullptr;

    void reject() override;

private:
    bool wczytaj(int idDok);
    void pokazWartosci();
    void pokazKontrahenta();
    bool pobierzZFormy();
    void wczytajPozycje();
    void wczytajDekrety();
    void ograniczEdycje();
    void zwolnijBlokade();
    void zamknij();
    void zmienionyTermin();
    void zmienionaDataPlatnosci();
    void opuszczonaDataDok();

    orven::Transaction* m_trs = nullptr;
    orven::dok::DokumentEdycja m_dok;
    QVector<orven::dok::PozycjaUmorzenia> m_pozycje;
    QString m_kod;
    int m_tryb = 0;
    bool m_edycja = false; // the document is being changed or added
    bool m_punkt = false; // this window's savepoint is open
    int m_blokada = 0;
};
