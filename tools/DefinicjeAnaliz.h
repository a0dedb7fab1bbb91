#pragma once
// Writes analysis definitions into UDX_SYS (the companion system's tables), for the
// demo databases and the tests of the analysis engine.
#include "platform/data/Firebird.h"
#include <QVector>

namespace orven::schemat {

struct ZapytanieDef {
    ZapytanieDef() = default;
    ZapytanieDef(int id_, int poziom_, int idDefDb_, int wynikowa_, const QString& nazwa_, const QString& sql_,
                 int raport_ = 0, const QString& opis_ = {}, const QString& nazwaWys_ = {})
        : id(id_), poziom(poziom_), idDefDb(idDefDb_), wynikowa(wynikowa_), nazwa(nazwa_), sql(sql_), raport(raport_),
          opis(opis_), nazwaWys(nazwaWys_)
    {
    }
    int id = 0;
    int poziom = 1;
    int idDefDb = 2;
    int wynikowa = 0;
    QString nazwa;
    QString sql;
    int raport = 0;
    QString opis;
    QString nazwaWys;
    QString procPrzed, procPo, procDlaKazdego;
};

struct ParametrDef {
    int id = 0;
    QString nazwaZest;
    QString nazwa;
    int typ = 6;
};

struct AnalizaDef {
    int id = 0;
    int typ = 1; // 2 = graphic
    int grupa = 1;
    QString nazwa;
    QString opis;
    int idZapytaniaWyn = 0;
    int doTabeli = 0;
    int logOff = 0;
    int aktywna = 1;
    QVector<int> bazy; // DEF_AN_DB
    QVector<ZapytanieDef> zapytania;
    QVector<ParametrDef> parametry;
    int idRaportu = 0; // DEF_AN_RAPORTY row when not 0
    QString nazwaRaportu;
    QString raport; // template text
    QVector<int> kth {1};
};

void zapiszGrupeAnaliz(Transaction& tr, int id, const QString& nazwa);
void zapiszTypAnalizy(Transaction& tr, int id, const QString& nazwa);
// Levels get the key id * 100 + level number.
void zapiszAnalize(Transaction& tr, const AnalizaDef& a);

// The demo's analyses over the ORVEN demo data (registered as `idOrven` in DEF_DB).
void wypelnijAnalizyDemo(const ConnectionParams& udxSys, int idOrven);

} // namespace orven::schemat
