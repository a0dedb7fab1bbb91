/*
 * Writes DZIALKI rows in the caller's session: nowyIdDzialki draws the key a new row needs before
 * wstaw, and ZapisDzialki prepares its INSERT on the first wstaw and its UPDATE on the first
 * popraw, then keeps each for later rows. Both statements are filled by zwiaz under the same
 * parameter names, so a column added to one must be bound there for both. Nothing is committed
 * here.
 */
#include "registers/rules/WierszDzialki.h"
#include "common/NowyKlucz.h"

namespace orven::rejestry {

namespace {
// A zero id binds as an integer NULL, so a parcel without a locality or company stores NULL rather
// than a key of 0: idKody 0 gives NULL, idKody 17 gives 17.
Value idLubNull(int id) { return id ? Value(id) : Value::null(FieldType::Integer); }
} // namespace

int nowyIdDzialki(SqlSession& s) { return wspolne::nowyKlucz(s, QStringLiteral("SP_GEN_DZIALKI_ID")); }

ZapisDzialki::ZapisDzialki(SqlSession& s) : m_s(s) { }

ZapisDzialki::~ZapisDzialki() = default;

void ZapisDzialki::zwiaz(Query& q, const WierszDzialki& w)
{
    // The lease end date is bound as an invalid QDate whenever czyKoniecDzier is 0, so a date left
    // in the row from an earlier lease end is not written.
    q.bind("ID", Value(w.idDzialki))
        .bind("WL", Value(w.idWl))
        .bind("DZ", Value(w.idDz))
        .bind("DZIERZAWA", Value(w.dzierzawa))
        .bind("KONIEC", Value(w.czyKoniecDzier))
        .bind("DO", Value(w.czyKoniecDzier ? w.dataDzierzawyDo : QDate()))
        .bind("PLATNIK", Value(w.platnik))
        .bind("NR", Value(w.nrDzialki))
        .bind("KODY", idLubNull(w.idKody))
        .bind("SPOLKA", idLubNull(w.idSpolki))
        .bind("AKTYWNA", Value(w.aktywna))
        .bind("POW_M", Value(w.powM))
        .bind("POW_D", Value(w.powD))
        .bind("POW", Value(w.pow))
        .bind("ZAKUP", Value(w.dataZakupu));
}

void ZapisDzialki::wstaw(const WierszDzialki& w)
{
    // UZYTA and SPRZEDANA are the literal 0 here, so w.uzyta and w.sprzedana are never read on
    // insert.
    if (!m_wstaw)
        m_wstaw = std::make_unique<Query>(
            m_s,
            QStringLiteral(
                "INSERT INTO DZIALKI (ID_DZIALKI, ID_KONTRAH_WL, ID_KONTRAH_DZ, DZIERZAWA, CZY_JEST_KONIEC_DZIER, "
                "DATA_DZIERZAWY_DO, PLATNIK_DZIERZAWCA, NR_DZIALKI, ID_KODY, ID_SPOLKI, AKTYWNA, POW_M, POW_D, "
                "POW, UZYTA, DATA_ZAKUPU, SPRZEDANA) VALUES (:ID, :WL, :DZ, :DZIERZAWA, :KONIEC, :DO, :PLATNIK, "
                ":NR, :KODY, :SPOLKA, :AKTYWNA, :POW_M, :POW_D, :POW, 0, :ZAKUP, 0)"));
    zwiaz(*m_wstaw, w);
    m_wstaw->exec();
}

void ZapisDzialki::popraw(const WierszDzialki& w)
{
    // ID_DZIALKI appears only in the WHERE, so a row cannot be moved to another id; UZYTA,
    // SPRZEDANA and the sale date are not in the SET and keep their stored values.
    if (!m_popraw)
        m_popraw = std::make_unique<Query>(
            m_s,
            QStringLiteral(
                "UPDATE DZIALKI SET ID_KONTRAH_WL = :WL, ID_KONTRAH_DZ = :DZ, DZIERZAWA = :DZIERZAWA, "
                "CZY_JEST_KONIEC_DZIER = :KONIEC, DATA_DZIERZAWY_DO = :DO, PLATNIK_DZIERZAWCA = :PLATNIK, "
                "NR_DZIALKI = :NR, ID_KODY = :KODY, ID_SPOLKI = :SPOLKA, AKTYWNA = :AKTYWNA, POW_M = :POW_M, "
                "POW_D = :POW_D, POW = :POW, DATA_ZAKUPU = :ZAKUP WHERE ID_DZIALKI = :ID"));
    zwiaz(*m_popraw, w);
    m_popraw->exec();
}

} // namespace orven::rejestry
