/*
 * Writes a company and what depends on it through plain statements in the caller's session: the
 * company row, its persons, its bank accounts with their links, and its rates of a period. Each
 * add function checks its required input first and throws Odmowa before any key is drawn or row is
 * written. It then takes a key from its generator procedure through nowyKlucz and inserts with
 * that key. Nothing here commits, so a caller can roll back a company together with its persons
 * and accounts.
 */
#include "registers/rules/ZapisSpolki.h"
#include "common/NowyKlucz.h"
#include "common/Odmowa.h"

using namespace orven::wspolne;

namespace orven::rejestry {

namespace {

// Throws Odmowa naming the field's label when puste is true, so a chain of calls stops at the
// first empty field.
void wymagane(bool puste, const char* etykieta)
{
    if (puste)
        throw Odmowa(QStringLiteral("Pole \"%1\" nie może pozostać puste.").arg(QString::fromUtf8(etykieta)));
}

} // namespace

int dodajSpolke(SqlSession& s, const NowaSpolka& n)
{
    // The card's own check comes first, then the columns the row cannot be without.
    wymagane(n.idKody == 0, "Miejscowość");
    // After the locality come the name, the code and the managed municipality, in that order. Only
    // the first empty one is named: an empty name and code together give the refusal for Nazwa.
    wymagane(n.nazwa1.isEmpty(), "Nazwa");
    wymagane(n.kod.isEmpty(), "Kod Spółki");
    wymagane(n.idGminyZarz == 0, "Gmina, którą Spółka zarządza");
    // The key is drawn only after every check passed, so a refused company uses up no generator
    // number.
    const int id = nowyKlucz(s, QStringLiteral("SP_GEN_SPOLKI_ID"));
    // The starting values of the card's "Dodaj" beside what was typed.
    Query q(
        s,
        QStringLiteral(
            "INSERT INTO SPOLKI (ID_SPOLKI, NAZWA1, NAZWA2, KOD, AKTYWNA, UZYTA, BLOKADA, ID_KODY, ADR_ULICA, "
            "ADR_NR_DOMU, ADR_NR_LOKALU, ID_GMINA_ZARZ, DATA_ODS_DZ, DATA_ODS_MC, ZAOKR_SKL, ZAOKR_ODS, NIP, REGON, "
            "KW_DATA_WPISU, KW_POZYCJA, BO_ZAMKNIETE, TYP_GRUNTU, CZY_MIN_KWOTA, DOMYSLNY_RAPORT_SKL, "
            "DOMYSLNY_RAPORT_UP, DOMYSLNY_RAPORT_WEZW, DRUKUJ_PRZELEW, DRUKUJ_PRZELEW_WEZW, CZY_RPT_ZRODLO_SKL, "
            "CZY_RPT_ZRODLO_UP, CZY_RPT_ZRODLO_WEZW, PODSTAWA_PRAWNA_1, PODSTAWA_PRAWNA_2) "
            "VALUES (:ID, :N1, :N2, :KOD, 1, 0, 0, :KODY, :UL, :DOM, :LOK, :GM, :DZ, :MC, :ZS, :ZO, :NIP, :REGON, "
            ":KW, :KWP, 0, 0, 0, 100, 200, 300, 0, 0, 0, 0, 0, :PP1, :PP2)"));
    // NAZWA1 and KOD go in as typed, since the checks above proved them non-empty. Optional texts
    // become NULL when empty, and an invalid KW date is written as a NULL date. The fixed columns
    // in VALUES are literals, not taken from n.
    q.bind(QStringLiteral("ID"), id)
        .bind(QStringLiteral("N1"), n.nazwa1)
        .bind(QStringLiteral("N2"), Value::textOrNull(n.nazwa2))
        .bind(QStringLiteral("KOD"), n.kod)
        .bind(QStringLiteral("KODY"), n.idKody)
        .bind(QStringLiteral("UL"), Value::textOrNull(n.adrUlica))
        .bind(QStringLiteral("DOM"), Value::textOrNull(n.adrNrDomu))
        .bind(QStringLiteral("LOK"), Value::textOrNull(n.adrNrLokalu))
        .bind(QStringLiteral("GM"), n.idGminyZarz)
        .bind(QStringLiteral("DZ"), n.dataOdsDz)
        .bind(QStringLiteral("MC"), n.dataOdsMc)
        .bind(QStringLiteral("ZS"), n.zaokrSkl)
        .bind(QStringLiteral("ZO"), n.zaokrOds)
        .bind(QStringLiteral("NIP"), Value::textOrNull(n.nip))
        .bind(QStringLiteral("REGON"), Value::textOrNull(n.regon))
        .bind(QStringLiteral("KW"), n.kwDataWpisu.isValid() ? Value(n.kwDataWpisu) : Value::null(FieldType::Date))
        .bind(QStringLiteral("KWP"), Value::textOrNull(n.kwPozycja))
        .bind(QStringLiteral("PP1"), Value::textOrNull(n.podstawaPrawna1))
        .bind(QStringLiteral("PP2"), Value::textOrNull(n.podstawaPrawna2));
    q.exec();
    return id;
}

int dodajOsobe(SqlSession& s, int idSpolki, GrupaOsob grupa, const QString& osoba, const QString& stanowisko)
{
    // Only rows with the same GDZIE are counted, so each group numbers on its own. With two board
    // persons and one committee person, the next board person gets LP 3 and the next committee
    // person LP 2.
    Query ile(s, QStringLiteral("SELECT COUNT(*) AS ILE FROM SPOLKI_OSOBY WHERE ID_SPOLKI = :S AND GDZIE = :G"));
    ile.bind(QStringLiteral("S"), idSpolki).bind(QStringLiteral("G"), int(grupa));
    ile.fetchOne();
    const int lp = ile.value(QStringLiteral("ILE")).toInt() + 1;
    const int id = nowyKlucz(s, QStringLiteral("SP_GEN_SPOLKI_OSOBY_ID"));
    Query q(s,
            QStringLiteral("INSERT INTO SPOLKI_OSOBY (ID_SPOLKI_OSOBY, ID_SPOLKI, LP, GDZIE, OSOBA, STANOWISKO) "
                           "VALUES (:ID, :S, :LP, :G, :O, :ST)"));
    q.bind(QStringLiteral("ID"), id)
        .bind(QStringLiteral("S"), idSpolki)
        .bind(QStringLiteral("LP"), lp)
        .bind(QStringLiteral("G"), int(grupa))
        .bind(QStringLiteral("O"), Value::textOrNull(osoba))
        .bind(QStringLiteral("ST"), Value::textOrNull(stanowisko));
    q.exec();
    return id;
}

int dodajRachunek(SqlSession& s, int idSpolki, const NowyRachunek& r)
{
    // The mask's blanks are no account number.
    if (r.konto.trimmed().isEmpty())
        throw Odmowa(QStringLiteral("Pole \"Nr konta bankowego\" nie może pozostać puste."));
    // The check above trims first, so a number of only spaces is refused, and no key is drawn for
    // a refused account.
    const int id = nowyKlucz(s, QStringLiteral("SP_GEN_RACHUNKI_ID"));
    Query q(s,
            QStringLiteral("INSERT INTO RACHUNKI (ID_RACHUNEK, KONTO, BANK, KOD, BO, DATABO, AKTYWNY, UZYTY, CZY_DOK, "
                           "ROZRACHUNKI) VALUES (:ID, :KONTO, :BANK, :KOD, :BO, :DATABO, 1, 0, 0, 1)"));
    q.bind(QStringLiteral("ID"), id)
        .bind(QStringLiteral("KONTO"), r.konto)
        .bind(QStringLiteral("BANK"), Value::textOrNull(r.bank))
        .bind(QStringLiteral("KOD"), Value::textOrNull(r.kod))
        .bind(QStringLiteral("BO"), r.bo)
        .bind(QStringLiteral("DATABO"), r.dataBo.isValid() ? Value(r.dataBo) : Value::null(FieldType::Date));
    q.exec();
    // The company's link is written after the account row because it carries the account's new
    // key.
    Query w(s, QStringLiteral("INSERT INTO WYST_SP_RACH (ID_SPOLKI, ID_RACHUNEK) VALUES (:S, :R)"));
    w.bind(QStringLiteral("S"), idSpolki).bind(QStringLiteral("R"), id);
    w.exec();
    return id;
}

int okresSpolki(SqlSession& s, int idSpolki, const QDate& od, const Stawki& st)
{
    // Only four of the rates are among the procedure's inputs; minKwota is not one of them and is
    // written only by zapiszStawki.
    StoredProc gen(s, QStringLiteral("GEN_OKRES_SPOLKI"),
                   {"ID_SPOLKI", "DATA", "KWOTA_M", "KWOTA_D", "ODSETKI", "KOSZTY"});
    gen.set("ID_SPOLKI", Value(idSpolki))
        .set("DATA", Value(od))
        .set("KWOTA_M", Value(st.kwotaM))
        .set("KWOTA_D", Value(st.kwotaD))
        .set("ODSETKI", Value(st.odsetki))
        .set("KOSZTY", Value(st.kosztyUpomnienia));
    gen.execute();
    return gen.output(QStringLiteral("ID_OKRES")).toInt();
}

bool zapiszStawki(SqlSession& s, int idSpolki, int idOkres, const Stawki& st)
{
    Query q(s,
            QStringLiteral("UPDATE SPOLKI_OKR SET KWOTA_M = :M, KWOTA_D = :D, KOSZTY_UPOMNIENIA = :K, ODSETKI = :O, "
                           "MIN_KWOTA_SKL = :MIN WHERE ID_SPOLKI = :S AND ID_OKRES = :OKR"));
    q.bind(QStringLiteral("M"), st.kwotaM)
        .bind(QStringLiteral("D"), st.kwotaD)
        .bind(QStringLiteral("K"), st.kosztyUpomnienia)
        .bind(QStringLiteral("O"), st.odsetki)
        .bind(QStringLiteral("MIN"), st.minKwota)
        .bind(QStringLiteral("S"), idSpolki)
        .bind(QStringLiteral("OKR"), idOkres);
    // Success means exactly one row was updated; no row for the company and period gives 0 and so
    // false.
    return q.exec() == 1;
}

} // namespace orven::rejestry
