#pragma once
// "Raport": the header of one cash report or bank statement, opened new (3),
// modified (2) or closed (5), run by the edit driver in a transaction of its own.
// One save is one unit of work: committed when the window closes after a successful
// "Zapisz", undone by "Rezygnuj" and by closing the window without a save.
#include "documents/rules/RaportyKasowe.h"
#include "window/DialogEdycji.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

class Tform_raport_edit : public orven::okna::DialogEdycji {
    Q_OBJECT

public:
    // Which register the report is opened from (ustawOtwarcie, before Otworz: Popraw or
    // Dodaj; others do nothing).
    struct Otwarcie {
        bool zamknij = false; // with Popraw: the report is totalled and closed
        int idSpolki = 0;
        int idOkres = 0;
        int idRachunek = 0;
        bool kasa = false;
        QDate dataOd, dataDo; // the period
    };

    explicit Tform_raport_edit(orven::wspolne::Kontekst& k, QWidget* owner = nullptr);
    ~Tform_raport_edit() override;

    // The header of a new report, shown from the register's sources.
    void ustawNaglowek(const QString& spolka, const QString& bank, const QString& konto, const QString& okres);

    // Otworz shows the window modally and returns when it has closed; an added
    // report's key is klucz() then.
    void ustawOtwarcie(const Otwarcie& o) { m_otwarcie = o; }

    orven::wspolne::TrybEdycji Tryb = orven::wspolne::TrybEdycji::Popraw;
    bool Zamykany = false;
    bool Kasa = false;
    QDate DataOd, DataDo;

    void AC_ZapiszExecute();
    void AC_RezygnujExecute();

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
    // The driver's steps (a private adapter fills them from these).
    class Strona;
    friend class Strona;
    friend class orven::okna::StronaFormularza<Tform_raport_edit>;
    struct Otwarte {
        int idSpolki = 0, idOkres = 0, idRachunek = 0;
    };
    bool wczytaj(orven::UnitOfWork& u, int idRaport);
    void doEdycji();
    void nowy(orven::UnitOfWork& u);
    void pokazModalnie();
    void pokaz();
    bool pobierz();
    bool sprawdz();
    void zapisz(orven::UnitOfWork& u);
    void ukladKasy();
    QString opisBledu(const orven::DbError& e) const override;
    void otworzWTrybie(orven::wspolne::TrybEdycji tryb, const orven::Value& klucz) override;

    Otwarcie m_otwarcie;
    Otwarte m_otwarte;
    orven::dokumenty::RaportEdycja m_raport;
    // A new report was numbered (none while the account has an open one).
    bool m_nowy = false;
    // The closing date was there before the close proposed one.
    bool m_mialaDate = false;
    bool m_edycja = false;
};
