#pragma once
// The document window: one document of the register shown, changed or added,
// and the register's silent "unpin payments" on a document.
#include "common/Kontekst.h"
#include "common/EdycjaRekordu.h"
#include "documents/rules/ZapisDokumentu.h"
#include "window/EditWindow.h"
#include <QDialog>
#include <QVariant>

class QBoxLayout;
class QComboBox;
class QLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

class Tform_dok_edit : public QDialog {
    Q_OBJECT
    orven::wspolne::Kontekst& m_k; // given by whoever opens the window

public:
    // What the window is opened for. Showing, changing and adding show it modally;
    // unpinning the document's payments shows nothing. Adding takes the type, period,
    // company and member; the others the document.
    struct Otwarcie {
        orven::wspolne::TrybEdycji tryb = orven::wspolne::TrybEdycji::Pokaz;
        bool rozepnijSplaty = false; // the register's silent "unpin payments"
        int idDok = 0;
        int idDokTyp = 0;
        int idOkres = 0;
        int idSpolki = 0;
        int idKontrah = 0;
        QDate okresOd, okresDo, dataOdsetekOd;
    };
    // The number the register's entry for the unpinning is passed under.
    static constexpr int WpisRozepnijSplaty = 6;

    explicit Tform_dok_edit(orven::wspolne::Kontekst& k, QWidget* owner = nullptr);
    ~Tform_dok_edit() override;

    // The caller lends its transaction and leaves its commits to the window: the
    // document's lock and its save are committed in it, the caller's pending work
    // with them; a cancelled addition undoes only what the window wrote.
    void ustawTransakcje(orven::Transaction* trs);

    // Returns when the window has closed. Deleting does nothing here.
    void Otworz(const Otwarcie& o);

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

    const orven::dokumenty::DokumentEdycja& dokument() const { return m_dok; }
    orven::wspolne::TrybEdycji tryb() const { return m_tryb; }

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
    void budujKontrahenta(QLayout* uklad);
    void budujDokument(QLayout* uklad);
    void budujPozycje(QLayout* uklad);
    void budujPrzyciski(QBoxLayout* uklad);
    void polaczPola();

    void rozepnijSplaty(int idDok);
    bool otworzPokaz();
    bool otworzPopraw();
    // Asks to unpin a settled document's payments; false when the user keeps them.
    bool rozepnijPrzedEdycja();
    bool otworzDodaj(int idDokTyp, int idOkres, int idSpolki, int idKontrah);
    void pokazOkno();
    bool zapisz();
    void zakoncz();

    bool wczytaj(int idDok);
    void pokazWartosci();
    void pokazKontrahenta();
    bool pobierzZFormy();
    void wczytajPozycje();
    void wczytajDekrety();
    void ograniczEdycje();
    void zamknij();
    void zmienionyTermin();
    void zmienionaDataPlatnosci();
    void opuszczonaDataDok();

    // The lent transaction, the window's savepoint of it and the document's lock.
    // The edit driver; its session keeps the transaction, the unit and the lock.
    orven::wspolne::EdycjaRekordu m_sterownik;
    orven::wspolne::SesjaEdycji& m_sesja = m_sterownik.sesja();
    bool m_dana = false; // a transaction was lent
    orven::dokumenty::DokumentEdycja m_dok;
    QVector<orven::dokumenty::PozycjaUmorzenia> m_pozycje;
    QString m_kod;
    orven::wspolne::TrybEdycji m_tryb = orven::wspolne::TrybEdycji::Pokaz;
    bool m_edycja = false; // the document is being changed or added
    int m_nieudaneZamkniecia = 0;
    int m_blokada = 0;
    QString m_informacja; // the used-document notice, shown before the window's loop
};
