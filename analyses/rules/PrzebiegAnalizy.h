#pragma once
// One run of an analysis from its definition: the levels with their in-memory SQLite
// databases, the registered databases in transactions of their own (or a host's), the
// queries opened level by level with their macros expanded and their procedures run,
// the refresh, the result table in UDX_WYN and the release.
#include "analyses/rules/CzytnikDefinicji.h"
#include "analyses/rules/MakraSql.h"
#include "analyses/rules/ParametrWejsciowy.h"
#include "analyses/rules/TrybUruchomienia.h"
#include "platform/data/Dataset.h"
#include "platform/data/ConnectionPool.h"
#include "platform/data/Firebird.h"
#include "platform/data/Sqlite.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orven::analizy {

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
    ConnectionPool::Lease wlasnePolaczenie; // the run's own, or lent by the program's pool
    std::unique_ptr<Transaction> wlasnaTransakcja;
};

struct BazaHosta {
    Connection* polaczenie = nullptr;
    int ID_DEF_DB = 0;
    Transaction* transakcja = nullptr;
};

// A query of the run: its definition and what the run made of it.
struct ZapytanieAnalizy : DefinicjaZapytania {
    QStringList sql; // current text (macros expanded)
    bool makra = false;

    bool maProcPrzed = false, maProcPo = false, maProcDlaKazdego = false;
    BazaAnalizy* bazaProcDlaKazdego = nullptr;

    // Where it runs: an external database, or the SQLite database of its level.
    BazaAnalizy* baza = nullptr;
    PoziomAnalizy* poziomLokalny = nullptr;

    std::unique_ptr<Dataset> dane; // the records once open
    int otwarcia = 0; // counts openings (local SQL re-imports)
    bool daneRaportu = false; // given to the template as "_" + NAZWA_Q
    bool otwarte() const { return dane && dane->isActive(); }
};

// The values a run binds to the parameters of its queries and procedures by name:
// TYP_URUCHOM the mode, an input parameter's NAZWA its value (ID_KTH the host's key in
// mode 1), "S_" + NAZWA its display text; a later match wins. Names no rule binds get 0
// with zeraDomyslnie, else NULL.
Params wartosciParametrow(const QStringList& nazwy, bool zeraDomyslnie, const std::vector<ParametrWejsciowy>& parametry,
                          TrybUruchomienia tryb, int idKth);

class PrzebiegAnalizy {
public:
    // udxWyn: where result tables are appended; its password is never shown. pula: the
    // program's kept attachments the registered databases are lent from (nullptr: the
    // run attaches to each itself).
    PrzebiegAnalizy(const std::vector<ParametrWejsciowy>& parametry, const ConnectionParams& udxWyn,
                    ConnectionPool* pula = nullptr);
    ~PrzebiegAnalizy();
    PrzebiegAnalizy(const PrzebiegAnalizy&) = delete;
    PrzebiegAnalizy& operator=(const PrzebiegAnalizy&) = delete;

    // The mode and the host's key the bindings use.
    void ustawTryb(TrybUruchomienia tryb, int idKth)
    {
        m_tryb = tryb;
        m_idKth = idKth;
    }

    // The levels, the databases (a host's own where it lends one) and the queries of
    // the analysis; nothing is connected or opened yet.
    void przygotuj(const CzytnikDefinicji& definicje, int idAn);

    // Executing, in this order. `szablon`: a graphic template is loaded, so queries
    // marked RAPORT become its data sets.
    void ustalZrodlaPoziomow();
    void otworzBazy();
    void wykonajZapytaniaPomocnicze(bool szablon);
    void wykonajZapytaniaWynikowe(bool szablon);
    // Appends the main result (index `glowny`) to ANALIZA_ + idAn in UDX_WYN.
    void zapiszDoTabeli(int idAn, int glowny, int idZapytaniaWyn);
    // Ends the run's own transactions (a host's stay the host's).
    void zatwierdz();
    void wycofaj();

    void Odswiez();
    void Zwolnij();
    bool RozwinMakroIN(int indeks, bool odswiez);
    bool RozwinMakroPSTR(int indeks, bool odswiez);

    // Index in Zapytania of the query with that ID_ZAPYTANIA, -1 when none.
    int indeksZapytania(int idZapytania) const;
    // The text with every known password masked.
    QString bezHasel(QString tekst) const;

    std::vector<std::unique_ptr<PoziomAnalizy>> Poziomy;
    std::vector<std::unique_ptr<BazaAnalizy>> Bazy;
    std::vector<std::unique_ptr<ZapytanieAnalizy>> Zapytania;
    std::vector<BazaHosta> BazyHosta;

private:
    void dodajBaze(const DefinicjaBazy& d);
    BazaAnalizy* bazaOId(int idDb);
    void zwiazZapytanie(ZapytanieAnalizy& z);
    Params parametryDla(const QStringList& nazwy, bool zeraDomyslnie) const;
    void otworzZapytanie(ZapytanieAnalizy& z);
    void importujZrodla(PoziomAnalizy& p);
    void wykonajProcedure(BazaAnalizy& baza, const QString& nazwa, bool zeraDomyslnie,
                          const ZapytanieAnalizy* z = nullptr, int wiersz = -1);
    void procDlaKazdego(ZapytanieAnalizy& z);
    static BazaAnalizy& bazaProcedury(const ZapytanieAnalizy& z, const QString& procedura);
    void zapiszTabeleWynikowa(int idAn, const ZapytanieAnalizy& glowne);
    bool rozwinMakro(int indeks, bool odswiez, const std::function<bool(QStringList&, const SzukajZrodla&)>& rozwin,
                     QLatin1String znacznik);
    std::optional<int> szukajZapytania(const QString& nazwa) const;
    // A macro's source table: the named query's fields and rows, or not open yet.
    std::optional<ZrodloMakra> zrodloMakra(const QString& tabela) const;

    const std::vector<ParametrWejsciowy>& m_parametry;
    ConnectionParams m_paramsWyn;
    ConnectionPool* m_pula = nullptr;
    TrybUruchomienia m_tryb = TrybUruchomienia::OknoParametrow;
    int m_idKth = 0;
    QStringList m_hasla; // passwords of UDX_WYN and the registered databases: never shown
    std::vector<std::unique_ptr<ZapytanieAnalizy>> m_zwolnione;
};

} // namespace orven::analizy
