#pragma once
// How an analysis is run and what kind it is, as UDX_SYS numbers them.
#include <QString>

namespace orven::analizy {

// Where a run gets its parameter values and where its result goes (the run log's
// PRZEZNACZENIE, the queries' TYP_URUCHOM): the parameter window and the viewer, the
// web service's packet, the UDX server's packet, or the program itself (values set by
// the caller, the result shown or handed over).
enum class TrybUruchomienia { OknoParametrow = 0, WebService = 1, SerwerUdx = 2, ZProgramu = 3 };

// DEF_AN.ID_AN_TYP: a table, or a template drawn as a report.
enum class RodzajAnalizy { Nieznany = -1, Tabelaryczna = 1, Graficzna = 2 };

// The kind DEF_AN.ID_AN_TYP names; any other number (or none) is no kind the engine knows.
inline RodzajAnalizy rodzajAnalizy(int idAnTyp)
{
    switch (idAnTyp) {
    case int(RodzajAnalizy::Tabelaryczna): return RodzajAnalizy::Tabelaryczna;
    case int(RodzajAnalizy::Graficzna): return RodzajAnalizy::Graficzna;
    default: return RodzajAnalizy::Nieznany;
    }
}

// One run asked of the engine.
struct ZlecenieUruchomienia {
    int idAnalizy = 0;
    int idRaportu = 0;
    TrybUruchomienia tryb = TrybUruchomienia::OknoParametrow;
    bool wykonaj = true; // false: the parameters only
    int idUzytkownika = 0;
    bool zwolnij = true; // the queries' records released after the run
    bool czyTest = false; // q_an's CZY_TEST: inactive analyses are found too
    QString pakietXml {}; // the parameter values of the web service or the UDX server
    int numerWierszaPakietu = -1; // the UDX server packet's row, from 1
    bool wartosciDomyslne = false; // the parameters' default values, no window
    int idKth = 0; // the host's key, bound as ID_KTH for the web service
    bool pokazWynik = true; // false: the result handed over as a packet or a PDF
    bool drukujBezPodgladu = false;
    QString drukarka {};
};

} // namespace orven::analizy
