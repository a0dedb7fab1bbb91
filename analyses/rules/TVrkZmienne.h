#pragma once
// A declared variable of an expression. Names are compared exactly (case matters).
#include "analyses/rules/TVrkWartosc.h"
#include <QList>
#include <QString>

namespace orven::analizy {

struct TVrkZmienne {
    QString Nazwa;
    int Dlugosc = 1; // characters plus one
    TVrkWartosc Wartosc; // empty until the caller sets it
};

using TVrkListaZmiennych = QList<TVrkZmienne>;

} // namespace orven::analizy
