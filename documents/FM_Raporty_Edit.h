#pragma once
// "Pozycja raportu": one receipt or payout of a cash report or bank statement,
// shown (1), modified under the record lock (2), added (3) or deleted (4). The edit
// driver runs it, in a transaction of the window's own unless the caller gives one.
#include "documents/rules/PozycjaRaportu.h"
#include "window/DialogEdycji.h"
#include <QDate>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QVBoxLayout;
class QTableWidget;
class QToolButton;

class Tform_rap_edit : public orven::okna::DialogEdycji {
    Q_OBJECT

public:
    explicit Tform_rap_edit(orven::wspolne::Kontekst& k, QWidget* owner = nullptr);
    ~Tform_rap_edit() override;

    // A transaction given to the window instead of its own: a document is written in
    // it, started afresh and committed where other workstations must see a lock or a
    // change at once. Only showing a document commits nothing in it.
    void ustawTransakcje(orven::Transaction* trs);
    // The company name the caller shows.
    void ustawSpolke(const QString& nazwa);

    // The report the document is opened in (ustawOtwarcie, before Otworz).
    struct Otwarcie {
        // What a new document is made of.
        int idDokTyp = 0;
        int idOkres = 0;
        int idRaport = 0;
        int idRachunek = 0; // 0 in a cash report
        int idSpolki = 0;
        QDate dataOd, dataDo; // the report's days, which a document's date keeps to
    };

    // Otworz shows the window modally (a delete only asks) and returns when it has
    // closed; an added document's key is klucz() then.
    void ustawOtwarcie(const Otwarcie& o) { m_otwarcie = o; }

    QDate DataOd, DataDo;
    int IdUzytkownika = 0;

    void AC_ZapiszExecute();
    void AC_RezygnujExecute();
    void AC_ListaKthExecute();
    void AC_RozliczExecute();
    void AC_PobierzKwoteSKL_OdsExecute();
    void AC_PobierzKwoteSklExecute();
    void AC_PobierzRozrachExecute();
    void DBEdit4Exit(); // the date field left
    void DBEdit5Enter(); // the amount field entered
    void DBEdit5Exit(); // the amount field left

    const orven::dokumenty::PozycjaRaportu& pozycja() const { return m_poz; }
    bool edycja() const { return m_edycja; }
    orven::wspolne::TrybEdycji tryb() const { return m_tryb; }

    // Controls, for the tests.
    QLineEdit* e_nazwisko = nullptr;
    QLineEdit* e_imie = nullptr;
    QLineEdit* e_imie2 = nullptr;
    QLineEdit* e_poczta = nullptr;
    QLineEdit* e_adres = nullptr;
    QLineEdit* e_woj = nullptr;
    QLineEdit* e_id_kontrah = nullptr;
    QToolButton* b_kth = nullptr;
    QLabel* l_typ = nullptr;
    QLineEdit* e_nr = nullptr;
    QLineEdit* DBEdit4 = nullptr; // "Data dokumentu"
    QLineEdit* DBEdit5 = nullptr; // "Kwota"
    QToolButton* SpeedButton4 = nullptr;
    QMenu* pm_kwoty = nullptr;
    QLineEdit* e_opis = nullptr;
    QLineEdit* e_do_rozl = nullptr; // "Kwota do rozliczeń"
    QComboBox* cb_dekret = nullptr;
    QLabel* l_spolka = nullptr;
    QTableWidget* DBGrid1 = nullptr; // the settlements
    QPushButton* BitBtn1 = nullptr; // "Rezygnuj"
    QPushButton* BitBtn2 = nullptr; // "Zapisz"
    QPushButton* BitBtn3 = nullptr; // "Rozlicz"

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void budujKontrahenta(QVBoxLayout* uklad);
    void budujDokument(QVBoxLayout* uklad);
    void budujRozliczenia(QVBoxLayout* uklad);
    void budujPrzyciski(QVBoxLayout* uklad);
    void budujMenuKwot();
    void polaczAkcje();

    // The driver's steps (a private adapter fills them from these).
    class Strona;
    friend class Strona;
    friend class orven::okna::StronaFormularza<Tform_rap_edit>;
    // A settled document to modify: unpinned when the user agrees, else only shown.
    orven::wspolne::TrybEdycji trybPoprawy();
    // "Dokument został [częściowo ]rozliczony. ... Czy chcesz rozpiąć spłaty i <co>?"
    bool rozpiac(const QString& co) const;
    bool potwierdzUsuniecie() const;
    void nowa(orven::UnitOfWork& u);
    bool sprawdz();
    void zapisz(orven::UnitOfWork& u);
    void usunDokument(orven::UnitOfWork& u);
    void pokazModalnie();
    QString opisBledu(const orven::DbError& e) const override;
    void otworzWTrybie(orven::wspolne::TrybEdycji tryb, const orven::Value& klucz) override;

    orven::Transaction& tr() { return sterownik().transakcja(); }
    bool wczytaj(int idDok);
    void pokaz();
    void pokazKontrahenta();
    void pokazRozliczenia();
    bool pobierzKwote();
    bool pobierz();
    void tylkoPokaz();
    void propozycja(orven::dokumenty::RodzajPropozycji rodzaj);
    bool kwotaEdytowalna() const;

    // The driver's session keeps the transaction, the unit and the lock.
    Otwarcie m_otwarcie;
    int m_idKontrah = 0; // the member a new document is made for, chosen before the driver runs
    // The unpinning agreed to before the lock, committed with it.
    bool m_rozpiac = false;
    // The delete was written: an error now is its commit's.
    bool m_usuniety = false;
    orven::dokumenty::PozycjaRaportu m_poz;
    orven::dokumenty::TypPozycji m_typ;
    QVector<orven::dokumenty::RozliczeniePozycji> m_roz;
    orven::wspolne::TrybEdycji m_tryb = orven::wspolne::TrybEdycji::Pokaz;
    bool m_edycja = false;
};
