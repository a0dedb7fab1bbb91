#pragma once
// "Pozycja raportu": one receipt or payout of a cash report or bank statement,
// shown (1), modified under the record lock (2), added (3) or deleted (4), always
// in the caller's transaction.
#include "common/Kontekst.h"
#include "documents/rules/PozycjaRaportu.h"
#include "platform/data/UnitOfWork.h"
#include <QDialog>
#include <QVariant>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class QToolButton;

class Tform_rap_edit : public QDialog {
    Q_OBJECT
    orven::Kontekst& m_k; // given by whoever opens the window

public:
    enum Tryb { Pokaz = 1, Popraw = 2, Dodaj = 3, Usun = 4 };

    explicit Tform_rap_edit(orven::Kontekst& k, QWidget* owner = nullptr);
    ~Tform_rap_edit() override;

    // The caller's transaction: the document is written in it.
    orven::Transaction* trs = nullptr;
    // The caller's unit over `trs`: committed and continued where other workstations
    // must see a lock or a change at once (not needed only to show a document).
    orven::UnitOfWork* praca = nullptr;
    // The company name the caller shows.
    void ustawSpolke(const QString& nazwa);

    void Otworz(int tryb, QVariant& klucz, int ID_DOK_TYP, int ID_OKRES, int ID_RAPORT, int ID_RACHUNEK, int ID_SPOLKI,
                const QDate& DATA_OD, const QDate& DATA_DO);

    QDate DataOd, DataDo;
    bool DoZatwierdzenia = false;
    bool BlokadaWlasna = false;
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
    void reject() override;

    const orven::dok::PozycjaRaportu& pozycja() const { return m_poz; }
    bool edycja() const { return m_edycja; }
    int tryb() const { return m_tryb; }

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
    bool wczytaj(int idDok);
    void pokaz();
    void pokazKontrahenta();
    void pokazRozliczenia();
    bool pobierzKwote();
    bool pobierz();
    void tylkoPokaz();
    void propozycja(orven::dok::RodzajPropozycji rodzaj);
    bool kwotaEdytowalna() const;
    void punkt();
    void cofnijPunkt();
    void zwolnijPunkt();

    orven::dok::PozycjaRaportu m_poz;
    orven::dok::TypPozycji m_typ;
    QVector<orven::dok::RozliczeniePozycji> m_roz;
    int m_tryb = 0;
    bool m_edycja = false;
    bool m_punkt = false;
};
