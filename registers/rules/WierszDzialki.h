#pragma once
// One DZIALKI row with its columns, and the one place that inserts it and writes back
// what the parcel window edits. Both work in the caller's session; nothing is committed.
#include "platform/data/Money.h"
#include "platform/data/Sql.h"
#include <QDate>
#include <QString>
#include <memory>

namespace orven::rejestry {

// A DZIALKI row. A locality or company of 0 and an invalid date stand for NULL.
struct WierszDzialki {
    int idDzialki = 0;
    int idWl = 0, idDz = 0;
    int dzierzawa = 0, czyKoniecDzier = 0, platnik = 0;
    QDate dataDzierzawyDo; // written only while the lease has an end
    QString nrDzialki;
    int idKody = 0, idSpolki = 0;
    int aktywna = 1, uzyta = 0, sprzedana = 0;
    Money powM, powD, pow;
    QDate dataZakupu, dataSprzedazy;
};

// A new parcel id (SP_GEN_DZIALKI_ID) drawn in `s`.
int nowyIdDzialki(SqlSession& s);

// Writes DZIALKI rows in the caller's session, each statement prepared once for the
// writer's life.
class ZapisDzialki {
public:
    explicit ZapisDzialki(SqlSession& s);
    ~ZapisDzialki();
    ZapisDzialki(const ZapisDzialki&) = delete;
    ZapisDzialki& operator=(const ZapisDzialki&) = delete;

    // A new parcel: neither used nor sold yet, whatever the row says.
    void wstaw(const WierszDzialki& w);
    // The columns the parcel window edits, by ID_DZIALKI; its use and sale stay.
    void popraw(const WierszDzialki& w);

private:
    void zwiaz(Query& q, const WierszDzialki& w);

    SqlSession& m_s;
    std::unique_ptr<Query> m_wstaw, m_popraw;
};

} // namespace orven::rejestry
