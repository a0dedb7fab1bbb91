#pragma once
// "Pozycja bilansu otwarcia": one opening-balance document shown, changed, added or
// deleted on the window's own transaction; Zapisano tells the caller it was committed.
#include "documents/DialogDokumentu.h"
#include "documents/rules/BilansOtwarcia.h"
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Tform_bo_edit : public orven::dokumenty::DialogDokumentu {
    Q_OBJECT

public:
    explicit Tform_bo_edit(orven::wspolne::Kontekst& k, QWidget* owner = nullptr);
    ~Tform_bo_edit() override;

    int IdSpolki = 0;
    int IdOkres = 0;
    QDate DataOd, DataDo;
    bool Zapisano = false; // saved or deleted, and committed

    void AC_ZapiszExecute();
    void AC_RezygnujExecute();

    QLabel* L_Numer = nullptr;
    QLabel* L_Nazwisko = nullptr;
    QLabel* L_Imie = nullptr;
    QLabel* L_Imie2 = nullptr;
    QLabel* L_Poczta = nullptr;
    QLabel* L_Adres = nullptr;
    QLabel* L_Jednostki = nullptr;
    QComboBox* CB_Typ = nullptr;
    QLineEdit* E_NrDok = nullptr;
    QLineEdit* E_DataDok = nullptr;
    QLineEdit* E_Kwota = nullptr;
    QLineEdit* E_Opis = nullptr;
    QLineEdit* E_Spolka = nullptr;
    QLineEdit* E_DataPlatnosci = nullptr;
    QLineEdit* E_KwotaDoRozl = nullptr;
    QPushButton* B_Zapisz = nullptr;
    QPushButton* B_Rezygnuj = nullptr;

private:
    class Strona;
    void pokaz();
    void pokazOkno() override;
    bool pobierzZFormy() override;
    void wycofaj() override;
    // Otworz: show, modify (under the record lock), add (a member picked first; the new
    // document's id in klucz() once saved), delete (nothing shown).
    void otworzWTrybie(orven::wspolne::TrybEdycji tryb, const orven::Value& ID_DOK) override;
    QString opisBledu(const orven::DbError& e) const override;
    void opuszczonaKwota();
    void tylkoPokaz();
    // The refusal of a settled document, told; false when there is one.
    bool wolnoZmieniac();
    void zatwierdzone() override { Zapisano = Zapisano || m_zapisany; }
    orven::Transaction& tr() { return sterownik().transakcja(); }

    int m_idKontrah = 0;
    bool m_zapisany = false; // written, to be committed at the close
};
