#pragma once
// One input parameter of an analysis run, as the engine, the parameter window and
// document printing share it.
#include "platform/data/Value.h"
#include <QString>

namespace orven::analizy {

struct ParametrWejsciowy {
    int IdParametru = 0; // DEF_AN_PARAM.ID_AN_PARAM
    QString NazwaWyswietlana; // NAZWA_ZEST
    QString Nazwa; // NAZWA: SQL and procedure parameters, report variables
    int Typ = 0; // 2, 4 integer; 3 floating point; 5 date; 6 text; 7 yes/no
    bool CzyWzor = false;
    QString Wzor;
    int IdZrodlaListy = 0;
    Value Wartosc; // unassigned: NULL
    QString TekstWyswietlany;
    int Lewo = 0, Gora = 0;
};

// A parameter's value from text (host packets): by the parameter's type; DbError
// naming the parameter when the text does not convert.
Value wartoscParametru(const ParametrWejsciowy& p, const QString& tekst);

} // namespace orven::analizy
