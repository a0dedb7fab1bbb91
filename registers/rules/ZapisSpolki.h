#pragma once
// A company written as its card writes it, without the card: a new company with
// the values the card starts one with, the persons of its board and audit
// committee, its bank accounts, and its row of a period with the rates. All in
// the caller's session; nothing is committed here.
#include "platform/data/Money.h"
#include "platform/data/Sql.h"
#include <QDate>
#include <QString>

namespace orven::rejestry {

// What the clerk types on a new company's card; an empty text is left empty.
struct NowaSpolka {
    QString nazwa1;
    QString nazwa2;
    QString kod;
    int idKody = 0; // "Miejscowość"
    QString adrUlica;
    QString adrNrDomu;
    QString adrNrLokalu;
    int idGminyZarz = 0; // "Gmina, którą Spółka zarządza"
    int dataOdsDz = 31; // the card's starting interest day and month
    int dataOdsMc = 12;
    int zaokrSkl = -2;
    int zaokrOds = -2;
    QString nip;
    QString regon;
    QDate kwDataWpisu;
    QString kwPozycja;
    QString podstawaPrawna1;
    QString podstawaPrawna2;
};

// The card's "Zapisz" of a new company: the key from SP_GEN_SPOLKI_ID, the card's
// starting values, what was typed, BLOKADA 0. A required field left empty is
// refused with the card's text (Odmowa), nothing written. Returns the key.
int dodajSpolke(SqlSession& s, const NowaSpolka& n);

// The groups of the card's persons (SPOLKI_OSOBY.GDZIE).
enum class GrupaOsob { Zarzad = 1, Komisja = 2 };

// A person added on the card: the key from SP_GEN_SPOLKI_OSOBY_ID, numbered after
// the group's persons. Returns the key.
int dodajOsobe(SqlSession& s, int idSpolki, GrupaOsob grupa, const QString& osoba, const QString& stanowisko);

struct NowyRachunek {
    QString konto;
    QString bank;
    QString kod;
    Money bo;
    QDate dataBo;
};

// The account window's "Zapisz" of a new account of the company: the key from
// SP_GEN_RACHUNKI_ID, active, kept in settlements, then the company's link to it.
// A blank number is refused with the window's text (Odmowa). Returns the key.
int dodajRachunek(SqlSession& s, int idSpolki, const NowyRachunek& r);

// A company's rates of a period.
struct Stawki {
    Money kwotaM;
    Money kwotaD;
    Money kosztyUpomnienia;
    Money odsetki;
    Money minKwota;
};

// The period beginning on `od` (made by GEN_OKRES_SPOLKI when missing, as the
// closing makes the next one) and the company's row of it with the rates; an
// existing row keeps its rates. Returns the period's key.
int okresSpolki(SqlSession& s, int idSpolki, const QDate& od, const Stawki& st);

// The rates window's "Zapisz" on the company's row of a period; false when the
// company has no row of it.
bool zapiszStawki(SqlSession& s, int idSpolki, int idOkres, const Stawki& st);

} // namespace orven::rejestry
