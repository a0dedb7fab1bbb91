// The demo's analyses in UDX_SYS: real queries over the ORVEN demo data.
#include "tools/DefinicjeAnaliz.h"

namespace orven::schemat {

namespace {

// Report template for the printed member list. The fields name the columns of query 31 in upper
// case, since Firebird returns unquoted aliases that way. The group on SPOLKA prints a company
// header whenever that value changes, so it relies on query 31 being ordered by company name
// first. The three columns, 70 + 60 + 55 = 185, span the same width as the page header and lines.
const char* kSzablonListy
    = R"(report name=ListaCzlonkow title="Lista członków spółek" paper=A4 orientation=portrait margins=15,10,10,10 size=9 language=PascalScript
  dataset _CZLONKOWIE
  variable Wersja

  pageheader height=16
    text 0 0 185 8 size=14 bold align=center : Lista członków spółek wodnych
    text 0 9 120 5 size=7 : [Wersja]
    text 120 9 65 5 size=7 align=right : Strona [Page#] z [TotalPages#]
    line 0 15 185 15 width=0.4

  data Czlonek dataset=_CZLONKOWIE height=6
    header repeat height=7
      text 0 0 70 6 bold : Spółka
      text 70 0 60 6 bold : Nazwisko i imię
      text 130 0 55 6 bold : Miejscowość
    group Spolka key="_CZLONKOWIE.SPOLKA"
      header height=7
        text 0 1 185 6 bold : [_CZLONKOWIE."SPOLKA"]
    text 0 0 70 6 : [_CZLONKOWIE."KOD"]
    text 70 0 60 6 : [_CZLONKOWIE."NAZWISKO"] [_CZLONKOWIE."IMIE"]
    text 130 0 55 6 : [_CZLONKOWIE."MIEJSCOWOSC"]

  summary height=8
    text 0 2 185 6 bold : Razem członków: [COUNT(Czlonek)]
)";

// Contributions of the latest period by commune: two queries on ORVEN, joined and
// summed by the level's local SQL; each run is appended to ANALIZA_1.
AnalizaDef analizaSkladek(int idOrven)
{
    // The analysis reads both database 1 and ORVEN; idZapytaniaWyn picks query 13 as the result.
    // Query 13 reads the other two by their names, DZIALKI_GM and STAWKI, so renaming either
    // breaks it.
    AnalizaDef skladki;
    skladki.id = 1;
    skladki.grupa = 1;
    skladki.nazwa = QStringLiteral("Składki według gmin");
    skladki.opis = QStringLiteral("Składki za ostatni okres z powierzchni działek członków, zsumowane według gmin.");
    skladki.idZapytaniaWyn = 13;
    skladki.doTabeli = 1;
    skladki.bazy = {1, idOrven};
    // Query 11 keeps only active, unsold parcels. Query 12 takes the rates of the period with the
    // highest id. The inner join in query 13 drops parcels of companies without a rate row in that
    // period. For example, a parcel with pow_m 2.5 at kwota_m 40.00 and pow_d 1.2 at kwota_d 10.00
    // adds 100.00 + 12.00 = 112.00 to its commune.
    skladki.zapytania = {
        {11, 1, idOrven, 0, QStringLiteral("DZIALKI_GM"),
         QStringLiteral("select g.gmina, d.id_spolki, d.pow_m, d.pow_d\n"
                        "from dzialki d\n"
                        "join rej_miejscowosci m on (m.id_kody = d.id_kody)\n"
                        "join rej_gmin g on (g.id_gmina = m.id_gmina)\n"
                        "where d.aktywna = 1 and d.sprzedana = 0")},
        {12, 1, idOrven, 0, QStringLiteral("STAWKI"),
         QStringLiteral("select so.id_spolki, so.kwota_m, so.kwota_d\n"
                        "from spolki_okr so\n"
                        "where so.id_okres = (select max(o.id_okres) from dok_okres o)")},
        {13, 1, 1, 1, QStringLiteral("SKLADKI_GM"),
         QStringLiteral("select d.gmina as GMINA, count(*) as DZIALEK,\n"
                        "  round(sum(d.pow_m), 4) as POW_M, round(sum(d.pow_d), 4) as POW_D,\n"
                        "  round(sum(d.pow_m * s.kwota_m + d.pow_d * s.kwota_d), 2) as SKLADKA\n"
                        "from DZIALKI_GM d join STAWKI s on (s.id_spolki = d.id_spolki)\n"
                        "group by d.gmina order by d.gmina"),
         1, QStringLiteral("Składka według gmin"), QStringLiteral("Składki według gmin")},
    };
    return skladki;
}

// Members whose receivables are past their due date and not settled: the
// receivables first, then the members named through the IN macro. Nearly every
// document is a receivable, so the grouping reads the table in its stored order and
// sorts: walking the member index would visit each row's page again and again.
AnalizaDef analizaZaleglych(int idOrven)
{
    // Only ORVEN is listed, because neither query runs on database 1.
    AnalizaDef zalegli;
    zalegli.id = 2;
    zalegli.grupa = 1;
    zalegli.nazwa = QStringLiteral("Członkowie z zaległościami");
    zalegli.opis = QStringLiteral("Członkowie, których należności są po terminie płatności i nie zostały rozliczone.");
    zalegli.idZapytaniaWyn = 22;
    zalegli.bazy = {idOrven};
    // Query 21 compares against current_date, so the result changes from day to day as payment
    // dates pass. Query 22 receives the ID_KONTRAH values of ZALEGLE's result through the IN
    // macro.
    zalegli.zapytania = {
        {21, 1, idOrven, 0, QStringLiteral("ZALEGLE"),
         QStringLiteral("select d.id_kontrah, count(*) as dokumentow, sum(d.kwota_do_rozl) as zaleglosc,\n"
                        "  min(d.data_platnosci) as najstarszy_termin\n"
                        "from dok d\n"
                        "where d.nal = 1 and d.rozliczony = 0 and d.data_platnosci < current_date\n"
                        "group by d.id_kontrah\n"
                        "plan sort (d natural)"),
         1, QStringLiteral("Należności po terminie"), QStringLiteral("Należności")},
        {22, 1, idOrven, 1, QStringLiteral("CZLONKOWIE"),
         QStringLiteral(
             "select k.id_kontrah, k.nazwisko, k.imie, m.miejscowosc, k.adr_ulica, k.adr_nr_domu, k.telefon\n"
             "from kontrah k left join rej_miejscowosci m on (m.id_kody = k.id_kody)\n"
             "where k.id_kontrah in <IN:ZALEGLE.ID_KONTRAH:IN>\n"
             "order by k.nazwisko, k.imie"),
         1, QStringLiteral("Członkowie z należnościami po terminie"), QStringLiteral("Członkowie")},
    };
    return zalegli;
}

// A printed list: the members of every company through the analysis template.
AnalizaDef analizaListyCzlonkow(int idOrven)
{
    // The type is 2 and the group is 2, which wypelnijAnalizyDemo registers as "Graficzna" and
    // "Wydruki".
    AnalizaDef lista;
    lista.id = 3;
    lista.typ = 2;
    lista.grupa = 2;
    lista.nazwa = QStringLiteral("Lista członków spółek");
    lista.opis = QStringLiteral("Wydruk listy członków każdej spółki z miejscowością.");
    lista.idZapytaniaWyn = 31;
    lista.bazy = {idOrven};
    // The distinct removes the repeats caused by the parcel join: a member with several parcels in
    // one company is listed once, but a member of two companies is listed under each.
    lista.zapytania = {
        {31, 1, idOrven, 1, QStringLiteral("CZLONKOWIE"),
         QStringLiteral("select distinct s.nazwa1 as spolka, s.kod, k.nazwisko, k.imie, m.miejscowosc\n"
                        "from kontrah k\n"
                        "join dzialki d on (d.id_kontrah_wl = k.id_kontrah)\n"
                        "join spolki s on (s.id_spolki = d.id_spolki)\n"
                        "left join rej_miejscowosci m on (m.id_kody = k.id_kody)\n"
                        "order by s.nazwa1, k.nazwisko, k.imie"),
         1},
    };
    lista.idRaportu = 31;
    lista.nazwaRaportu = QStringLiteral("Lista członków");
    lista.raport = QString::fromUtf8(kSzablonListy);
    return lista;
}

} // namespace

// The groups and types are written before the analyses that refer to them. All of it goes into one
// transaction on UDX_SYS, and commit is reached only when every write has succeeded.
void wypelnijAnalizyDemo(const ConnectionParams& udxSys, int idOrven)
{
    Connection c;
    c.open(udxSys);
    Transaction tr(c);
    tr.start();
    zapiszGrupeAnaliz(tr, 1, QStringLiteral("Składki i należności"));
    zapiszGrupeAnaliz(tr, 2, QStringLiteral("Wydruki"));
    zapiszTypAnalizy(tr, 1, QStringLiteral("Tabelaryczna"));
    zapiszTypAnalizy(tr, 2, QStringLiteral("Graficzna"));
    zapiszAnalize(tr, analizaSkladek(idOrven));
    zapiszAnalize(tr, analizaZaleglych(idOrven));
    zapiszAnalize(tr, analizaListyCzlonkow(idOrven));
    tr.commit();
    c.close();
}

} // namespace orven::schemat
