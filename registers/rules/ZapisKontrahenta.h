#pragma once
// Members added as the member card adds them, without the card's lists and tabs
// (a tool adding many members at once): the key drawn from SP_GEN_KONTRAH_ID on
// the connection's own transaction, the card's checks of the row, BLOKADA 0, the
// row written in the caller's transaction. Nothing is committed here.
#include "platform/data/Dataset.h"
#include "platform/data/Firebird.h"
#include <QString>
#include <memory>

namespace orven::rejestry {

// What the clerk types on a new member's card; an empty text is left empty.
struct NowyKontrahent {
    QString nazwisko;
    QString imie;
    QString imie2;
    QString imieOjca;
    int idKody = 0; // the locality chosen for the address; 0: none
    QString adrUlica;
    QString adrNrDomu;
    QString adrNrLokalu;
    QString nip;
    QString pesel;
    QString telefon;
    int plec = 0;
};

class DodawanieKontrahentow {
public:
    // Writes in the caller's transaction, drawing the keys there too.
    explicit DodawanieKontrahentow(Transaction& tr);
    ~DodawanieKontrahentow();

    // The card's "Zapisz" of a new member: its refusal as Odmowa (nothing
    // written). Returns the new key.
    int dodaj(const NowyKontrahent& k);

private:
    Transaction* m_tr;
    Dataset m_wiersz; // the card's row, checked as the card checks it
    std::unique_ptr<Query> m_klucz;
    std::unique_ptr<Query> m_zapis;
};

} // namespace orven::rejestry
