#pragma once
// The analysis engine: one instance per run. It reads an analysis defined in UDX_SYS
// (CzytnikDefinicji), collects its parameter values, has the run prepare and execute
// its queries level by level (PrzebiegAnalizy), presents or hands over the main result
// and writes one row of the run log (DziennikUruchomien). How the windows that show
// the result look is theirs to know (analyses/OpcjePrezentacji.h).
#include "analyses/rules/CzytnikDefinicji.h"
#include "analyses/rules/DziennikUruchomien.h"
#include "analyses/rules/OpisNiepowodzenia.h"
#include "analyses/rules/ParametrWejsciowy.h"
#include "analyses/rules/PrzebiegAnalizy.h"
#include "analyses/rules/TrybUruchomienia.h"
#include "analyses/rules/WydrukAnalizy.h"
#include "common/Kontekst.h"
#include "platform/data/Firebird.h"

#include <QObject>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace orven::analizy {
class TDM_An;

// What the parameter window is given of a run: the analysis's name, description and
// kind, its parameters to fill, and UDX_SYS for their lists of values; it answers
// whether a graphic analysis is shown as a table.
struct ParametryAnalizy {
    QString nazwa, opis;
    RodzajAnalizy rodzaj = RodzajAnalizy::Nieznany;
    std::vector<ParametrWejsciowy>& parametry;
    Connection& polaczenieSys;
    bool raportJakoTabela = false;
};

// Seams of the windows the engine opens: the parameter window and the result viewer
// are given to each engine by the window that runs it (tests script them). Without one
// the run fails with a clear line.
class ObslugaParametrow {
public:
    virtual ~ObslugaParametrow() = default;
    // The parameter window's run: shows the window for p.parametry (caption p.nazwa,
    // text p.opis, the table choice only for a graphic analysis); fills each
    // parameter's Wartosc and TekstWyswietlany and p.raportJakoTabela. false = cancelled.
    virtual bool pobierzWartosci(ParametryAnalizy& p) = 0;
    // The parameters' default values (the request's wartosciDomyslne).
    virtual void wczytajDomyslne(ParametryAnalizy& p) = 0;
    // Evaluates the computed parameters (CzyWzor) in order.
    virtual void obliczParametry(ParametryAnalizy& p) = 0;
};

// What the result viewer is given of a run: its queries (the main result at `glowny`,
// the other pages at `strony` in order) and the refresh that runs them again.
struct WynikDoPokazania {
    const std::vector<std::unique_ptr<ZapytanieAnalizy>>& zapytania;
    int glowny = -1;
    QVector<int> strony;
    std::function<void()> odswiez;
};

class PrzegladarkaWyniku {
public:
    virtual ~PrzegladarkaWyniku() = default;
    // Shows the main result and the other pages modally. Returns true when closed with
    // OK and then gives the query index of the active page in `wybranaZakladka`.
    virtual bool pokaz(const WynikDoPokazania& wynik, int& wybranaZakladka) = 0;
};

// The engine's two databases: UDX_SYS (definitions and the log) and UDX_WYN (result tables).
struct PolaczeniaAnalizy {
    ConnectionParams sys;
    ConnectionParams wyn;
};

class TDM_An : public QObject {
    Q_OBJECT
public:
    // The version label is the context's program version followed by the UDX engine
    // number in brackets; runs are logged as program 4. Connects to UDX_SYS; a failure
    // escapes to the caller (DbError). The context's ORVEN connection stands for the
    // registered database the settings name (idBazyUdx); the other attachments come from
    // the context's pool (polaczeniaAnaliz) when it has one, and go back to it with the engine.
    TDM_An(const wspolne::Kontekst& k, const PolaczeniaAnalizy& bazy, QObject* owner = nullptr);
    ~TDM_An() override;

    // False when the run failed or was cancelled; its answer is read through the
    // accessors below.
    bool Uruchom(const ZlecenieUruchomienia& zlecenie);
    // Run by the program: the parameter list of the analysis (values kept when the list exists);
    // returns the parameters' names in order.
    QStringList WczytajParametry(int ID_AN);
    void UstawParametr(const QString& nazwa, bool wymagany, const Value& wartosc);

    void PrzygotujAnalize();
    bool WykonajAnalize(bool wykonaj);
    void Odswiez() { m_przebieg.Odswiez(); } // the viewer's refresh
    void Zwolnij() { m_przebieg.Zwolnij(); }
    bool RozwinMakroIN(int indeks, bool odswiez) { return m_przebieg.RozwinMakroIN(indeks, odswiez); }
    bool RozwinMakroPSTR(int indeks, bool odswiez) { return m_przebieg.RozwinMakroPSTR(indeks, odswiez); }
    QString ZnakCytatu() const;

    // What the last run answered: its message lines (empty on success; the engine's own
    // words too, as the run log keeps them), what of them the clerk's box shows, the
    // result handed over (a packet or a PDF in Base64), and whether the viewer was closed
    // with OK on which page.
    const QString& komunikat() const { return Komunikat; }
    const OpisNiepowodzenia& opisNiepowodzenia() const { return m_opis; }
    const QString& wynik() const { return Wynik; }
    bool wybrano() const { return Wybrano; }
    int wybranaZakladka() const { return WybranaZakladka; }

    // The template of a graphic analysis (loaded by the execution). The program gives it;
    // without one a graphic analysis fails with a clear line.
    void ustawWydruk(std::unique_ptr<WydrukAnalizy> wydruk) { m_raport = std::move(wydruk); }
    // The windows' seams, kept by the caller for the run (nullptr: none).
    void ustawObslugeParametrow(ObslugaParametrow* s) { m_parametry = s; }
    void ustawPrzegladarkeWyniku(PrzegladarkaWyniku* s) { m_przegladarka = s; }
    WydrukAnalizy* wydruk() const { return m_raport.get(); }
    // Index in Zapytania of the main result query, -1 when none.
    int indeksWynikowego() const { return m_przebieg.indeksZapytania(m_naglowek.ID_ZAPYTANIA_WYN); }
    Connection& polaczenieSys() { return m_conAn; }
    // The run's levels and queries (their records while the run keeps them), for the
    // viewer and the callers that read a result.
    const std::vector<std::unique_ptr<PoziomAnalizy>>& poziomy() const { return m_przebieg.Poziomy; }
    const std::vector<std::unique_ptr<ZapytanieAnalizy>>& zapytania() const { return m_przebieg.Zapytania; }

private:
    ZlecenieUruchomienia m_zlecenie; // the run asked last
    QString Komunikat;
    OpisNiepowodzenia m_opis;
    QString OpisWersji;
    int NumerProgramu = 4;
    std::vector<ParametrWejsciowy> Parametry;
    int LiczbaParametrow = 0;
    RodzajAnalizy TypAnalizy = RodzajAnalizy::Nieznany;
    bool SzablonWczytany = false;
    bool BezRaportu = false;
    QString Wynik;
    int JezykSkryptu = 0;
    QString NazwaAnalizy, OpisAnalizy;
    bool Wybrano = false;
    int WybranaZakladka = -1;
    bool RaportJakoTabela = false;

    void dodajKomunikat(const QString& linia);
    void dodaj(OpisNiepowodzenia o);
    ParametryAnalizy doOknaParametrow()
    {
        return {NazwaAnalizy, OpisAnalizy, TypAnalizy, Parametry, m_conAn, RaportJakoTabela};
    }
    // One run's phases.
    void wczytajNaglowek(const NaglowekAnalizy& n);
    bool przygotujParametry(TrybUruchomienia tryb);
    bool pobierzParametry(const std::vector<ParametrWejsciowy>& definicje, TrybUruchomienia tryb);
    void obliczParametryWyliczane();
    bool wykonajIZapiszLog(bool zwolnij);
    void zglosBladUruchomienia(const std::exception& e, bool zwolnij);
    void zapiszLog(const QString* blad);
    void budujParametry(const std::vector<ParametrWejsciowy>& definicje, bool zachowajWartosci);
    void wczytajPakietWS();
    void wczytajPakietSerwera();
    // The graphic template and the presentation.
    void wczytajSzablon();
    void ustawZmienneSzablonu();
    void podlaczZbioryRaportu();
    void prezentuj(int glowny);

    ConnectionPool::Lease m_polaczenieSys; // UDX_SYS, lent by the context's pool or the engine's own
    Connection& m_conAn;
    CzytnikDefinicji m_czytnik {m_conAn};
    DziennikUruchomien m_dziennik {m_conAn};
    NaglowekAnalizy m_naglowek;
    bool m_logOtwarty = false;
    std::unique_ptr<WydrukAnalizy> m_raport;
    ObslugaParametrow* m_parametry = nullptr;
    PrzegladarkaWyniku* m_przegladarka = nullptr;
    PrzebiegAnalizy m_przebieg;
};

} // namespace orven::analizy
