#pragma once
// "Pozycja bilansu otwarcia": one opening-balance document shown, changed, added or
// deleted in the caller's transaction, which the caller commits when Zapisano is set.
#include "common/Kontekst.h"
#include "common/EdycjaRekordu.h"
#include "documents/rules/BilansOtwarcia.h"
#include <QDialog>
#include <QVariant>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Tform_bo_edit : public QDialog {
    Q_OBJECT
    orven::wspolne::Kontekst& m_k; // given by whoever opens the window

public:
    explicit Tform_bo_edit(orven::wspolne::Kontekst& k, QWidget* owner = nullptr);
    ~Tform_bo_edit() override;

    // The caller's transaction, lent: the window works in a savepoint of it and never
    // commits or rolls it back.
    void ustawTransakcje(orven::Transaction* trs);

    // 1 show, 2 modify (under the record lock), 3 add (ID_DOK receives the new id),
    // 4 delete (nothing shown).
    void Otworz(orven::wspolne::TrybEdycji tryb, QVariant& ID_DOK);

    int IdSpolki = 0;
    int IdOkres = 0;
    QDate DataOd, DataDo;
    bool Zapisano = false;

    // Gives back the record lock this window took, when it still holds it. The caller
    // calls it after its own commit or rollback (a save writes BLOKADA 0 itself).
    void zwolnijBlokade();

    void AC_ZapiszExecute();
    void AC_RezygnujExecute();

    const orven::dokumenty::DokumentEdycja& dokument() const { return m_dok; }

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

    void reject() override;

private:
    bool zalozBlokade();
    void pokaz();
    bool pobierzZFormy();
    void opuszczonaKwota();
    void tylkoPokaz();

    orven::Transaction& tr() { return m_sesja.transakcja(); }

    // The window's work, in the caller's transaction.
    // The edit driver; its session keeps the transaction, the unit and the lock.
    orven::wspolne::EdycjaRekordu m_sterownik;
    orven::wspolne::SesjaEdycji& m_sesja = m_sterownik.sesja();
    // The record lock in a session of its own: committed at once, so other workstations
    // see the row held, while the work waits for the caller's commit.
    orven::wspolne::EdycjaRekordu m_edycjaBlokady;
    orven::wspolne::SesjaEdycji& m_blokada = m_edycjaBlokady.sesja();
    orven::dokumenty::DokumentEdycja m_dok;
    orven::wspolne::TrybEdycji m_tryb = orven::wspolne::TrybEdycji::Pokaz;
    bool m_edycja = false;
};
