#pragma once
// "Raport": the header of one cash report or bank statement, opened new (3),
// modified (2) or closed (5). One save is one unit of work: committed after a
// successful "Zapisz", undone by "Rezygnuj" and by closing the window without a save.
#include "common/Kontekst.h"
#include "common/EdycjaRekordu.h"
#include "documents/rules/RaportyKasowe.h"
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVariant>

class Tform_raport_edit : public QDialog {
    Q_OBJECT
    orven::wspolne::Kontekst& m_k; // given by whoever opens the window

public:
    // What the report is opened for and from which register.
    struct Otwarcie {
        orven::wspolne::TrybEdycji tryb = orven::wspolne::TrybEdycji::Popraw; // Popraw or Dodaj; others do nothing
        bool zamknij = false; // with Popraw: the report is totalled and closed
        int idSpolki = 0;
        int idOkres = 0;
        int idRachunek = 0;
        bool kasa = false;
        QDate dataOd, dataDo; // the period
    };

    explicit Tform_raport_edit(orven::wspolne::Kontekst& k, QWidget* owner = nullptr);
    ~Tform_raport_edit() override;

    // A lent transaction (the register's for a new report): the window works in a
    // savepoint of it and leaves the commit to its owner.
    void ustawTransakcje(orven::Transaction* trs);
    // The header of a new report, shown from the register's sources.
    void ustawNaglowek(const QString& spolka, const QString& bank, const QString& konto, const QString& okres);

    // Shows the window modally and returns when it has closed. Adding returns the new
    // report's key in `klucz`.
    void Otworz(const Otwarcie& o, QVariant& klucz);

    orven::wspolne::TrybEdycji Tryb = orven::wspolne::TrybEdycji::Popraw;
    bool Zamykany = false;
    bool Kasa = false;
    QDate DataOd, DataDo;
    bool DoZatwierdzenia = false;

    void AC_ZapiszExecute();
    void AC_RezygnujExecute();
    void reject() override;

    const orven::dokumenty::RaportEdycja& raport() const { return m_raport; }

    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* e_spolka = nullptr; // "Nazwa Spółki"
    QLineEdit* e_bank = nullptr; // "Nazwa Banku"
    QLineEdit* e_konto = nullptr; // "Nr rachunku"
    QLineEdit* e_okres = nullptr; // "Okres"
    QLabel* l_bank = nullptr;
    QLabel* l_konto = nullptr;
    QLineEdit* e_nr = nullptr; // "Nr raportu"
    QLineEdit* e_data_od = nullptr; // "Data otwarcia"
    QCheckBox* cb_zamkniety = nullptr; // "Zamknięty"
    QLineEdit* e_data_do = nullptr; // "Data zamknięcia"
    QLineEdit* e_bo = nullptr; // "Bilans otwarcia"
    QLineEdit* e_wplaty = nullptr; // "Wpłaty"
    QLineEdit* e_wyplaty = nullptr; // "Wypłaty"
    QLineEdit* e_saldo = nullptr; // "Saldo"
    QPushButton* BitBtn1 = nullptr; // "Rezygnuj"
    QPushButton* BitBtn2 = nullptr; // "Zapisz"

private:
    void pokaz();
    bool pobierz();
    void ukladKasy();
    void zakoncz();

    // The window's transaction (its own or lent) and the unit one save runs in.
    // The edit driver; its session keeps the transaction, the unit and the lock.
    orven::wspolne::EdycjaRekordu m_sterownik;
    orven::wspolne::SesjaEdycji& m_sesja = m_sterownik.sesja();
    orven::dokumenty::RaportEdycja m_raport;
    bool m_edycja = false;
};
