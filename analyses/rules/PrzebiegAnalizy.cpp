/*
 * Runs one analysis from its definition. przygotuj builds the levels, giving each local level a
 * private in-memory SQLite database. It also builds the registered databases, each either lent by
 * the host or leased from the pool with a transaction of the run's own, and the queries, each
 * bound to where it executes. The caller then sets level sources, opens the databases, runs the
 * auxiliary and then the result queries, may append the main result to the result database, and
 * ends with zatwierdz or wycofaj. Each opening expands the query's IN and PSTR macros, binds
 * parameters by name through wartosciParametrow, and fetches the rows into the query's Dataset.
 * Odswiez reopens every query, and Zwolnij keeps the records but drops databases and levels.
 */
#include "analyses/rules/PrzebiegAnalizy.h"
#include "analyses/rules/TabelaWartosciIN.h"
#include "analyses/rules/TabelaWynikowa.h"
#include "platform/data/DbError.h"
#include "platform/data/SqlIdentifier.h"
#include "platform/data/UnitOfWork.h"

#include <QDateTime>
#include <algorithm>

namespace orven::analizy {

namespace {

// Finds a user base table, not a view or system relation, by its exact name. Any returned row
// means the result table already exists.
const QString kSqlListaTabel
    = QStringLiteral("select rdb$relation_name as tabela from rdb$relations "
                     "where rdb$view_blr is null and (rdb$system_flag is null or rdb$system_flag = 0) "
                     "and rdb$relation_name = :NAZWA_TABELI");

// Lists a procedure's input parameters (type 0) in declaration order. The names are trimmed so
// they compare equal to parameter and field names.
const QString kSqlWejsciaProcedury
    = QStringLiteral("select trim(rdb$parameter_name) from rdb$procedure_parameters "
                     "where rdb$procedure_name = :NAZWA and rdb$parameter_type = 0 order by rdb$parameter_number");

// Upper case in the range a-z only, as the names of parameters are compared.
QString wielkieAscii(const QString& s)
{
    // Only a-z is shifted, so any other character keeps its case. For example "id_kth" becomes
    // "ID_KTH".
    QString r = s;
    for (QChar& c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return r;
}

// Compares after trimming and upper-casing, so " fb " is accepted. otworzBazy refuses any driver
// this returns false for.
bool firebird(const QString& sterownik)
{
    const QString s = sterownik.trimmed().toUpper();
    return s == QLatin1String("IB") || s == QLatin1String("FB");
}

} // namespace

// The rules run in order for each name, and each later match overwrites v. The order is the
// default, then TYP_URUCHOM, then every parameter whose name matches, then every "S_" match.
// Example: for the name "id_kth", with a parameter ID_KTH = 5 and mode WebService with idKth 7,
// the parameter matches and the result is 7. In any other mode the result is 5.
Params wartosciParametrow(const QStringList& nazwy, bool zeraDomyslnie, const std::vector<ParametrWejsciowy>& parametry,
                          TrybUruchomienia tryb, int idKth)
{
    Params wynik;
    for (const QString& n : nazwy) {
        const QString N = n.toUpper();
        Value v = zeraDomyslnie ? Value(0) : Value();
        if (N == QLatin1String("TYP_URUCHOM"))
            v = Value(static_cast<int>(tryb));
        for (const auto& p : parametry) {
            const QString P = wielkieAscii(p.Nazwa);
            if (P == N)
                v = (P == QLatin1String("ID_KTH") && tryb == TrybUruchomienia::WebService) ? Value(idKth) : p.Wartosc;
        }
        for (const auto& p : parametry)
            if (QStringLiteral("S_") + wielkieAscii(p.Nazwa) == N)
                v = Value(p.TekstWyswietlany);
        // The value is stored under the name as requested, not the upper-cased form, so the
        // caller's lookups by the same spelling find it.
        wynik.set(n, v);
    }
    return wynik;
}

// m_parametry is a reference, so the parameters vector must outlive the run. The result database's
// password is recorded so that bezHasel masks it.
PrzebiegAnalizy::PrzebiegAnalizy(const std::vector<ParametrWejsciowy>& parametry, const ConnectionParams& udxWyn,
                                 ConnectionPool* pula)
    : m_parametry(parametry), m_paramsWyn(udxWyn), m_pula(pula)
{
    if (!m_paramsWyn.password.isEmpty())
        m_hasla << m_paramsWyn.password;
}

// Rolls back the run's own open transactions before the queries and their datasets are freed.
PrzebiegAnalizy::~PrzebiegAnalizy()
{
    wycofaj();
    Zapytania.clear();
}

QString PrzebiegAnalizy::bezHasel(QString t) const
{
    for (const QString& h : m_hasla)
        if (!h.isEmpty())
            t.replace(h, QStringLiteral("*****"));
    return t;
}

// ---------------------------------------------------------------------------
// Preparing

void PrzebiegAnalizy::przygotuj(const CzytnikDefinicji& definicje, int idAn)
{
    // Levels are created in definition order. A local level gets its own ":memory:" SQLite
    // database, which is separate per connection, and a name such as "baza_SQLite_2" for level 2.
    for (const DefinicjaPoziomu& d : definicje.poziomy(idAn)) {
        auto p = std::make_unique<PoziomAnalizy>();
        p->POZIOM = d.POZIOM;
        p->ID_AN_POZIOM = d.ID_AN_POZIOM;
        if (d.lokalny) {
            p->polaczenie = std::make_unique<SqliteDatabase>(QStringLiteral(":memory:"));
            p->nazwa = QStringLiteral("baza_SQLite_") + QString::number(p->POZIOM);
        }
        Poziomy.push_back(std::move(p));
    }
    // Databases are added before any query, because zwiazZapytanie looks queries up in Bazy and
    // Poziomy. A query processed earlier would get a null database.
    for (const DefinicjaBazy& d : definicje.bazy(idAn))
        dodajBaze(d);
    for (DefinicjaZapytania& d : definicje.zapytania(idAn)) {
        auto z = std::make_unique<ZapytanieAnalizy>();
        // Moves the definition part into the new query through its base class, so d is left
        // moved-from.
        static_cast<DefinicjaZapytania&>(*z) = std::move(d);
        // sql starts as the definition split into lines. Macro expansion rewrites sql and leaves
        // sqlDefinicji intact, which is what a refresh re-expands from.
        z->sql = z->sqlDefinicji.split(QLatin1Char('\n'));
        zwiazZapytanie(*z);
        Zapytania.push_back(std::move(z));
    }
}

// The program's own connection, with its transaction when it lends one; otherwise a
// connection of the run's own, created disconnected.
void PrzebiegAnalizy::dodajBaze(const DefinicjaBazy& d)
{
    auto b = std::make_unique<BazaAnalizy>();
    b->ID_DEF_DB = d.ID_DEF_DB;
    b->nazwa = d.NAZWA;
    // The password is remembered so that bezHasel masks it in any message.
    if (!d.polaczenie.password.isEmpty())
        m_hasla << d.polaczenie.password;
    const auto host = std::find_if(BazyHosta.begin(), BazyHosta.end(),
                                   [&](const BazaHosta& h) { return h.ID_DEF_DB == b->ID_DEF_DB; });
    // A host entry with the same ID and a non-null connection is lent. pozyczona makes otworzBazy,
    // zatwierdz, wycofaj and Zwolnij leave the database alone.
    if (host != BazyHosta.end() && host->polaczenie) {
        b->polaczenie = host->polaczenie;
        b->pozyczona = true;
        if (host->transakcja) {
            b->transakcja = host->transakcja;
        } else {
            // The host lends a connection but no transaction, so the run opens its own on the
            // host's connection. Because pozyczona is set, only Odswiez commits it;
            // wykonajProcedure starts it on demand through ensureActive.
            b->wlasnaTransakcja = std::make_unique<Transaction>(*host->polaczenie);
            b->transakcja = b->wlasnaTransakcja.get();
        }
    } else {
        b->sterownik = d.sterownik;
        // The name is built from driver and ID. For example, driver "FB" and ID 3 give
        // "baza_FB_3".
        b->nazwaPolaczenia = QStringLiteral("baza_%1_%2").arg(b->sterownik).arg(b->ID_DEF_DB);
        // The attachment is taken from m_pula. The transaction is created here but started only by
        // otworzBazy.
        b->wlasnePolaczenie = ConnectionPool::take(m_pula, d.polaczenie);
        b->polaczenie = b->wlasnePolaczenie.get();
        b->wlasnaTransakcja = std::make_unique<Transaction>(*b->polaczenie);
        b->transakcja = b->wlasnaTransakcja.get();
    }
    Bazy.push_back(std::move(b));
}

BazaAnalizy* PrzebiegAnalizy::bazaOId(int idDb)
{
    // Returns the first database with that ID, or nullptr. A query bound to nullptr fails later,
    // when it is opened or its procedure runs.
    for (auto& b : Bazy)
        if (b->ID_DEF_DB == idDb)
            return b.get();
    return nullptr;
}

// Where the query runs: a local SQL level or a registered database, and its procedures' databases.
void PrzebiegAnalizy::zwiazZapytanie(ZapytanieAnalizy& z)
{
    // ID_DEF_DB 1 marks a local query. Its before and after procedures are cleared because it has
    // no registered database to run them in. It binds to the last level whose ID_AN_POZIOM equals
    // its ID_POZIOM, and stays unbound when none matches.
    if (z.ID_DEF_DB == 1) {
        z.CZY_PROC_PRZED = z.CZY_PROC_PO = false;
        z.PROC_PRZED.clear();
        z.PROC_PO.clear();
        for (auto& p : Poziomy)
            if (p->ID_AN_POZIOM == z.ID_POZIOM)
                z.poziomLokalny = p.get();
    } else {
        // A procedure counts only when it is both enabled and named.
        z.maProcPrzed = z.CZY_PROC_PRZED && !z.PROC_PRZED.isEmpty();
        z.maProcPo = z.CZY_PROC_PO && !z.PROC_PO.isEmpty();
        z.baza = bazaOId(z.ID_DEF_DB);
    }
    // The per-row procedure also applies to local queries. It runs in the database chosen by the
    // other-database flag, or else in the query's own ID. If no registered database has that ID,
    // the pointer is null and procDlaKazdego throws.
    if (z.CZY_PROC_DLA_KAZDEGO && !z.PROC_DLA_KAZDEGO.isEmpty()) {
        z.maProcDlaKazdego = true;
        z.bazaProcDlaKazdego = bazaOId(z.CZY_PROC_DLA_KAZDEGO_INNA_BAZA ? z.CZY_PROC_DLA_KAZDEGO_ID_BAZY : z.ID_DEF_DB);
    }
}

// ---------------------------------------------------------------------------
// Executing

int PrzebiegAnalizy::indeksZapytania(int idZapytania) const
{
    for (size_t i = 0; i < Zapytania.size(); ++i)
        if (Zapytania[i]->ID_ZAPYTANIA == idZapytania)
            return int(i);
    return -1;
}

std::optional<int> PrzebiegAnalizy::szukajZapytania(const QString& nazwa) const
{
    // The comparison is case-insensitive and the first match wins. Macros use it to find their
    // source table by query name.
    for (size_t i = 0; i < Zapytania.size(); ++i)
        if (Zapytania[i]->NAZWA_Q.toUpper() == nazwa.toUpper())
            return int(i);
    return std::nullopt;
}

Params PrzebiegAnalizy::parametryDla(const QStringList& nazwy, bool zeraDomyslnie) const
{
    // Binds using this run's parameters and the mode and key set by ustawTryb.
    return wartosciParametrow(nazwy, zeraDomyslnie, m_parametry, m_tryb, m_idKth);
}

// Local SQL sources: a level's non-result queries, and the result queries of the level below.
void PrzebiegAnalizy::ustalZrodlaPoziomow()
{
    // Only levels with a SQLite database get sources. Sources are indexes into Zapytania: first
    // this level's non-result queries, then the result queries of the level below. For example,
    // level 3 offers level 3's auxiliary queries and level 2's result queries. Clearing first
    // keeps repeated calls from duplicating entries.
    for (auto& p : Poziomy) {
        if (!p->polaczenie)
            continue;
        p->zrodla.clear();
        for (size_t i = 0; i < Zapytania.size(); ++i)
            if (Zapytania[i]->WYNIKOWA != 1 && Zapytania[i]->POZIOM == p->POZIOM)
                p->zrodla << int(i);
        for (size_t i = 0; i < Zapytania.size(); ++i)
            if (Zapytania[i]->WYNIKOWA == 1 && Zapytania[i]->POZIOM == p->POZIOM - 1)
                p->zrodla << int(i);
    }
}

void PrzebiegAnalizy::otworzBazy()
{
    for (auto& b : Bazy) {
        // Skips lent databases and transactions already active, so a second call reopens nothing.
        if (b->pozyczona || b->transakcja->active())
            continue;
        try {
            // The driver check runs inside the try, so its message is also prefixed with the
            // database name.
            if (!firebird(b->sterownik))
                throw DbError(
                    QStringLiteral(
                        "Sterownik %1 nie jest obsługiwany: ten program łączy się tylko z bazami Firebird (IB).")
                        .arg(b->sterownik));
            // A kept attachment is open already (a lost one opens again with the transaction).
            b->polaczenie->open();
            b->transakcja->start();
        } catch (const std::exception& e) {
            throw DbError(QStringLiteral("Błąd połączenia z bazą: ") + b->nazwa + QLatin1Char('\n') + errorText(e));
        }
    }
}

void PrzebiegAnalizy::importujZrodla(PoziomAnalizy& p)
{
    // Each open source is imported when its opening count differs from the one last imported. For
    // example, a source opened twice but imported after its first opening (1 ≠ 2) is imported
    // again. Unchanged and unopened sources are skipped.
    for (int i : p.zrodla) {
        const ZapytanieAnalizy& z = *Zapytania[size_t(i)];
        if (!z.otwarte() || p.zaimportowane.value(i, -1) == z.otwarcia)
            continue;
        // The previous copy is dropped, so a re-import replaces the rows instead of appending
        // them. The table carries the query's name, quoted.
        Query(*p.polaczenie, QStringLiteral("DROP TABLE IF EXISTS ") + quoteSqlIdentifier(z.NAZWA_Q)).exec();
        p.polaczenie->importTable(z.NAZWA_Q, z.dane->fields(), z.dane->store());
        p.zaimportowane.insert(i, z.otwarcia);
    }
}

void PrzebiegAnalizy::otworzZapytanie(ZapytanieAnalizy& z)
{
    SqlSession* sesja = nullptr;
    // A registered database's transaction takes precedence over the level's SQLite database. With
    // neither available the query cannot run.
    if (z.baza)
        sesja = z.baza->transakcja;
    else if (z.poziomLokalny && z.poziomLokalny->polaczenie)
        sesja = z.poziomLokalny->polaczenie.get();
    if (!sesja)
        throw DbError(QStringLiteral("Zapytanie nie ma połączenia z bazą danych (ID_DEF_DB = %1).").arg(z.ID_DEF_DB));
    // Importing comes first, so local SQL reads the current rows of the queries opened before it.
    if (!z.baza)
        importujZrodla(*z.poziomLokalny);
    Query q(*sesja, z.sql.join(QLatin1Char('\n')));
    // Binds each :name found in the SQL text. Names that no rule binds get NULL, not 0.
    q.bind(parametryDla(q.paramNames(), false));
    // The dataset is created once and reused by every later opening.
    if (!z.dane)
        z.dane = std::make_unique<Dataset>();
    if (z.baza) {
        // The engine types every field: the rows go straight into the store.
        RowStore wiersze;
        QVector<FieldDef> pola = q.fetchAll(wiersze);
        q.close();
        z.dane->openFrom(std::move(pola), std::move(wiersze));
    } else {
        ResultSet rs = q.fetchAll();
        q.close();
        // Local results go through uzupelnijTypy before the dataset opens, unlike the registered
        // branch, where the engine supplies every field's type.
        uzupelnijTypy(rs.fields, rs.rows);
        z.dane->openFrom(rs);
    }
    // The count increases only after a successful opening. importujZrodla compares against it to
    // decide whether to re-import.
    ++z.otwarcia;
}

bool PrzebiegAnalizy::RozwinMakroIN(int indeks, bool odswiez)
{
    ZapytanieAnalizy& z = *Zapytania.at(size_t(indeks));
    // A registered database takes a list only so long; a local query's SQLite takes any.
    std::optional<TabelaWartosciIN> cel;
    // cel exists only for a registered database and lives only until rozwinMakro returns. Local
    // queries pass nullptr.
    if (z.baza)
        cel.emplace(*z.baza->transakcja, z.NAZWA_Q);
    return rozwinMakro(
        indeks, odswiez,
        [&](QStringList& linie, const SzukajZrodla& szukaj) { return rozwinIN(linie, szukaj, cel ? &*cel : nullptr); },
        QLatin1String("<IN:"));
}

bool PrzebiegAnalizy::RozwinMakroPSTR(int indeks, bool odswiez)
{
    return rozwinMakro(
        indeks, odswiez, [](QStringList& linie, const SzukajZrodla& szukaj) { return rozwinPSTR(linie, szukaj); },
        QLatin1String("<PSTR:"));
}

// On a refresh the text is expanded again from the definition, when it held macros at all;
// false while a macro of that kind is left unexpanded.
bool PrzebiegAnalizy::rozwinMakro(int indeks, bool odswiez,
                                  const std::function<bool(QStringList&, const SzukajZrodla&)>& rozwin,
                                  QLatin1String znacznik)
{
    ZapytanieAnalizy& z = *Zapytania.at(size_t(indeks));
    // On a refresh, a query whose text never had macros expanded returns false and keeps its
    // current text.
    if (odswiez) {
        if (!z.makra)
            return false;
        // Resets the whole text from the definition, which discards earlier expansions of every
        // kind, not only this one.
        z.sql = z.sqlDefinicji.split(QLatin1Char('\n'));
    }
    const auto szukaj = [this](const QString& t) { return zrodloMakra(t); };
    if (rozwin(z.sql, szukaj))
        z.makra = true;
    // Returns true when no marker of this kind remains. For example, a "<IN:" left because its
    // source is not open yet gives false.
    return !z.sql.join(QLatin1Char('\n')).contains(znacznik);
}

std::optional<ZrodloMakra> PrzebiegAnalizy::zrodloMakra(const QString& tabela) const
{
    const auto i = szukajZapytania(tabela);
    // No query by that name gives nullopt, and a query that exists but is not open gives an empty
    // source. Otherwise the source points into the query's dataset, which must stay alive while it
    // is used.
    if (!i)
        return std::nullopt;
    const ZapytanieAnalizy& zr = *Zapytania[size_t(*i)];
    if (!zr.otwarte())
        return ZrodloMakra {};
    return ZrodloMakra {true, &zr.dane->fields(), &zr.dane->store()};
}

void PrzebiegAnalizy::wykonajProcedure(BazaAnalizy& baza, const QString& nazwa, bool zeraDomyslnie,
                                       const ZapytanieAnalizy* z, int wiersz)
{
    // The name is checked as an SQL identifier before it goes into any statement. Otherwise the
    // procedure is refused.
    if (!isSqlIdentifier(nazwa))
        throw DbError(QStringLiteral("Niedozwolona nazwa procedury: ") + nazwa);
    Transaction& tr = *baza.transakcja;
    // Starts the transaction when it is not running, for example after Odswiez committed it or
    // when the run's transaction is on a host's connection.
    tr.ensureActive();
    QStringList wejscia;
    for (const Row& r : Query(tr, kSqlWejsciaProcedury).bind(QStringLiteral("NAZWA"), nazwa.toUpper()).fetchAll().rows)
        wejscia << r.value(0).toString();
    // Input values come from the parameters first. For a given row, a field with the same name as
    // an input overrides the parameter. For example, a row field ID_KTH = 12 wins over the
    // parameter ID_KTH.
    Params p = parametryDla(wejscia, zeraDomyslnie);
    if (z && wiersz >= 0) {
        const Row rekord = z->dane->store().row(wiersz);
        for (const QString& w : wejscia) {
            const int i = z->dane->fieldIndex(w.toUpper());
            // Inputs that are not fields of the row keep the parameter's value.
            if (i >= 0)
                p.set(w, rekord.value(i));
        }
    }
    StoredProc sp(tr, nazwa, wejscia);
    for (const QString& w : wejscia)
        sp.set(w, p.value(w));
    sp.execute();
}

BazaAnalizy& PrzebiegAnalizy::bazaProcedury(const ZapytanieAnalizy& z, const QString& procedura)
{
    // A query on a database the analysis does not register has no connection for its procedures either.
    if (!z.baza)
        throw DbError(
            QStringLiteral("Procedura %1 zapytania %2 nie ma połączenia z bazą danych.").arg(procedura, z.NAZWA_Q));
    return *z.baza;
}

void PrzebiegAnalizy::procDlaKazdego(ZapytanieAnalizy& z)
{
    if (!z.bazaProcDlaKazdego)
        throw DbError(QStringLiteral("Procedura %1 zapytania %2 nie ma połączenia z bazą danych.")
                          .arg(z.PROC_DLA_KAZDEGO, z.NAZWA_Q));
    // Runs once per row in store order, with that row's values and NULL for unbound inputs. An
    // empty dataset runs nothing.
    for (int w = 0; w < int(z.dane->store().size()); ++w)
        wykonajProcedure(*z.bazaProcDlaKazdego, z.PROC_DLA_KAZDEGO, false, &z, w);
}

void PrzebiegAnalizy::wykonajZapytaniaPomocnicze(bool szablon)
{
    // Runs the auxiliary queries in Zapytania order. Each one runs its before procedure with 0
    // defaults, then expands macros, opens, and runs its after procedure with NULL defaults,
    // followed by its per-row procedure. Only macro and opening errors are prefixed with the
    // query's name; procedure errors pass through as thrown. The macros' return values are
    // ignored, so the query opens even with a macro left unexpanded.
    for (size_t i = 0; i < Zapytania.size(); ++i) {
        ZapytanieAnalizy& z = *Zapytania[i];
        if (z.WYNIKOWA == 1)
            continue;
        if (z.maProcPrzed)
            wykonajProcedure(bazaProcedury(z, z.PROC_PRZED), z.PROC_PRZED, true);
        try {
            RozwinMakroIN(int(i), false);
            RozwinMakroPSTR(int(i), false);
            otworzZapytanie(z);
        } catch (const std::exception& e) {
            throw DbError(QStringLiteral("Błąd wykonania zapytania: ") + z.NAZWA_Q + QLatin1Char('\n') + errorText(e));
        }
        if (z.maProcPo)
            wykonajProcedure(bazaProcedury(z, z.PROC_PO), z.PROC_PO, false);
        if (z.maProcDlaKazdego)
            procDlaKazdego(z);
        z.daneRaportu = z.RAPORT && szablon;
    }
}

void PrzebiegAnalizy::wykonajZapytaniaWynikowe(bool szablon)
{
    // Result queries run after every auxiliary one and have no before or after procedures. Here
    // the per-row procedure's errors are also prefixed with the query's name.
    for (size_t i = 0; i < Zapytania.size(); ++i) {
        ZapytanieAnalizy& z = *Zapytania[i];
        if (z.WYNIKOWA != 1)
            continue;
        try {
            RozwinMakroIN(int(i), false);
            RozwinMakroPSTR(int(i), false);
            otworzZapytanie(z);
            if (z.maProcDlaKazdego)
                procDlaKazdego(z);
        } catch (const std::exception& e) {
            throw DbError(QStringLiteral("Błąd wykonania zapytania wynikowego: ") + z.NAZWA_Q + QLatin1Char('\n')
                          + errorText(e));
        }
        z.daneRaportu = z.RAPORT && szablon;
    }
}

void PrzebiegAnalizy::zapiszDoTabeli(int idAn, int glowny, int idZapytaniaWyn)
{
    // A negative index means the main result query was not found. The message names the requested
    // ID.
    if (glowny < 0)
        throw DbError(QStringLiteral("Analiza nie ma zapytania wynikowego o ID: %1 (ID_ZAPYTANIA_WYN): "
                                     "nie ma czego zapisać w tabeli wyników.")
                          .arg(idZapytaniaWyn));
    zapiszTabeleWynikowa(idAn, *Zapytania[size_t(glowny)]);
}

void PrzebiegAnalizy::zapiszTabeleWynikowa(int idAn, const ZapytanieAnalizy& glowne)
{
    const QString nazwa = nazwaTabeliWynikowej(idAn);
    // Opens a separate connection to the result database for each call, from the parameters given
    // to the constructor.
    Connection wyn;
    wyn.open(m_paramsWyn);
    {
        // A new table is committed before the rows go into it.
        UnitOfWork tabela(wyn);
        const bool istnieje = !Query(tabela.transaction(), kSqlListaTabel)
                                   .bind(QStringLiteral("NAZWA_TABELI"), nazwa)
                                   .fetchAll()
                                   .rows.isEmpty();
        if (!istnieje) {
            const auto& pola = glowne.dane->fields();
            // Builds the table from the main result's fields. Precisions are read from the source
            // database only for a registered query; a local one passes an empty hash.
            QString ddl = ddlTabeliWynikowej(
                nazwa, pola, glowne.baza ? precyzjeZrodla(*glowne.baza->transakcja, pola) : QHash<QString, int> {});
            ddl.chop(1); // the statement is sent without its terminator
            Query(tabela.transaction(), ddl).exec();
        }
        tabela.commit();
    }
    {
        UnitOfWork uow(wyn);
        Transaction& tr = uow.transaction();
        QStringList kolumny;
        // Reads the columns of the table as it now exists, in position order, which may differ
        // from the result's fields.
        for (
            const Row& r :
            Query(
                tr,
                QStringLiteral(
                    "select trim(rdb$field_name) from rdb$relation_fields where rdb$relation_name = :T order by rdb$field_position"))
                .bind(QStringLiteral("T"), nazwa)
                .fetchAll()
                .rows)
            kolumny << r.value(0).toString();

        // Only columns of the table: RUN_DATE_X, and those named as a field of the result.
        QStringList cele, znaczniki;
        QVector<int> zrodla; // field index, -1 for RUN_DATE_X
        const auto& pola = glowne.dane->fields();
        // Maps each column to the last field with the same name, ignoring case, or to -1 for
        // RUN_DATE_X. Unmatched columns are left out. For example, columns ID, RUN_DATE_X and NOTE
        // with fields id and amount give "(ID, RUN_DATE_X) values (:P0, :P1)" with sources [0,
        // -1].
        for (const QString& k : kolumny) {
            int zrodlo = -2;
            if (k == QLatin1String("RUN_DATE_X"))
                zrodlo = -1;
            else
                for (int i = 0; i < pola.size(); ++i)
                    if (pola[i].name.compare(k, Qt::CaseInsensitive) == 0)
                        zrodlo = i;
            if (zrodlo == -2)
                continue;
            cele << quoteSqlIdentifier(k);
            znaczniki << QStringLiteral(":P%1").arg(zrodla.size());
            zrodla << zrodlo;
        }
        // When no column matches, nothing is inserted, but the empty unit of work still commits.
        if (!cele.isEmpty()) {
            // One timestamp for every row of this call, so the appended rows share their
            // RUN_DATE_X.
            const QDateTime teraz = QDateTime::currentDateTime();
            Query ins(tr,
                      QStringLiteral("insert into ") + nazwa + QStringLiteral(" (") + cele.join(QStringLiteral(", "))
                          + QStringLiteral(") values (") + znaczniki.join(QStringLiteral(", ")) + QLatin1Char(')'));
            // Every row goes through the same prepared insert, with each marker rebound, all
            // inside one transaction committed after the last row.
            for (const Row& r : glowne.dane->allRows()) {
                for (int j = 0; j < zrodla.size(); ++j)
                    ins.bind(QStringLiteral("P%1").arg(j), zrodla[j] < 0 ? Value(teraz) : r.value(zrodla[j]));
                ins.exec();
            }
        }
        uow.commit();
    }
    wyn.close();
}

void PrzebiegAnalizy::zatwierdz()
{
    // Lent databases are skipped even when the run opened its own transaction on the host's
    // connection.
    for (auto& b : Bazy)
        if (!b->pozyczona && b->transakcja->active())
            b->transakcja->commit();
}

void PrzebiegAnalizy::wycofaj()
{
    // Checks transakcja for null as well, since the destructor calls this whatever state the run
    // is in.
    for (auto& b : Bazy)
        if (!b->pozyczona && b->transakcja && b->transakcja->active())
            b->transakcja->rollback();
}

void PrzebiegAnalizy::Odswiez()
{
    // The queries read again in fresh transactions of the run's own (they start with
    // the first statement); a host's transaction stays the host's to end.
    const auto zakoncz = [this] {
        for (auto& b : Bazy)
            if (b->wlasnaTransakcja && b->wlasnaTransakcja->active())
                b->wlasnaTransakcja->commit();
    };
    zakoncz();
    for (size_t i = 0; i < Zapytania.size(); ++i) {
        // The IN refresh resets the text from the definition, so PSTR, called without refresh,
        // expands fresh text. No procedures run during a refresh.
        RozwinMakroIN(int(i), true);
        RozwinMakroPSTR(int(i), false);
        otworzZapytanie(*Zapytania[i]);
    }
    zakoncz();
}

void PrzebiegAnalizy::Zwolnij()
{
    // The records stay with the run: a report or viewer may still show them.
    for (auto& z : Zapytania)
        m_zwolnione.push_back(std::move(z));
    Zapytania.clear();
    for (auto& b : Bazy) {
        if (b->pozyczona)
            continue;
        // Commits the run's own databases before Bazy is cleared. Lent ones are skipped.
        if (b->transakcja->active())
            b->transakcja->commit();
    }
    // The run's own attachments close with their records; lent ones go back to the pool.
    Bazy.clear();
    // Clearing the levels closes their SQLite databases and their imported tables.
    Poziomy.clear();
}

} // namespace orven::analizy
