#include "analyses/rules/Dm_analizy.h"
#include "common/Odmowa.h"
#include "platform/data/SqlIdentifier.h"
#include "analyses/rules/MakraSql.h"
#include "analyses/rules/PakietXml.h"
#include "analyses/rules/ParametryObliczane.h"
#include "analyses/rules/TabelaWartosciIN.h"
#include "analyses/rules/TVrkParser.h"
#include "analyses/rules/TabelaWynikowa.h"
#include "platform/data/UnitOfWork.h"

#include <QDateTime>

namespace orven::analizy {

namespace {

const QString kSqlAn = QStringLiteral(
    "select da.id_an, da.id_an_typ, da.prosta, da.nazwa, da.id_zapytania_wyn, da.do_tabeli, count(*) as il_param_wej, da.opis, da.log_off "
    "from def_an da "
    "left join def_an_param dap on (dap.id_an = da.id_an and dap.rodzaj_param = 1) "
    "where da.id_an = :ID_AN and case when :czy_test = 1 then 1 else da.aktywna end = 1 "
    "group by da.id_an, da.id_an_typ, da.prosta, da.nazwa, da.id_zapytania_wyn, da.do_tabeli, da.opis, da.log_off");

const QString kSqlParamWej = QStringLiteral(
    "select * from def_an_param dap where dap.id_an = :ID_AN and dap.rodzaj_param = 1 order by dap.id_an_param");

const QString kSqlBazyWyn = QStringLiteral(
    "select dap.id_an_poziom, dap.poziom, max(case when daz.id_def_db = 1 then 1 else 0 end) as il_baz_wyn "
    "from def_an_poziom dap "
    "left join def_an_zapyt daz on (daz.id_poziom = dap.id_an_poziom and daz.id_def_db = 1) "
    "where dap.id_an = :ID_AN group by dap.id_an_poziom, dap.poziom order by dap.poziom");

const QString kSqlAnDb
    = QStringLiteral("select ddb.* from def_an_db dad join def_db ddb on (ddb.id_def_db = dad.id_def_db) "
                     "where dad.id_an = :ID_AN and dad.id_def_db <> 1");

const QString kSqlZapyt = QStringLiteral(
    "select dap.poziom, daz.id_zapytania, daz.id_an, daz.id_poziom, daz.id_def_db, daz.wynikowa, "
    "case when daz.czy_bigsql = 1 then bs.sql_q else daz.sql_q end as SQL_Q, "
    "daz.nazwa_q, daz.opis, daz.raport, daz.czy_proc_przed, daz.czy_proc_po, daz.proc_przed, daz.proc_po, "
    "daz.czy_warunek_koloru, daz.warunek_koloru, daz.warunek_koloru_cz, daz.auto_szer_kol, daz.fetch_on_demand, "
    "daz.nazwa_wys, daz.czy_proc_dla_kazdego, daz.proc_dla_kazdego, daz.czy_proc_dla_kazdego_inna_baza, daz.czy_proc_dla_kazdego_id_bazy, "
    "daz.czy_bigsql "
    "from def_an_poziom dap "
    "join def_an_zapyt daz on (daz.id_poziom = dap.id_an_poziom) "
    "left join def_an_zapyt_bigsql bs on (bs.id_zapytania = daz.id_zapytania) "
    "where dap.id_an = :ID_AN "
    "order by dap.poziom, case when (daz.wynikowa is null) or (daz.wynikowa = 0) then 0 else 1 end , daz.id_zapytania");

const QString kSqlRap
    = QStringLiteral("select * from def_an_raporty ar where ar.id_an_raport = :ID_RAP and ar.aktywny = 1");

const QString kSqlListaTabel
    = QStringLiteral("select rdb$relation_name as tabela from rdb$relations "
                     "where rdb$view_blr is null and (rdb$system_flag is null or rdb$system_flag = 0) "
                     "and rdb$relation_name = :NAZWA_TABELI");

const QString kSqlWejsciaProcedury
    = QStringLiteral("select trim(rdb$parameter_name) from rdb$procedure_parameters "
                     "where rdb$procedure_name = :NAZWA and rdb$parameter_type = 0 order by rdb$parameter_number");

QString tekstBledu(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Upper case in the range a-z only, as the names of parameters are compared.
QString wielkieAscii(const QString& s)
{
    QString r = s;
    for (QChar& c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return r;
}

Value pole(const ResultSet& rs, const Row& r, const char* nazwa)
{
    const int i = rs.fieldIndex(QString::fromLatin1(nazwa));
    return i < 0 ? Value() : r.value(i);
}
QString tekst(const ResultSet& rs, const Row& r, const char* nazwa) { return pole(rs, r, nazwa).toString(); }
int liczba(const ResultSet& rs, const Row& r, const char* nazwa) { return pole(rs, r, nazwa).toInt(); }

bool firebird(const QString& sterownik)
{
    const QString s = sterownik.trimmed().toUpper();
    return s == QLatin1String("IB") || s == QLatin1String("FB");
}

} // namespace

TDM_An::TDM_An(QObject* owner, const QString& opisWersji, int numerProgramu, bool ustawienia, const QString& bazaSys,
               const QString& bazaWyn, const QString& uzytkownik, const QString& haslo, const QString& znaki,
               const QString& protokol, const QString& serwer, const QString& sterownik)
    : QObject(owner)
{
    const QStringList wspolne {uzytkownik, haslo, znaki, protokol, serwer, sterownik};
    if (ustawienia) {
        m_conAn.setParams(ConnectionParams::fromList(QStringList {bazaSys} + wspolne));
        m_paramsWyn = ConnectionParams::fromList(QStringList {bazaWyn} + wspolne);
        OpisWersji = opisWersji;
        NumerProgramu = numerProgramu;
    }
    if (!m_paramsWyn.password.isEmpty())
        m_hasla << m_paramsWyn.password;
    m_conAn.open();
}

TDM_An::~TDM_An()
{
    wycofajTransakcje();
    Zapytania.clear();
    m_conAn.close();
}

void TDM_An::dodajKomunikat(const QString& linia)
{
    const QString l = bezHasel(linia);
    Komunikat = Komunikat.isEmpty() ? l : Komunikat + QLatin1Char('\n') + l;
}

QString TDM_An::bezHasel(QString t) const
{
    for (const QString& h : m_hasla)
        if (!h.isEmpty())
            t.replace(h, QStringLiteral("*****"));
    return t;
}

ResultSet TDM_An::definicja(const QString& sql, const Params& p)
{
    Transaction tr(m_conAn);
    tr.start();
    Query q(tr, sql);
    q.bind(p);
    ResultSet rs = q.fetchAll();
    q.close();
    tr.commit();
    return rs;
}

void TDM_An::zapiszLog(const QString* blad)
{
    Transaction tr(m_conAn);
    tr.start();
    Query q(
        tr,
        QStringLiteral(
            "insert into log_run_an (data_uruchomienia, id_analizy, id_raportu, id_user, przeznaczenie, program, err) "
            "values (:DATA, :ID_AN, :ID_RAP, :ID_USER, :TRYB, :PROGRAM, :ERR)"));
    q.bind(QStringLiteral("DATA"), QDateTime::currentDateTime())
        .bind(QStringLiteral("ID_AN"), IdAnalizy)
        .bind(QStringLiteral("ID_RAP"), IdRaportu)
        .bind(QStringLiteral("ID_USER"), IdUzytkownika)
        .bind(QStringLiteral("TRYB"), Tryb)
        .bind(QStringLiteral("PROGRAM"), NumerProgramu)
        .bind(QStringLiteral("ERR"), blad ? Value(bezHasel(*blad).left(256)) : Value::null(FieldType::String));
    q.exec();
    tr.commit();
}

bool TDM_An::Uruchom(int ID_AN, int ID_AN_RAPORT, int tryb, bool wykonaj, int ID_USER, bool zwolnij)
{
    IdAnalizy = ID_AN;
    IdRaportu = ID_AN_RAPORT;
    Tryb = tryb;
    IdUzytkownika = ID_USER;
    m_logOtwarty = false;
    bool wynik = false;
    try {
        const ResultSet an
            = definicja(kSqlAn, Params {{QStringLiteral("ID_AN"), ID_AN}, {QStringLiteral("CZY_TEST"), CzyTest}});
        m_naglowekOtwarty = true;
        if (!an.rows.isEmpty()) {
            TypAnalizy = liczba(an, an.rows.first(), "ID_AN_TYP");
            NazwaAnalizy = tekst(an, an.rows.first(), "NAZWA");
        }
        if (an.rows.size() != 1) {
            dodajKomunikat(QStringLiteral("Brak analizy o podanym ID: %1.").arg(ID_AN));
        } else {
            wczytajNaglowek(an);
            const bool parametryOk = przygotujParametry(tryb);
            if (parametryOk && wykonaj)
                wynik = wykonajIZapiszLog(zwolnij);
            else if (parametryOk)
                wynik = true;
        }
        if (zwolnij)
            m_naglowekOtwarty = false;
    } catch (const std::exception& e) {
        zglosBladUruchomienia(e, zwolnij);
        wynik = false;
    }
    return wynik;
}

void TDM_An::wczytajNaglowek(const ResultSet& an)
{
    const Row& r = an.rows.first();
    m_naglowek.ID_AN_TYP = TypAnalizy;
    m_naglowek.NAZWA = NazwaAnalizy;
    m_naglowek.ID_ZAPYTANIA_WYN = liczba(an, r, "ID_ZAPYTANIA_WYN");
    m_naglowek.DO_TABELI = liczba(an, r, "DO_TABELI");
    m_naglowek.LOG_OFF = liczba(an, r, "LOG_OFF");
    m_naglowek.OPIS = tekst(an, r, "OPIS");
    OpisAnalizy = m_naglowek.OPIS;
    m_logOtwarty = m_naglowek.LOG_OFF != 1;
}

bool TDM_An::przygotujParametry(int tryb)
{
    const ResultSet par = definicja(kSqlParamWej, Params {{QStringLiteral("ID_AN"), IdAnalizy}});
    if (par.rows.isEmpty())
        return true;
    LiczbaParametrow = int(par.rows.size());
    if (!pobierzParametry(par, tryb))
        return false;
    obliczParametryWyliczane();
    return true;
}

// The values by the run's mode: defaults, the window, the web service's or the server's packet.
bool TDM_An::pobierzParametry(const ResultSet& par, int tryb)
{
    if (WartosciDomyslne) {
        budujParametry(par, true);
        if (!m_parametry)
            throw DbError(QStringLiteral("Wartości domyślne parametrów nie są dostępne."));
        m_parametry->wczytajDomyslne(*this);
    } else if (tryb == 0) {
        budujParametry(par, true);
        if (!m_parametry)
            throw DbError(QStringLiteral("Okno parametrów wejściowych nie jest dostępne."));
        if (!m_parametry->pobierzWartosci(*this)) {
            dodajKomunikat(QStringLiteral("Przerwano wprowadzanie parametrów wejściowych."));
            return false;
        }
    } else if (tryb == 1) {
        if (PakietXml.isEmpty()) {
            dodajKomunikat(QStringLiteral("Brak wartości parametrów otrzymanych z WebService."));
            return false;
        }
        budujParametry(par, true);
        wczytajPakietWS();
    } else if (tryb != 3) {
        if (PakietXml.isEmpty()) {
            dodajKomunikat(QStringLiteral("Brak wartości parametrów otrzymanych z UDX Serwer."));
            return false;
        }
        budujParametry(par, true);
        wczytajPakietSerwera();
    }
    return true;
}

void TDM_An::obliczParametryWyliczane()
{
    bool wzory = false;
    for (const auto& p : Parametry)
        wzory = wzory || p.CzyWzor;
    if (m_parametry)
        m_parametry->obliczParametry(*this);
    else if (wzory)
        throw DbError(QStringLiteral("Parametry wyliczane nie mogą być obliczone: brak obsługi parametrów."));
}

bool TDM_An::wykonajIZapiszLog(bool zwolnij)
{
    PrzygotujAnalize();
    const bool ok = WykonajAnalize(true);
    if (m_logOtwarty)
        zapiszLog(ok ? nullptr : &Komunikat);
    if (zwolnij)
        Zwolnij();
    return ok;
}

void TDM_An::zglosBladUruchomienia(const std::exception& e, bool zwolnij)
{
    const QString t = tekstBledu(e);
    dodajKomunikat(t);
    wycofajTransakcje();
    if (m_logOtwarty) {
        try {
            zapiszLog(&t);
        } catch (const std::exception& e2) {
            dodajKomunikat(QStringLiteral("Błąd zapisu dziennika uruchomień: ") + tekstBledu(e2));
        }
    }
    if (zwolnij)
        Zwolnij();
}

void TDM_An::wycofajTransakcje()
{
    for (auto& b : Bazy)
        if (!b->pozyczona && b->transakcja && b->transakcja->active())
            b->transakcja->rollback();
}

void TDM_An::budujParametry(const ResultSet& rs, bool zachowajWartosci)
{
    if (Parametry.empty() || !zachowajWartosci)
        Parametry.assign(size_t(rs.rows.size()), ParametrWejsciowy {});
    else
        Parametry.resize(size_t(rs.rows.size()));
    for (int i = 0; i < rs.rows.size(); ++i) {
        const Row& r = rs.rows[i];
        ParametrWejsciowy& p = Parametry[size_t(i)];
        p.IdParametru = liczba(rs, r, "ID_AN_PARAM");
        p.NazwaWyswietlana = tekst(rs, r, "NAZWA_ZEST");
        p.Nazwa = tekst(rs, r, "NAZWA");
        p.Typ = liczba(rs, r, "TYP");
        p.CzyWzor = liczba(rs, r, "CZY_WZOR") == 1;
        p.Wzor = tekst(rs, r, "WZOR");
        p.IdZrodlaListy = liczba(rs, r, "ID_LST_ZRODLA");
        p.Lewo = 0;
        p.Gora = 0;
    }
    LiczbaParametrow = int(Parametry.size());
}

QStringList TDM_An::WczytajParametry(int ID_AN)
{
    const ResultSet rs = definicja(kSqlParamWej, Params {{QStringLiteral("ID_AN"), ID_AN}});
    budujParametry(rs, true);
    QStringList nazwy;
    for (const auto& p : Parametry)
        nazwy << p.Nazwa;
    return nazwy;
}

void TDM_An::UstawParametr(const QString& nazwa, bool wymagany, const Value& wartosc)
{
    for (auto& p : Parametry) {
        if (p.Nazwa.toUpper() == nazwa.toUpper()) {
            p.Wartosc = wartosc;
            return;
        }
    }
    if (wymagany)
        throw Odmowa(QStringLiteral("Błąd ustawienia wartości dla parametru wymaganego: ") + nazwa);
}

void TDM_An::wczytajPakietWS()
{
    const ResultSet pakiet = wczytajPakietXml(PakietXml);
    const int id = pakiet.fieldIndex(QStringLiteral("ID_AN_PARAM"));
    const int wartosc = pakiet.fieldIndex(QStringLiteral("WARTOSC"));
    if (id < 0 || wartosc < 0)
        return;
    for (const Row& r : pakiet.rows)
        for (auto& p : Parametry)
            if (p.IdParametru == r.value(id).toInt())
                p.Wartosc = r.value(wartosc).isNull() ? Value() : wartoscParametru(p, r.value(wartosc).toString());
}

void TDM_An::wczytajPakietSerwera()
{
    const ResultSet pakiet = wczytajPakietXml(PakietXml);
    const int w = NumerWierszaPakietu - 1;
    if (w < 0 || w >= pakiet.rows.size())
        return;
    const Row& r = pakiet.rows[w];
    for (auto& p : Parametry) {
        const int i = pakiet.fieldIndex(p.Nazwa);
        if (i >= 0)
            p.Wartosc = r.value(i).isNull() ? Value() : wartoscParametru(p, r.value(i).toString());
    }
}

// ---------------------------------------------------------------------------
// Preparing a run

void TDM_An::PrzygotujAnalize()
{
    const Params id {{QStringLiteral("ID_AN"), IdAnalizy}};
    wczytajPoziomy(id);
    wczytajBazy(id);
    wczytajZapytania(id);
}

void TDM_An::wczytajPoziomy(const Params& id)
{
    const ResultSet poziomy = definicja(kSqlBazyWyn, id);
    for (const Row& r : poziomy.rows) {
        auto p = std::make_unique<PoziomAnalizy>();
        p->POZIOM = liczba(poziomy, r, "POZIOM");
        p->ID_AN_POZIOM = liczba(poziomy, r, "ID_AN_POZIOM");
        if (liczba(poziomy, r, "IL_BAZ_WYN") > 0) {
            p->polaczenie = std::make_unique<SqliteDatabase>(QStringLiteral(":memory:"));
            p->nazwa = QStringLiteral("baza_SQLite_") + QString::number(p->POZIOM);
        }
        Poziomy.push_back(std::move(p));
    }
}

void TDM_An::wczytajBazy(const Params& id)
{
    const ResultSet bazy = definicja(kSqlAnDb, id);
    for (const Row& r : bazy.rows) {
        auto b = std::make_unique<BazaAnalizy>();
        b->ID_DEF_DB = liczba(bazy, r, "ID_DEF_DB");
        b->nazwa = tekst(bazy, r, "NAZWA");
        const QString haslo = tekst(bazy, r, "DB_PASS");
        if (!haslo.isEmpty())
            m_hasla << haslo;
        const auto host = std::find_if(BazyHosta.begin(), BazyHosta.end(),
                                       [&](const BazaHosta& h) { return h.ID_DEF_DB == b->ID_DEF_DB; });
        if (host != BazyHosta.end() && host->polaczenie)
            pozyczBaze(*b, *host);
        else
            polaczBaze(*b, bazy, r, haslo);
        Bazy.push_back(std::move(b));
    }
}

// The program's own connection, with its transaction when it lends one.
void TDM_An::pozyczBaze(BazaAnalizy& b, const BazaHosta& host)
{
    b.polaczenie = host.polaczenie;
    b.pozyczona = true;
    if (host.transakcja) {
        b.transakcja = host.transakcja;
    } else {
        b.wlasnaTransakcja = std::make_unique<Transaction>(*host.polaczenie);
        b.transakcja = b.wlasnaTransakcja.get();
    }
}

void TDM_An::polaczBaze(BazaAnalizy& b, const ResultSet& bazy, const Row& r, const QString& haslo)
{
    b.sterownik = tekst(bazy, r, "DB_DRIVER_ID");
    b.nazwaPolaczenia = QStringLiteral("baza_%1_%2").arg(b.sterownik).arg(b.ID_DEF_DB);
    b.wlasnePolaczenie = std::make_unique<Connection>();
    b.wlasnePolaczenie->setParams(ConnectionParams::fromList(
        {QStringLiteral("Database=") + tekst(bazy, r, "DB_NAME"),
         QStringLiteral("User_Name=") + tekst(bazy, r, "DB_USER"), QStringLiteral("Password=") + haslo,
         QStringLiteral("CharacterSet=") + tekst(bazy, r, "DB_CHARACTER_SET"),
         QStringLiteral("DriverID=") + b.sterownik, QStringLiteral("Protocol=") + tekst(bazy, r, "DB_PROTOCOL"),
         QStringLiteral("Server=") + tekst(bazy, r, "DB_SERVER"), QStringLiteral("SQLDialect=3")}));
    b.polaczenie = b.wlasnePolaczenie.get();
    b.wlasnaTransakcja = std::make_unique<Transaction>(*b.polaczenie);
    b.transakcja = b.wlasnaTransakcja.get();
}

BazaAnalizy* TDM_An::bazaOId(int idDb)
{
    for (auto& b : Bazy)
        if (b->ID_DEF_DB == idDb)
            return b.get();
    return nullptr;
}

void TDM_An::wczytajZapytania(const Params& id)
{
    const ResultSet zap = definicja(kSqlZapyt, id);
    QSet<QString> nazwy;
    for (const Row& r : zap.rows) {
        auto z = zapytanieZDefinicji(zap, r);
        if (nazwy.contains(z->NAZWA_Q.toUpper()))
            throw Odmowa(QStringLiteral("Zapytanie o nazwie %1 już istnieje.").arg(z->NAZWA_Q));
        nazwy.insert(z->NAZWA_Q.toUpper());
        zwiazZapytanie(*z);
        Zapytania.push_back(std::move(z));
    }
}

std::unique_ptr<ZapytanieAnalizy> TDM_An::zapytanieZDefinicji(const ResultSet& zap, const Row& r)
{
    auto z = std::make_unique<ZapytanieAnalizy>();
    z->ID_ZAPYTANIA = liczba(zap, r, "ID_ZAPYTANIA");
    z->ID_POZIOM = liczba(zap, r, "ID_POZIOM");
    z->POZIOM = liczba(zap, r, "POZIOM");
    z->ID_DEF_DB = liczba(zap, r, "ID_DEF_DB");
    z->NAZWA_Q = tekst(zap, r, "NAZWA_Q").trimmed();
    // The name becomes a table of local SQL and a report data set.
    if (!isSqlIdentifier(z->NAZWA_Q))
        throw DbError(QStringLiteral("Niepoprawna nazwa zapytania: \"%1\".").arg(z->NAZWA_Q));
    z->sqlDefinicji = tekst(zap, r, "SQL_Q");
    z->sql = z->sqlDefinicji.split(QLatin1Char('\n'));
    z->WYNIKOWA = liczba(zap, r, "WYNIKOWA");
    z->CZY_PROC_PRZED = liczba(zap, r, "CZY_PROC_PRZED") == 1;
    z->CZY_PROC_PO = liczba(zap, r, "CZY_PROC_PO") == 1;
    z->CZY_PROC_DLA_KAZDEGO = liczba(zap, r, "CZY_PROC_DLA_KAZDEGO") == 1;
    z->CZY_PROC_DLA_KAZDEGO_INNA_BAZA = liczba(zap, r, "CZY_PROC_DLA_KAZDEGO_INNA_BAZA") == 1;
    z->CZY_PROC_DLA_KAZDEGO_ID_BAZY = liczba(zap, r, "CZY_PROC_DLA_KAZDEGO_ID_BAZY");
    z->PROC_PRZED = tekst(zap, r, "PROC_PRZED").trimmed();
    z->PROC_PO = tekst(zap, r, "PROC_PO").trimmed();
    z->PROC_DLA_KAZDEGO = tekst(zap, r, "PROC_DLA_KAZDEGO").trimmed();
    z->OPIS = tekst(zap, r, "OPIS");
    z->CZY_WARUNEK_KOLORU = liczba(zap, r, "CZY_WARUNEK_KOLORU") == 1;
    z->WARUNEK_KOLORU = tekst(zap, r, "WARUNEK_KOLORU");
    z->WARUNEK_KOLORU_CZ = tekst(zap, r, "WARUNEK_KOLORU_CZ");
    z->AUTO_SZER_KOL = liczba(zap, r, "AUTO_SZER_KOL") == 1;
    z->FETCH_ON_DEMAND = liczba(zap, r, "FETCH_ON_DEMAND") == 1;
    z->NAZWA_WYS = tekst(zap, r, "NAZWA_WYS");
    if (z->CZY_WARUNEK_KOLORU && (z->WARUNEK_KOLORU.isEmpty() || z->WARUNEK_KOLORU_CZ.isEmpty()))
        z->CZY_WARUNEK_KOLORU = false;
    // Both rules are tokenised now: one the parser cannot read ends the preparation
    // with the parser's message, before any query runs.
    if (z->CZY_WARUNEK_KOLORU) {
        TVrkParser().Rozbierz(z->WARUNEK_KOLORU);
        TVrkParser().Rozbierz(z->WARUNEK_KOLORU_CZ);
    }
    z->RAPORT = liczba(zap, r, "RAPORT") == 1;
    return z;
}

// Where the query runs: a local SQL level or a registered database, and its procedures' databases.
void TDM_An::zwiazZapytanie(ZapytanieAnalizy& z)
{
    if (z.ID_DEF_DB == 1) {
        z.CZY_PROC_PRZED = z.CZY_PROC_PO = false;
        z.PROC_PRZED.clear();
        z.PROC_PO.clear();
        for (auto& p : Poziomy)
            if (p->ID_AN_POZIOM == z.ID_POZIOM)
                z.poziomLokalny = p.get();
    } else {
        z.maProcPrzed = z.CZY_PROC_PRZED && !z.PROC_PRZED.isEmpty();
        z.maProcPo = z.CZY_PROC_PO && !z.PROC_PO.isEmpty();
        z.baza = bazaOId(z.ID_DEF_DB);
    }
    if (z.CZY_PROC_DLA_KAZDEGO && !z.PROC_DLA_KAZDEGO.isEmpty()) {
        z.maProcDlaKazdego = true;
        z.bazaProcDlaKazdego = bazaOId(z.CZY_PROC_DLA_KAZDEGO_INNA_BAZA ? z.CZY_PROC_DLA_KAZDEGO_ID_BAZY : z.ID_DEF_DB);
    }
}

// ---------------------------------------------------------------------------
// Executing

int TDM_An::indeksWynikowego() const
{
    for (size_t i = 0; i < Zapytania.size(); ++i)
        if (Zapytania[i]->ID_ZAPYTANIA == m_naglowek.ID_ZAPYTANIA_WYN)
            return int(i);
    return -1;
}

QString TDM_An::ZnakCytatu() const { return JezykSkryptu == 0 ? QStringLiteral("'") : QStringLiteral("\""); }

std::optional<int> TDM_An::szukajZapytania(const QString& nazwa) const
{
    for (size_t i = 0; i < Zapytania.size(); ++i)
        if (Zapytania[i]->NAZWA_Q.toUpper() == nazwa.toUpper())
            return int(i);
    return std::nullopt;
}

Params TDM_An::parametryDla(const QStringList& nazwy, bool zeraDomyslnie) const
{
    Params wynik;
    for (const QString& n : nazwy) {
        const QString N = n.toUpper();
        Value v = zeraDomyslnie ? Value(0) : Value();
        if (N == QLatin1String("TYP_URUCHOM"))
            v = Value(Tryb);
        for (const auto& p : Parametry) {
            const QString P = wielkieAscii(p.Nazwa);
            if (P == N)
                v = (P == QLatin1String("ID_KTH") && Tryb == 1) ? Value(IdKth) : p.Wartosc;
        }
        for (const auto& p : Parametry)
            if (QStringLiteral("S_") + wielkieAscii(p.Nazwa) == N)
                v = Value(p.TekstWyswietlany);
        wynik.set(n, v);
    }
    return wynik;
}

void TDM_An::importujZrodla(PoziomAnalizy& p)
{
    for (int i : p.zrodla) {
        const ZapytanieAnalizy& z = *Zapytania[size_t(i)];
        if (!z.otwarte() || p.zaimportowane.value(i, -1) == z.otwarcia)
            continue;
        Query(*p.polaczenie, QStringLiteral("DROP TABLE IF EXISTS ") + quoteSqlIdentifier(z.NAZWA_Q)).exec();
        p.polaczenie->importTable(z.NAZWA_Q, z.dane->fields(), z.dane->store());
        p.zaimportowane.insert(i, z.otwarcia);
    }
}

void TDM_An::otworzZapytanie(ZapytanieAnalizy& z)
{
    SqlSession* sesja = nullptr;
    if (z.baza)
        sesja = z.baza->transakcja;
    else if (z.poziomLokalny && z.poziomLokalny->polaczenie)
        sesja = z.poziomLokalny->polaczenie.get();
    if (!sesja)
        throw DbError(QStringLiteral("Zapytanie nie ma połączenia z bazą danych (ID_DEF_DB = %1).").arg(z.ID_DEF_DB));
    if (!z.baza)
        importujZrodla(*z.poziomLokalny);
    Query q(*sesja, z.sql.join(QLatin1Char('\n')));
    q.bind(parametryDla(q.paramNames(), false));
    ResultSet rs = q.fetchAll();
    q.close();
    uzupelnijTypy(rs.fields, rs.rows);
    if (!z.dane)
        z.dane = std::make_unique<Dataset>();
    z.dane->openFrom(rs);
    ++z.otwarcia;
}

bool TDM_An::RozwinMakroIN(int indeks, bool odswiez)
{
    ZapytanieAnalizy& z = *Zapytania.at(size_t(indeks));
    // A registered database takes a list only so long; a local query's SQLite takes any.
    std::optional<TabelaWartosciIN> cel;
    if (z.baza)
        cel.emplace(*z.baza->transakcja, z.NAZWA_Q);
    return rozwinMakro(
        indeks, odswiez,
        [&](QStringList& linie, const SzukajZrodla& szukaj) { return rozwinIN(linie, szukaj, cel ? &*cel : nullptr); },
        QLatin1String("<IN:"));
}

bool TDM_An::RozwinMakroPSTR(int indeks, bool odswiez)
{
    return rozwinMakro(
        indeks, odswiez, [](QStringList& linie, const SzukajZrodla& szukaj) { return rozwinPSTR(linie, szukaj); },
        QLatin1String("<PSTR:"));
}

// On a refresh the text is expanded again from the definition, when it held macros at all;
// false while a macro of that kind is left unexpanded.
bool TDM_An::rozwinMakro(int indeks, bool odswiez, const std::function<bool(QStringList&, const SzukajZrodla&)>& rozwin,
                         QLatin1String znacznik)
{
    ZapytanieAnalizy& z = *Zapytania.at(size_t(indeks));
    if (odswiez) {
        if (!z.makra)
            return false;
        z.sql = z.sqlDefinicji.split(QLatin1Char('\n'));
    }
    const auto szukaj = [this](const QString& t) { return zrodloMakra(t); };
    if (rozwin(z.sql, szukaj))
        z.makra = true;
    return !z.sql.join(QLatin1Char('\n')).contains(znacznik);
}

std::optional<ZrodloMakra> TDM_An::zrodloMakra(const QString& tabela) const
{
    const auto i = szukajZapytania(tabela);
    if (!i)
        return std::nullopt;
    const ZapytanieAnalizy& zr = *Zapytania[size_t(*i)];
    if (!zr.otwarte())
        return ZrodloMakra {};
    return ZrodloMakra {true, &zr.dane->fields(), zr.dane->allRows()};
}

void TDM_An::wykonajProcedure(BazaAnalizy& baza, const QString& nazwa, const Params* /*pola*/, bool zeraDomyslnie,
                              const ZapytanieAnalizy* z, int wiersz)
{
    if (!isSqlIdentifier(nazwa))
        throw DbError(QStringLiteral("Niedozwolona nazwa procedury: ") + nazwa);
    Transaction& tr = *baza.transakcja;
    tr.ensureActive();
    QStringList wejscia;
    for (const Row& r : Query(tr, kSqlWejsciaProcedury).bind(QStringLiteral("NAZWA"), nazwa.toUpper()).fetchAll().rows)
        wejscia << r.value(0).toString();
    Params p = parametryDla(wejscia, zeraDomyslnie);
    if (z && wiersz >= 0) {
        const Row rekord = z->dane->store().row(wiersz);
        for (const QString& w : wejscia) {
            const int i = z->dane->fieldIndex(w.toUpper());
            if (i >= 0)
                p.set(w, rekord.value(i));
        }
    }
    StoredProc sp(tr, nazwa, wejscia);
    for (const QString& w : wejscia)
        sp.set(w, p.value(w));
    sp.execute();
}

BazaAnalizy& TDM_An::bazaProcedury(const ZapytanieAnalizy& z, const QString& procedura)
{
    // A query on a database the analysis does not register has no connection for its procedures either.
    if (!z.baza)
        throw DbError(
            QStringLiteral("Procedura %1 zapytania %2 nie ma połączenia z bazą danych.").arg(procedura, z.NAZWA_Q));
    return *z.baza;
}

void TDM_An::procDlaKazdego(ZapytanieAnalizy& z)
{
    if (!z.bazaProcDlaKazdego)
        throw DbError(QStringLiteral("Procedura %1 zapytania %2 nie ma połączenia z bazą danych.")
                          .arg(z.PROC_DLA_KAZDEGO, z.NAZWA_Q));
    for (int w = 0; w < int(z.dane->store().size()); ++w)
        wykonajProcedure(*z.bazaProcDlaKazdego, z.PROC_DLA_KAZDEGO, nullptr, false, &z, w);
}

bool TDM_An::WykonajAnalize(bool /*wykonaj*/)
{
    try {
        m_definicjeOtwarte = true;
        // Without a main result the queries still run (their procedures may be the point); nothing is shown.
        const int glowny = indeksWynikowego();
        if (TypAnalizy == 2)
            wczytajSzablon();
        ustalZrodlaPoziomow();
        otworzBazy();
        wykonajZapytaniaPomocnicze();
        if (SzablonWczytany)
            ustawZmienneSzablonu();
        wykonajZapytaniaWynikowe();
        if (SzablonWczytany)
            podlaczZbioryRaportu();
        if (m_naglowek.DO_TABELI == 1)
            zapiszDoTabeli(glowny);

        prezentuj(glowny);

        for (auto& b : Bazy)
            if (!b->pozyczona && b->transakcja->active())
                b->transakcja->commit();
        m_definicjeOtwarte = false;
        return true;
    } catch (const std::exception& e) {
        dodajKomunikat(tekstBledu(e));
        wycofajTransakcje();
        m_definicjeOtwarte = false;
        return false;
    }
}

void TDM_An::wczytajSzablon()
{
    const ResultSet rap = definicja(kSqlRap, Params {{QStringLiteral("ID_RAP"), IdRaportu}});
    if (rap.rows.isEmpty()) {
        if (!BezRaportu)
            throw DbError(
                QStringLiteral(
                    "Dla analizy graficznej brakuje raportu o podanym ID: %1 lub raport ma ustawioną flagę Aktywny na NIE.")
                    .arg(IdRaportu));
    } else {
        if (!m_raport)
            throw DbError(QStringLiteral("Wydruk analizy graficznej nie jest dostępny."));
        // The template is data: loaded and laid out, no script it carries is run.
        m_raport->wczytaj(tekst(rap, rap.rows.first(), "RAPORT"));
        SzablonWczytany = true;
        const QString jezyk = m_raport->jezykSkryptu();
        const QStringList jezyki {QStringLiteral("PascalScript"), QStringLiteral("C++Script"),
                                  QStringLiteral("BasicScript"), QStringLiteral("JScript")};
        if (jezyki.contains(jezyk))
            JezykSkryptu = int(jezyki.indexOf(jezyk));
    }
}

// Local SQL sources: a level's non-result queries, and the result queries of the level below.
void TDM_An::ustalZrodlaPoziomow()
{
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

void TDM_An::otworzBazy()
{
    for (auto& b : Bazy) {
        if (b->pozyczona || b->polaczenie->isOpen())
            continue;
        try {
            if (!firebird(b->sterownik))
                throw DbError(
                    QStringLiteral(
                        "Sterownik %1 nie jest obsługiwany: ten program łączy się tylko z bazami Firebird (IB).")
                        .arg(b->sterownik));
            b->polaczenie->open();
            b->transakcja->start();
        } catch (const std::exception& e) {
            throw DbError(QStringLiteral("Błąd połączenia z bazą: ") + b->nazwa + QLatin1Char('\n') + tekstBledu(e));
        }
    }
}

void TDM_An::wykonajZapytaniaPomocnicze()
{
    for (size_t i = 0; i < Zapytania.size(); ++i) {
        ZapytanieAnalizy& z = *Zapytania[i];
        if (z.WYNIKOWA == 1)
            continue;
        if (z.maProcPrzed)
            wykonajProcedure(bazaProcedury(z, z.PROC_PRZED), z.PROC_PRZED, nullptr, true);
        try {
            RozwinMakroIN(int(i), false);
            RozwinMakroPSTR(int(i), false);
            otworzZapytanie(z);
        } catch (const std::exception& e) {
            throw DbError(QStringLiteral("Błąd wykonania zapytania: ") + z.NAZWA_Q + QLatin1Char('\n') + tekstBledu(e));
        }
        if (z.maProcPo)
            wykonajProcedure(bazaProcedury(z, z.PROC_PO), z.PROC_PO, nullptr, false);
        if (z.maProcDlaKazdego)
            procDlaKazdego(z);
        z.daneRaportu = z.RAPORT && SzablonWczytany;
    }
}

void TDM_An::ustawZmienneSzablonu()
{
    const QString q = ZnakCytatu();
    for (const QString& v : m_raport->zmienne()) {
        if (v == QLatin1String("Wersja"))
            m_raport->ustawZmienna(v, q + OpisWersji + q);
        for (const auto& p : Parametry) {
            // Numbers and dates as the program shows them: decimal comma, its date format.
            if (v.toUpper() == p.Nazwa.toUpper())
                m_raport->ustawZmienna(v, q + (p.Wartosc.isNull() ? QString() : tekstDoWzoru(p.Wartosc)) + q);
            if (v.toUpper() == QStringLiteral("S_") + p.Nazwa.toUpper())
                m_raport->ustawZmienna(v, q + p.TekstWyswietlany + q);
        }
    }
}

void TDM_An::wykonajZapytaniaWynikowe()
{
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
                          + tekstBledu(e));
        }
        z.daneRaportu = z.RAPORT && SzablonWczytany;
    }
}

void TDM_An::podlaczZbioryRaportu()
{
    for (auto& z : Zapytania)
        if (z->daneRaportu && m_raport->maZbior(QLatin1Char('_') + z->NAZWA_Q))
            m_raport->podlaczZbior(QLatin1Char('_') + z->NAZWA_Q, z->dane.get());
}

void TDM_An::zapiszDoTabeli(int glowny)
{
    if (glowny < 0)
        throw DbError(QStringLiteral("Analiza nie ma zapytania wynikowego o ID: %1 (ID_ZAPYTANIA_WYN): "
                                     "nie ma czego zapisać w tabeli wyników.")
                          .arg(m_naglowek.ID_ZAPYTANIA_WYN));
    zapiszTabeleWynikowa(*Zapytania[size_t(glowny)]);
}

void TDM_An::zapiszTabeleWynikowa(const ZapytanieAnalizy& glowne)
{
    const QString nazwa = nazwaTabeliWynikowej(IdAnalizy);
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
        if (!cele.isEmpty()) {
            const QDateTime teraz = QDateTime::currentDateTime();
            Query ins(tr,
                      QStringLiteral("insert into ") + nazwa + QStringLiteral(" (") + cele.join(QStringLiteral(", "))
                          + QStringLiteral(") values (") + znaczniki.join(QStringLiteral(", ")) + QLatin1Char(')'));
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

void TDM_An::prezentuj(int glowny)
{
    if (glowny < 0)
        return;
    int rodzaj = TypAnalizy;
    if (RaportJakoTabela && rodzaj == 2)
        rodzaj = 1;
    ZapytanieAnalizy& g = *Zapytania[size_t(glowny)];
    if ((Tryb == 0 || Tryb == 3) && PokazWynik) {
        if (rodzaj == 2) {
            if (!SzablonWczytany)
                return;
            if (DrukujBezPodgladu)
                m_raport->drukuj(Drukarka);
            else
                m_raport->pokaz();
            return;
        }
        int raporty = 0;
        for (auto& z : Zapytania)
            raporty += z->RAPORT ? 1 : 0;
        QVector<int> strony;
        if (raporty >= 2)
            for (size_t i = 0; i < Zapytania.size(); ++i)
                if (Zapytania[i]->RAPORT && int(i) != glowny)
                    strony << int(i);
        if (!m_przegladarka)
            throw DbError(QStringLiteral("Przeglądarka wyników analizy nie jest dostępna."));
        int zakladka = glowny;
        if (m_przegladarka->pokaz(*this, glowny, strony, zakladka)) {
            Wybrano = true;
            WybranaZakladka = zakladka;
        }
        return;
    }
    if (rodzaj != 2)
        Wynik = zapiszPakietXml(g.dane->fields(), g.dane->allRows());
    else if (SzablonWczytany) {
        Wynik = QString::fromLatin1(m_raport->pdf().toBase64());
    }
}

void TDM_An::Odswiez()
{
    LicznikPodgladu = 0;
    // The queries read again in fresh transactions of the engine's own (they start with
    // the first statement); a host's transaction stays the host's to end.
    const auto zakoncz = [this] {
        for (auto& b : Bazy)
            if (b->wlasnaTransakcja && b->wlasnaTransakcja->active())
                b->wlasnaTransakcja->commit();
    };
    zakoncz();
    for (size_t i = 0; i < Zapytania.size(); ++i) {
        RozwinMakroIN(int(i), true);
        RozwinMakroPSTR(int(i), false);
        otworzZapytanie(*Zapytania[i]);
    }
    zakoncz();
}

void TDM_An::Zwolnij()
{
    // The records stay with the engine: a report or viewer may still show them.
    for (auto& z : Zapytania)
        m_zwolnione.push_back(std::move(z));
    Zapytania.clear();
    for (auto& b : Bazy) {
        if (b->pozyczona)
            continue;
        if (b->transakcja->active())
            b->transakcja->commit();
        b->polaczenie->close();
    }
    Bazy.clear();
    Poziomy.clear();
    m_naglowekOtwarty = false;
}

} // namespace orven::analizy
