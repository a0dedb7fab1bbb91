#pragma once
// The document window: one document of the register shown, changed or added,
// and the register's silent "unpin payments" on a document.
#include "common/Kontekst.h"
#include "documents/DialogDokumentu.h"
#include "platform/data/Value.h"
#include <QDate>
#include <QVector>

class QBoxLayout;
class QComboBox;
class QLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class Tform_dok_edit : public orven::dokumenty::DialogDokumentu {
    Q_OBJECT

public:
    // What the window is opened with besides its mode and document (ustawOtwarcie, before
    // Otworz). Showing, changing and adding show it modally; unpinning the document's
    // payments shows nothing. Adding takes the type, period, company and member.
    struct Otwarcie {
        bool rozepnijSplaty = false; // the register's silent "unpin payments"
        int idDokTyp = 0;
        int idOkres = 0;
        int idSpolki = 0;
        int idKontrah = 0;
        QDate okresOd {}, okresDo {}, dataOdsetekOd {}; // the period and the earliest interest date
    };

    explicit Tform_dok_edit(orven::wspolne::Kontekst& k, QWidget* owner = nullptr);
    ~Tform_dok_edit() override;

    // The window works on a transaction of its own unless lent one. A lender leaves
    // its commits to the window: the document's lock and its save are committed in
    // it, the lender's pending work with them; a cancelled addition undoes only what
    // the window wrote, and the silent unpinning is left for the lender to commit.
    void ustawTransakcje(orven::Transaction* trs);

    // Otworz returns when the window has closed; deleting does nothing here.
    void ustawOtwarcie(const Otwarcie& o) { m_otwarcie = o; }
    // The work is committed at the close; the window holds the document's lock.
    bool DoZatwierdzenia() const { return sterownik().czekaNaZatwierdzenie(); }
    bool BlokadaWlasna() const { return sterownik().blokadaWlasna(); }

    QDate OkresOd, OkresDo, DataOdsetekOd;
    int IdUzytkownika = 0; // the logged-in user, from the context

    void AC_ZapiszExecute();
    void AC_RezygnujExecute();
    void AC_Poz_PobierzExecute();
    void AC_Poz_UsunExecute();
    void AC_PozZmienKwoteExecute();
    void AC_ListaKthExecute(); // "...": another member through the member picker

    // Controls, for the tests and the register.
    QLineEdit* E_DataDok = nullptr;
    QLineEdit* E_Termin = nullptr;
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

private:
    void budujKontrahenta(QLayout* uklad);
    void budujDokument(QLayout* uklad);
    void budujPozycje(QLayout* uklad);
    void budujPrzyciski(QBoxLayout* uklad);
    void polaczPola();

    class Strona;
    void rozepnijSplaty(int idDok);
    // The refusals before the lock, and the unpinning the user asks for with it.
    bool wolnoPoprawic(orven::UnitOfWork& u);
    // Asks to unpin a settled document's payments; false when the user keeps them.
    bool rozepnijPrzedEdycja(orven::UnitOfWork& u);
    void poBlokadzie();
    bool wolnoDodac(orven::UnitOfWork& u);
    void nowyDokument(orven::UnitOfWork& u);
    void tylkoPokaz();
    void pokazOkno() override;
    void otworzWTrybie(orven::wspolne::TrybEdycji tryb, const orven::Value& idDok) override;
    void wycofaj() override;
    QString opisBledu(const orven::DbError& e) const override;

    bool wczytaj(orven::SqlSession& s, int idDok);
    void pokazWartosci();
    void pokazKontrahenta();
    bool pobierzZFormy() override;
    void wczytajPozycje();
    void wczytajDekrety();
    void ograniczEdycje();
    void zmienionyTermin();
    void zmienionaDataPlatnosci();
    void opuszczonaDataDok();

    Otwarcie m_otwarcie; // what a new document is made of
    QVector<orven::dokumenty::PozycjaUmorzenia> m_pozycje;
    QString m_kod;
    int m_blokada = 0;
    int m_uzycia = 0; // documents made from this one
    bool m_ograniczona = false; // only the description and the posting may change
    bool m_pokazane = false;
    QString m_informacja; // the used-document notice, shown before the window's loop
};
