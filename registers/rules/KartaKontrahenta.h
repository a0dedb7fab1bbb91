#pragma once
// The member card without its widgets: its own transaction, the member row with
// its record lock, the company, period, address and parcel lists, and the ways
// the card ends (save, cancel, close), each run by the edit driver over the card's
// steps; the card's window ends through the same driver and steps. The parcel and
// sale windows opened from the card work in the card's transaction through
// KontekstKarty.
#include "platform/data/Dataset.h"
#include "platform/data/Firebird.h"
#include "platform/data/Money.h"
#include "platform/data/ReadTransaction.h"
#include "platform/data/UnitOfWork.h"
#include "common/Kontekst.h"
#include "common/EdycjaRekordu.h"
#include "common/TrybEdycji.h"
#include <QDate>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace orven::rejestry {

// The card's own data of a member still being added (not yet posted): what the
// parcel window shows of that member as owner or lessee.
struct DaneCzlonka {
    QString nazwisko;
    QString imie;
    QString imie2;
    QString kodPocztowy;
    QString poczta;
    QString miejscowosc;
};

// What the card lends to the windows it opens (parcel window, sale and division):
// the member, the selected company and period, and the card's transaction. Work
// done through it is committed by the card's "Zapisz" and undone by "Rezygnuj";
// the borrower gets the session, never the means to commit or roll back.
class KontekstKarty {
public:
    KontekstKarty(Transaction& trs, int idKontrah, int idSpolki, int idOkres, const QDate& dataOd, const QDate& dataDo,
                  bool doEdycji)
        : m_trs(&trs), m_idKontrah(idKontrah), m_idSpolki(idSpolki), m_idOkres(idOkres), m_dataOd(dataOd),
          m_dataDo(dataDo), m_doEdycji(doEdycji)
    {
    }

    // The card's transaction as a session: queries and commands run in it.
    SqlSession& sesja() const
    {
        m_trs->ensureActive();
        return *m_trs;
    }
    // The card's transaction for a borrower's edit session, which works in a savepoint
    // of it and never commits, restarts or rolls it back.
    Transaction& transakcja() const
    {
        m_trs->ensureActive();
        return *m_trs;
    }
    int idKontrah() const { return m_idKontrah; }
    int idSpolki() const { return m_idSpolki; }
    int idOkres() const { return m_idOkres; }
    // The selected period's first day: a new parcel's purchase date.
    const QDate& dataOd() const { return m_dataOd; }
    const QDate& dataDo() const { return m_dataDo; }
    // The member is being modified or added (in show mode the windows only show).
    bool doEdycji() const { return m_doEdycji; }
    // A savepoint in the card's transaction: a borrower's step that fails leaves
    // nothing behind, one that succeeds stays for the card to keep or undo.
    std::unique_ptr<UnitOfWork> jednostka() const { return std::make_unique<UnitOfWork>(*m_trs); }
    // The member as the card holds it while it is being added; null otherwise.
    const DaneCzlonka* dodawany() const { return m_dodawany ? &*m_dodawany : nullptr; }
    void ustawDodawanego(const DaneCzlonka& d) { m_dodawany = d; }

private:
    Transaction* m_trs;
    int m_idKontrah;
    int m_idSpolki;
    int m_idOkres;
    QDate m_dataOd;
    QDate m_dataDo;
    bool m_doEdycji;
    std::optional<DaneCzlonka> m_dodawany;
};

// A new parcel of the card's member in the card's company, bought on the first day
// of the card's period; written in the card's transaction. Returns its id.
struct NowaDzialka {
    QString nrDzialki;
    int idKody = 0;
    Money powM;
    Money powD;
};
int dopiszDzialke(const KontekstKarty& kontekst, const NowaDzialka& d);

class KartaKontrahenta : public QObject {
public:
    // What Otworz ends with: the card is to be shown, or not, with a message or none.
    enum class Otwarcie { Pokaz, Nic, Zmieniony, Zablokowany };

    // The card on the window's context: its connection, user and registry of locks.
    explicit KartaKontrahenta(const wspolne::Kontekst& k, QObject* parent = nullptr);
    // On a connection alone (a tool): its lock is not remembered past the card.
    KartaKontrahenta(Connection& c, int idUzytkownika, QObject* parent = nullptr);
    ~KartaKontrahenta() override;

    // Opens the card in a mode (rows, lock, new key, lists); `pokaz` shows it and
    // returns when it is off the screen. Pokaz: the card was ready to be shown.
    Otwarcie otworz(wspolne::TrybEdycji tryb, const Value& klucz, const QDate& dzis = QDate::currentDate(),
                    const std::function<void()>& pokaz = {});

    // Re-reads the lists that follow the selections.
    void spolkaZmieniona();
    void okresZmieniony();
    // Selects a company (the lists follow); false when there is no such company.
    bool wybierzSpolke(int idSpolki);
    // A period chosen elsewhere; false when the company has no row for it.
    bool wybierzOkres(int idOkres);
    // "Własne" / "Dzierżawione".
    void ustawRole(bool wlasne, bool dzierzawione);
    void odswiezDzialki();
    // The tabs "Dokumenty" (selected period) and "Rozrachunki" (every period, committed rows).
    void odswiezDokumenty();
    void odswiezRozrachunki();
    // A locality chosen for the main (ID_KODY) or correspondence (KOR_ID_KODY) address.
    void ustawMiejscowosc(bool korespondencyjny, int idKody);
    void otworzKody();

    // The input checks, then BLOKADA 0 and post. A refused check throws Odmowa: nothing
    // written and the row stays in edit. After a lost connection the row is written once
    // more on the connection opened again; a row changed or held meanwhile throws Odmowa
    // with its text, nothing written and the lock released.
    bool zapisz();
    // Drops the row's changes and everything done in the card's transaction (also what
    // a failed commit left).
    void rezygnuj();
    // The close handler: ends what is left, releases the lock, commits. A release that
    // fails leaves (the card stays, nothing undone, to be tried again or given up); a
    // failed commit returns the user's text and keeps the work and the lock pending
    // (the driver's zapisNieudany()) for another close, rezygnuj() or porzuc().
    std::optional<QString> zamknij(const std::function<QString(const DbError&)>& opis = {});
    // After a close that cannot commit: rolls back what it can and gives up
    // the transaction, so that the card can go. Errors are swallowed.
    void porzuc();
    // The lists closed once the card's work is closed or given up.
    void zamknijListy();

    // The edit driver and the card's steps it runs, for the card's window to end with.
    wspolne::EdycjaRekordu& sterownik() { return m_sterownik; }
    wspolne::StronaEdycji& strona();

    bool edytowany() const;
    KontekstKarty kontekst() const;

    wspolne::TrybEdycji tryb() const { return m_tryb; }
    int idKontrah() const;
    int idSpolki() const;
    int idOkres() const;

    Transaction trs;
    // The open settlements as committed, apart from what the card holds uncommitted.
    ReadTransaction m_odczyt;
    Dataset* t_kth;
    Dataset* q_kody;
    Dataset* q_kody_kor;
    Dataset* q_spolki;
    Dataset* q_okr;
    Dataset* q_dzialki;
    Dataset* q_dok;
    Dataset* q_roz;

private:
    class Strona;
    friend class Strona;
    // The member row (a new one when `klucz` is null), the companies and their periods.
    void otworzWiersz(const Value& klucz);
    void otworzListy();
    void parametryDzialek();

    // The connection, user and registry of locks the card's edit session works for.
    wspolne::Kontekst m_kontekst;
    // The edit driver over trs as the card's own transaction; its session keeps the
    // unit and the member's lock.
    wspolne::EdycjaRekordu m_sterownik;
    std::unique_ptr<Strona> m_strona;
    wspolne::TrybEdycji m_tryb = wspolne::TrybEdycji::Pokaz;
    QDate m_dzis;
    int m_czyWl = 1;
    int m_czyD = 1;
};

} // namespace orven::rejestry
