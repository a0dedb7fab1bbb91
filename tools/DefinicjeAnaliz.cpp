/*
 * Writes analysis definitions into the UDX_SYS tables inside a transaction that the caller starts
 * and commits. zapiszAnalize calls the private writers in a fixed order: the def_an header row,
 * then its company, database and parameter links, then for each query its level row (once per
 * level) and the query itself, and last the optional report. Groups and types are upserted by key;
 * every row of an analysis is a plain insert.
 */
#include "tools/DefinicjeAnaliz.h"

#include <QSet>

namespace orven::schemat {

// Upserts by id_an_gr, so calling it again with the same id rewrites the group name instead of
// adding a row.
void zapiszGrupeAnaliz(Transaction& tr, int id, const QString& nazwa)
{
    Query(tr, QStringLiteral("update or insert into def_an_gr (id_an_gr, grupa) values (:ID, :N) matching (id_an_gr)"))
        .bind(QStringLiteral("ID"), id)
        .bind(QStringLiteral("N"), nazwa)
        .exec();
}

// Same upsert by id_an_typ, so repeated runs with one id keep a single type row.
void zapiszTypAnalizy(Transaction& tr, int id, const QString& nazwa)
{
    Query(tr, QStringLiteral("update or insert into def_an_typ (id_an_typ, typ) values (:ID, :N) matching (id_an_typ)"))
        .bind(QStringLiteral("ID"), id)
        .bind(QStringLiteral("N"), nazwa)
        .exec();
}

namespace {

void zapiszNaglowek(Transaction& tr, const AnalizaDef& a)
{
    // The prosta column is always written as 0; the other columns come straight from AnalizaDef.
    Query(
        tr,
        QStringLiteral(
            "insert into def_an (id_an, id_an_typ, id_an_gr, prosta, nazwa, id_zapytania_wyn, do_tabeli, opis, log_off, aktywna) "
            "values (:ID, :TYP, :GR, 0, :N, :WYN, :TAB, :OPIS, :LOG, :AKT)"))
        .bind(QStringLiteral("ID"), a.id)
        .bind(QStringLiteral("TYP"), a.typ)
        .bind(QStringLiteral("GR"), a.grupa)
        .bind(QStringLiteral("N"), a.nazwa)
        .bind(QStringLiteral("WYN"), a.idZapytaniaWyn)
        .bind(QStringLiteral("TAB"), a.doTabeli)
        .bind(QStringLiteral("OPIS"), a.opis)
        .bind(QStringLiteral("LOG"), a.logOff)
        .bind(QStringLiteral("AKT"), a.aktywna)
        .exec();
}

// The companies, databases and input parameters the analysis names.
void zapiszPowiazania(Transaction& tr, const AnalizaDef& a)
{
    // One def_an_kth row per entry; AnalizaDef starts kth as {1}, so an analysis names company 1
    // unless the caller replaces the list.
    for (int k : a.kth)
        Query(tr, QStringLiteral("insert into def_an_kth (id_an, id_kth) values (:A, :K)"))
            .bind(QStringLiteral("A"), a.id)
            .bind(QStringLiteral("K"), k)
            .exec();
    for (int b : a.bazy)
        Query(tr, QStringLiteral("insert into def_an_db (id_an, id_def_db) values (:A, :B)"))
            .bind(QStringLiteral("A"), a.id)
            .bind(QStringLiteral("B"), b)
            .exec();
    // Every parameter gets rodzaj_param 1, id_lst_zrodla 0 and czy_wzor 0; only its key, set name,
    // name and type vary.
    for (const ParametrDef& p : a.parametry)
        Query(
            tr,
            QStringLiteral(
                "insert into def_an_param (id_an_param, id_an, rodzaj_param, nazwa_zest, nazwa, typ, id_lst_zrodla, czy_wzor) "
                "values (:ID, :A, 1, :NZ, :N, :T, 0, 0)"))
            .bind(QStringLiteral("ID"), p.id)
            .bind(QStringLiteral("A"), a.id)
            .bind(QStringLiteral("NZ"), p.nazwaZest)
            .bind(QStringLiteral("N"), p.nazwa)
            .bind(QStringLiteral("T"), p.typ)
            .exec();
}

void zapiszPoziom(Transaction& tr, const AnalizaDef& a, int poziom)
{
    // For analysis 7, level 2 gets key 702, which must equal the id_poziom that zapiszZapytanie
    // computes for that level; keys stay distinct only while poziom is below 100.
    Query(tr, QStringLiteral("insert into def_an_poziom (id_an_poziom, id_an, poziom) values (:ID, :A, :P)"))
        .bind(QStringLiteral("ID"), a.id * 100 + poziom)
        .bind(QStringLiteral("A"), a.id)
        .bind(QStringLiteral("P"), poziom)
        .exec();
}

void zapiszZapytanie(Transaction& tr, const AnalizaDef& a, const ZapytanieDef& z)
{
    // Each procedure flag is 1 only when its procedure text is non-empty; the remaining flag
    // columns are fixed in the statement.
    Query(
        tr,
        QStringLiteral(
            "insert into def_an_zapyt (id_zapytania, id_an, id_poziom, id_def_db, wynikowa, sql_q, nazwa_q, opis, raport, "
            "czy_proc_przed, czy_proc_po, proc_przed, proc_po, czy_warunek_koloru, auto_szer_kol, fetch_on_demand, nazwa_wys, "
            "czy_proc_dla_kazdego, proc_dla_kazdego, czy_proc_dla_kazdego_inna_baza, czy_bigsql) "
            "values (:ID, :A, :P, :DB, :W, :SQL, :N, :OPIS, :R, :CPP, :CPO, :PP, :PO, 0, 1, 0, :NW, :CDK, :DK, 0, 0)"))
        .bind(QStringLiteral("ID"), z.id)
        .bind(QStringLiteral("A"), a.id)
        .bind(QStringLiteral("P"), a.id * 100 + z.poziom)
        .bind(QStringLiteral("DB"), z.idDefDb)
        .bind(QStringLiteral("W"), z.wynikowa)
        .bind(QStringLiteral("SQL"), z.sql)
        .bind(QStringLiteral("N"), z.nazwa)
        .bind(QStringLiteral("OPIS"), z.opis)
        .bind(QStringLiteral("R"), z.raport)
        .bind(QStringLiteral("CPP"), z.procPrzed.isEmpty() ? 0 : 1)
        .bind(QStringLiteral("CPO"), z.procPo.isEmpty() ? 0 : 1)
        .bind(QStringLiteral("PP"), z.procPrzed)
        .bind(QStringLiteral("PO"), z.procPo)
        .bind(QStringLiteral("NW"), z.nazwaWys)
        .bind(QStringLiteral("CDK"), z.procDlaKazdego.isEmpty() ? 0 : 1)
        .bind(QStringLiteral("DK"), z.procDlaKazdego)
        .exec();
}

// The report row is always written active.
void zapiszRaport(Transaction& tr, const AnalizaDef& a)
{
    Query(
        tr,
        QStringLiteral(
            "insert into def_an_raporty (id_an_raport, id_an, nazwa_rap, aktywny, raport) values (:ID, :A, :N, 1, :R)"))
        .bind(QStringLiteral("ID"), a.idRaportu)
        .bind(QStringLiteral("A"), a.id)
        .bind(QStringLiteral("N"), a.nazwaRaportu)
        .bind(QStringLiteral("R"), a.raport)
        .exec();
}

} // namespace

void zapiszAnalize(Transaction& tr, const AnalizaDef& a)
{
    // The header goes first because the link, level, query and report rows all carry its id_an.
    zapiszNaglowek(tr, a);
    zapiszPowiazania(tr, a);
    // Each level row is inserted once, just before the first query that points at it; a level with
    // no query gets no row.
    QSet<int> poziomy;
    for (const ZapytanieDef& z : a.zapytania) {
        if (!poziomy.contains(z.poziom)) {
            poziomy.insert(z.poziom);
            zapiszPoziom(tr, a, z.poziom);
        }
        zapiszZapytanie(tr, a, z);
    }
    if (a.idRaportu)
        zapiszRaport(tr, a);
}

} // namespace orven::schemat
