#pragma once
// Reads an analysis as UDX_SYS defines it: its header, input parameters, levels,
// registered databases, queries and the template of a graphic analysis. Each read
// runs in a short transaction of its own on the given connection.
#include "analyses/rules/ParametrWejsciowy.h"
#include "platform/data/Firebird.h"

#include <QString>
#include <QVector>
#include <optional>
#include <vector>

namespace orven::analizy {

struct NaglowekAnalizy {
    int ID_AN_TYP = 0, ID_ZAPYTANIA_WYN = 0, DO_TABELI = 0, LOG_OFF = 0;
    QString NAZWA, OPIS;
};

struct DefinicjaPoziomu {
    int POZIOM = 0;
    int ID_AN_POZIOM = 0;
    bool lokalny = false; // the level has a local query (IL_BAZ_WYN)
};

// A registered database (DEF_DB) the analysis uses; id 1, the levels' SQLite, is never one.
struct DefinicjaBazy {
    int ID_DEF_DB = 0;
    QString NAZWA;
    QString sterownik; // DB_DRIVER_ID
    ConnectionParams polaczenie;
};

// One DEF_AN_ZAPYT row as defined (SQL_Q from DEF_AN_ZAPYT_BIGSQL when CZY_BIGSQL is set).
struct DefinicjaZapytania {
    QString NAZWA_Q, OPIS, NAZWA_WYS;
    int ID_ZAPYTANIA = 0, ID_POZIOM = 0, POZIOM = 0, ID_DEF_DB = 0;
    int WYNIKOWA = 0;
    bool RAPORT = false;
    QString sqlDefinicji; // SQL_Q

    bool CZY_PROC_PRZED = false, CZY_PROC_PO = false, CZY_PROC_DLA_KAZDEGO = false,
         CZY_PROC_DLA_KAZDEGO_INNA_BAZA = false;
    int CZY_PROC_DLA_KAZDEGO_ID_BAZY = 0;
    QString PROC_PRZED, PROC_PO, PROC_DLA_KAZDEGO;

    bool CZY_WARUNEK_KOLORU = false;
    QString WARUNEK_KOLORU, WARUNEK_KOLORU_CZ;
    bool AUTO_SZER_KOL = false, FETCH_ON_DEMAND = false;
};

class CzytnikDefinicji {
public:
    explicit CzytnikDefinicji(Connection& udxSys) : m_con(udxSys) { }

    // The header rows of the analysis (one when it exists and is active; czyTest 1
    // also finds an inactive one).
    QVector<NaglowekAnalizy> naglowki(int idAn, int czyTest) const;
    // The input parameters in their order, without values.
    std::vector<ParametrWejsciowy> parametry(int idAn) const;
    QVector<DefinicjaPoziomu> poziomy(int idAn) const;
    QVector<DefinicjaBazy> bazy(int idAn) const;
    // In the order of execution: by level, each level's non-result queries before its
    // result queries. A name that cannot be a table of local SQL, a name used twice
    // (letter case aside) and a colour rule the parser cannot read are refused (DbError).
    QVector<DefinicjaZapytania> zapytania(int idAn) const;
    // The template of a graphic analysis: the active report row's text; none without one.
    std::optional<QString> szablon(int idRaportu) const;

private:
    ResultSet odczytaj(const QString& sql, const Params& p) const;
    Connection& m_con;
};

} // namespace orven::analizy
