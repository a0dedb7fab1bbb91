#pragma once
// Closing one company's period: the checks and questions in their order, then
// the closing steps in a transaction of the closing's own, committed only when
// every step succeeded and the period was closed, rolled back whole otherwise.
// The run first takes the company's period row and the shared period row for its
// transaction, so two workstations closing at once never both run the steps and
// the next period is made once.
#include "platform/data/Firebird.h"
#include "platform/data/Money.h"
#include <QDate>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace orven::rejestry {

// One company's row of one period with what the closing reads of it.
struct OkresSpolki {
    int idSpolki = 0;
    int idOkres = 0;
    QString nazwaSpolki; // NAZWA1
    QString nazwaOkresu; // NAZWA of the period
    QDate dataDo;
    int zamkniety = 0;
    Value kwotaM, kwotaD, koszty, odsetki;
};

// Reads the row; false when the company has no row for the period.
bool wczytajOkresSpolki(SqlSession& s, int idSpolki, int idOkres, OkresSpolki& out);

// q_wer_roz: the members of the company with documents of the period not fully
// settled; ID_KONTRAH, NAZWISKO_IMIE, SUM_NAL, SUM_SPLAT, ADRES for :ID_OKRES and :ID_SPOLKI.
QString sqlNierozliczone();

// What the unsettled list holds, as far as the closing's question goes.
enum class Nierozliczone { Brak, NaleznosciLubSplaty, NaleznosciISplaty };
Nierozliczone ocenNierozliczone(const QVector<QPair<Money, Money>>& sumyNalSplat);
// The question for a non-empty list (empty for Brak).
QString pytanieNierozliczone(Nierozliczone n);

// What the closing asks and tells; the window answers through its message service.
class RozmowaZamkniecia {
public:
    virtual ~RozmowaZamkniecia() = default;
    virtual bool pytaj(const QString& tekst) = 0; // confirmation, Yes/No
    virtual void informuj(const QString& tekst) = 0; // information, OK
    virtual void komunikat(const QString& tekst) = 0; // a plain message
    virtual void pokazNierozliczone() = 0; // the list of unsettled balances
};

class ZamykanieOkresu {
public:
    enum class Wynik {
        Zamknieto,
        BrakOkresu,
        JuzZamkniety,
        NiezapisaneZmiany,
        Rezygnacja,
        OtwarteRaporty,
        ZamykanyGdzieIndziej,
        Blad
    };

    // What the steps share within one run.
    struct Przebieg {
        OkresSpolki okres;
        int idNowegoOkresu = 0;
        int zamknieto = -1; // ZAMKNIETO of the closing procedure, -1 before it ran
    };
    // One closing step, run in the closing's transaction; an exception undoes the run.
    struct Krok {
        QString nazwa;
        std::function<void(Transaction&, Przebieg&)> wykonaj;
    };

    // The card's state the closing depends on.
    struct Warunki {
        bool niezapisaneZmiany = false; // a card in modify mode holds edits not yet saved
    };

    explicit ZamykanieOkresu(Connection& c);

    // The steps in order: the next period ("GEN_OKRES_SPOLKI"), then the closing
    // the check of the parcel sale lines left for the period's end ("DZIALKI_SPRZ"),
    // then the closing balances and the closed flag ("GEN_BILANS_ZAMKNIECIA", which also carries out
    // the parcel sale lines waiting for the period's end). A step of our own goes in
    // by its place in this list.
    QVector<Krok>& kroki() { return m_kroki; }

    Wynik zamknij(const Warunki& w, int idSpolki, int idOkres, RozmowaZamkniecia& rozmowa);

    // After a run: the new period's id (0 when none was reached) and the error text of Blad.
    int idNowegoOkresu() const { return m_przebieg.idNowegoOkresu; }
    const QString& blad() const { return m_blad; }
    // The engine's own words behind blad(), for whoever helps the clerk.
    const QString& szczegoly() const { return m_szczegoly; }

    static const QString& tekstJuzZamkniety();
    // Another workstation is closing the period (or another company's same period) right now.
    static const QString& tekstZamykanyGdzieIndziej();
    static const QString& tekstNiezapisane();
    static const QString& tekstZamknieto();
    static const QString& tekstOtwarteRaporty();
    static const QString& tekstKontynuowac();
    static QString pytanieZamkniecia(const OkresSpolki& o);

private:
    Wynik wykonajKroki();
    // Takes the period for the run's transaction; the reason when it cannot be closed now.
    std::optional<Wynik> zajmijOkres(Transaction& tr);
    QString tekstUtraty(const DbError& e) const;

    Connection* m_c;
    QVector<Krok> m_kroki;
    Przebieg m_przebieg;
    QString m_blad, m_szczegoly;
};

} // namespace orven::rejestry
