#pragma once
// A company's UDX print definitions (RPT_UDX): one list per report source, each
// definition an analysis template of UDX_SYS chosen once per list.
#include "platform/data/Sql.h"
#include <QString>

namespace orven::rejestry {

// Report sources: the number is also the UDX analysis group the picker lists.
enum ZrodloRaportu : int { ZrodloSkladki = 1, ZrodloWezwania = 2, ZrodloUpomnienia = 3 };

// OPIS of RPT_UDX holds this many characters.
inline constexpr int kDlugoscOpisuRaportu = 120;

// q_rpt_udx_*: OPIS, ID_AN, ID_AN_RAPORT, ID_RPT_UDX of :ID_SPOLKI and :ID_RPT_ZRODLO.
QString sqlDefinicjeSpolki();
// q_rap on UDX_SYS: the active templates of the active graphic analyses of the
// group :ID_GRUPA; OPIS (analysis, " - ", template), GRUPA, ID_AN, ID_AN_RAPORT.
QString sqlRaportyUdx();

struct DefinicjaWydruku {
    int zrodlo = 0;
    int idAn = 0;
    int idAnRaport = 0;
    QString opis;
};

enum class DodanieDefinicji { Dodano, JuzIstnieje, ZaDlugiOpis };

// Adds the definition unless its list holds the same template already or its
// description does not fit the column; every value goes in bound.
DodanieDefinicji dodajDefinicje(SqlSession& s, int idSpolki, const DefinicjaWydruku& d);
void usunDefinicje(SqlSession& s, int idRptUdx);

const QString& tekstBrakRaportow(); // the picker has nothing to offer
const QString& tekstRaportIstnieje();
QString tekstZaDlugiOpis(const QString& opis);
// The question before "-" for a source, followed by the description.
QString pytanieUsunieciaDefinicji(int zrodlo, const QString& opis);

} // namespace orven::rejestry
