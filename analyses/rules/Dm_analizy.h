#pragma once
// The analysis engine: one instance per run. It reads an analysis defined in
// UDX_SYS, collects its parameter values, prepares and executes its queries level
// by level (external databases in transactions, local SQL over in-memory SQLite),
// presents or hands over the main result and writes one row of the run log.
#include "analyses/rules/MakraSql.h"
#include "analyses/rules/ParametrWejsciowy.h"
#include "platform/data/Dataset.h"
#include "platform/data/Firebird.h"
#include "platform/data/Sqlite.h"
#include "analyses/rules/WydrukAnalizy.h"

#include <QObject>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orven::analizy {

class TDM_An;

// Seams of the windows the engine opens: the parameter window and the result viewer
// are given to each engine by the window that runs it (tests script them). Without one
// the run fails with a clear line.
class ObslugaParametrow {
public:
    virtual ~ObslugaParametrow() = default;
    // Mode 0: shows the parameter window for an.Parametry (caption an.NazwaAnalizy,
    // text an.OpisAnalizy, the table choice only when an.TypAnalizy is 2); fills each
    // parameter's Wartosc and TekstWyswietlany and an.RaportJakoTabela. false = cancelled.
    virtual bool pobierzWartosci(TDM_An& an) = 0;
    // The parameters' default values (WartosciDomyslne).
    virtual void wczytajDomyslne(TDM_An& an) = 0;
    // Evaluates the computed parameters (CzyWzor) in order.
    virtual void obliczParametry(TDM_An& an) = 0;
};

class PrzegladarkaWyniku {
public:
    virtual ~PrzegladarkaWyniku() = default;
    // Shows the main result (index `glowny` in an.Zapytania) and the other pages
    // (`strony`, query indexes in order) modally. Returns true when closed with OK and
    // then gives the query index of the active page in `wybranaZakladka`.
    virtual bool pokaz(TDM_An& an, int glowny, const QVector<int>& strony, int& wybranaZakladka) = 0;
};

struct PoziomAnalizy {
    int POZIOM = 0;
    int ID_AN_POZIOM = 0;
    std::unique_ptr<SqliteDatabase> polaczenie; // only for a level with local queries
    QString nazwa; // "baza_SQLite_" + POZIOM
    QVector<int> zrodla; // query indexes offered as tables
    QHash<int, int> zaimportowane; // query index -> its open count imported
};

struct BazaAnalizy {
    QString nazwa; // DEF_DB.NAZWA
    int ID_DEF_DB = 0;
    QString nazwaPolaczenia; // "baza_" + driver + "_" + id
    QString sterownik; // DB_DRIVER_ID
    Connection* polaczenie = nullptr;
    Transaction* transakcja = nullptr;
    bool pozyczona = false;
    std::unique_ptr<Connection> wlasnePolaczenie;
    std::unique_ptr<Transaction> wlasnaTransakcja;
};

struct BazaHosta {
    Connection* polaczenie = nullptr;
    int ID_DEF_DB = 0;
    Transaction* transakcja = nullptr;
};

struct ZapytanieAnalizy {
    QString NAZWA_Q, OPIS, NAZWA_WYS;
    int ID_ZAPYTANIA = 0, ID_POZIOM = 0, POZIOM = 0, ID_DEF_DB = 0;
    int WYNIKOWA = 0;
    bool RAPORT = false;
    QString sqlDefinicji; // SQL_Q as defined
    QStringList sql; // current text (macros expanded)
    bool makra = false;

    bool CZY_PROC_PRZED = false, CZY_PROC_PO = false, CZY_PROC_DLA_KAZDEGO = false,
         CZY_PROC_DLA_KAZDEGO_INNA_BAZA = false;
    int CZY_PROC_DLA_KAZDEGO_ID_BAZY = 0;
    QString PROC_PRZED, PROC_PO, PROC_DLA_KAZDEGO;
    bool maProcPrzed = false, maProcPo = false, maProcDlaKazdego = false;
    BazaAnalizy* bazaProcDlaKazdego = nullptr;

    bool CZY_WARUNEK_KOLORU = false;
    QString WARUNEK_KOLORU, WARUNEK_KOLORU_CZ;
    bool AUTO_SZER_KOL = false, FETCH_ON_DEMAND = false;

    // Where it runs: an external database, or the SQLite database of its level.
    BazaAnalizy* baza = nullptr;
    PoziomAnalizy* poziomLokalny = nullptr;

    std::unique_ptr<Dataset> dane; // the records once open
    int otwarcia = 0; // counts openings (local SQL re-imports)
    bool daneRaportu = false; // given to the template as "_" + NAZWA_Q
    bool otwarte() const { return dane && dane->isActive(); }
};

class TDM_An : public QObject {
    Q_OBJECT
public:
    // The connection lines: "Database=" of UDX_SYS and of UDX_WYN, then "User_Name=",
    // "Password=", "CharacterSet=", "Protocol=", "Server=", "DriverID=". Connects to
    // UDX_SYS; a failure escapes to the caller (DbError).
    TDM_An(QObject* owner, const QString& opisWersji, int numerProgramu, bool ustawienia, const QString& bazaSys,
           const QString& bazaWyn, const QString& uzytkownik, const QString& haslo, const QString& znaki,
           const QString& protokol, const QString& serwer, const QString& sterownik);
    ~TDM_An() override;

    bool Uruchom(int ID_AN, int ID_AN_RAPORT, int tryb, bool wykonaj, int ID_USER, bool zwolnij);
    // Mode 3: the parameter list of the analysis (values kept when the list exists);
    // returns the parameters' names in order.
    QStringList WczytajParametry(int ID_AN);
    void UstawParametr(const QString& nazwa, bool wymagany, const Value& wartosc);

    void PrzygotujAnalize();
    bool WykonajAnalize(bool wykonaj);
    void Odswiez(); // the viewer's refresh
    void Zwolnij();
    bool RozwinMakroIN(int indeks, bool odswiez);
    bool RozwinMakroPSTR(int indeks, bool odswiez);
    QString ZnakCytatu() const;

    // q_an's CZY_TEST: 1 also finds inactive analyses.
    int CzyTest = 0;

    int IdAnalizy = 0, IdRaportu = 0;
    int Tryb = 0;
    int IdUzytkownika = -1;
    QString Komunikat;
    QString OpisWersji;
    int NumerProgramu = 0;
    int IdKth = 0;
    QString PakietXml;
    int NumerWierszaPakietu = -1;
    std::vector<ParametrWejsciowy> Parametry;
    int LiczbaParametrow = 0;
    bool WartosciDomyslne = false;
    int TypAnalizy = -1;
    std::vector<std::unique_ptr<PoziomAnalizy>> Poziomy;
    std::vector<std::unique_ptr<BazaAnalizy>> Bazy;
    std::vector<std::unique_ptr<ZapytanieAnalizy>> Zapytania;
    std::vector<BazaHosta> BazyHosta;
    bool SzablonWczytany = false;
    bool BezRaportu = false;
    QString Wynik;
    int JezykSkryptu = 0;
    QString NazwaAnalizy, OpisAnalizy;
    bool DrukujBezPodgladu = false;
    QString Drukarka;
    bool PokazWynik = true;
    int RozmiarCzcionki = 8, RozmiarCzcionkiSiatki = 8, RozmiarCzcionkiPrzycisku = 8, WysokoscPrzycisku = 60;
    QString TrybEkranu;
    int LicznikPodgladu = 0;
    QString NapisPrzycisku;
    bool Wybrano = false;
    int WybranaZakladka = -1;
    bool RaportJakoTabela = false;

    // The template of a graphic analysis (loaded by the execution). The program gives it;
    // without one a graphic analysis fails with a clear line.
    void ustawWydruk(std::unique_ptr<WydrukAnalizy> wydruk) { m_raport = std::move(wydruk); }
    // The windows' seams, kept by the caller for the run (nullptr: none).
    void ustawObslugeParametrow(ObslugaParametrow* s) { m_parametry = s; }
    void ustawPrzegladarkeWyniku(PrzegladarkaWyniku* s) { m_przegladarka = s; }
    WydrukAnalizy* wydruk() const { return m_raport.get(); }
    // Index in Zapytania of the main result query, -1 when none.
    int indeksWynikowego() const;
    Connection& polaczenieSys() { return m_conAn; }

private:
    struct Naglowek {
        int ID_AN_TYP = 0, ID_ZAPYTANIA_WYN = 0, DO_TABELI = 0, LOG_OFF = 0, IL_PARAM_WEJ = 0;
        QString NAZWA, OPIS;
    };
    void dodajKomunikat(const QString& linia);
    // One run's phases.
    void wczytajNaglowek(const ResultSet& an);
    bool przygotujParametry(int tryb);
    bool pobierzParametry(const ResultSet& par, int tryb);
    void obliczParametryWyliczane();
    bool wykonajIZapiszLog(bool zwolnij);
    void zglosBladUruchomienia(const std::exception& e, bool zwolnij);
    void wycofajTransakcje(); // the transactions the analysis opened itself
    // Preparing: the levels, the databases, the queries.
    void wczytajPoziomy(const Params& id);
    void wczytajBazy(const Params& id);
    static void pozyczBaze(BazaAnalizy& b, const BazaHosta& host);
    static void polaczBaze(BazaAnalizy& b, const ResultSet& bazy, const Row& r, const QString& haslo);
    BazaAnalizy* bazaOId(int idDb);
    void wczytajZapytania(const Params& id);
    static std::unique_ptr<ZapytanieAnalizy> zapytanieZDefinicji(const ResultSet& zap, const Row& r);
    void zwiazZapytanie(ZapytanieAnalizy& z);
    // Executing.
    void wczytajSzablon();
    void ustalZrodlaPoziomow();
    void otworzBazy();
    void wykonajZapytaniaPomocnicze();
    void ustawZmienneSzablonu();
    void wykonajZapytaniaWynikowe();
    void podlaczZbioryRaportu();
    void zapiszDoTabeli(int glowny);
    bool rozwinMakro(int indeks, bool odswiez, const std::function<bool(QStringList&, const SzukajZrodla&)>& rozwin,
                     QLatin1String znacznik);
    QString bezHasel(QString tekst) const;
    void zapiszLog(const QString* blad);
    ResultSet definicja(const QString& sql, const Params& p);
    void budujParametry(const ResultSet& rs, bool zachowajWartosci);
    void wczytajPakietWS();
    void wczytajPakietSerwera();
    Params parametryDla(const QStringList& nazwy, bool zeraDomyslnie) const;
    void otworzZapytanie(ZapytanieAnalizy& z);
    void importujZrodla(PoziomAnalizy& p);
    void wykonajProcedure(BazaAnalizy& baza, const QString& nazwa, const Params* pola, bool zeraDomyslnie,
                          const ZapytanieAnalizy* z = nullptr, int wiersz = -1);
    void procDlaKazdego(ZapytanieAnalizy& z);
    static BazaAnalizy& bazaProcedury(const ZapytanieAnalizy& z, const QString& procedura);
    void zapiszTabeleWynikowa(const ZapytanieAnalizy& glowne);
    void prezentuj(int glowny);
    std::optional<int> szukajZapytania(const QString& nazwa) const;
    // A macro's source table: the named query's fields and rows, or not open yet.
    std::optional<ZrodloMakra> zrodloMakra(const QString& tabela) const;

    Connection m_conAn;
    ConnectionParams m_paramsWyn;
    Naglowek m_naglowek;
    bool m_naglowekOtwarty = false;
    bool m_logOtwarty = false;
    bool m_definicjeOtwarte = false;
    QStringList m_hasla; // passwords of registered databases: never shown
    std::unique_ptr<WydrukAnalizy> m_raport;
    ObslugaParametrow* m_parametry = nullptr;
    PrzegladarkaWyniku* m_przegladarka = nullptr;
    std::vector<std::unique_ptr<ZapytanieAnalizy>> m_zwolnione;
};

} // namespace orven::analizy
