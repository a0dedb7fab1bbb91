#pragma once
// One DOK row with its columns by name, and the one place that reads it by id and
// writes it: insert, update, and the open amount and state of a settled document.
// Every path names the columns it writes; a column it leaves out keeps the table's
// default on insert and its stored value on update.
#include "platform/data/Firebird.h"
#include "platform/data/Money.h"
#include <QDate>
#include <QHash>
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

namespace orven::dokumenty {

// A DOK row. NULL is an invalid date, a null OPIS, ID_DEKRET with `bezDekretu`
// while no template is chosen, TERMIN_PLATNOSCI with `bezTerminu` while no term is
// set, and an empty optional; the other columns are
// never written NULL and read back as 0 when they are.
struct WierszDok {
    int idDok = 0;
    int idDokTyp = 0;
    int idOkres = 0;
    int idKontrah = 0;
    int idSpolki = 0;
    int idRaport = 0;
    QString nrDok;
    int nrDokL = 0;
    int nrDokPelny = 0;
    QDate dataDok, dataWpr, dataPlatnosci, dataOdsetek;
    int terminPlatnosci = 0;
    bool bezTerminu = false; // the row holds no term (NULL, an opening balance): kept while it is 0
    Money kwota, kosztyUpomnienia, odsetki, kwotaDoRozl;
    bool czyKwota = false, czyKosztyUpomnienia = false, czyOdsetki = false;
    int rozliczony = 0;
    int nal = 0;
    QString opis;
    int idDekret = 0;
    bool bezDekretu = false; // the row holds no template (NULL): kept while none is chosen
    int blokada = 0;
    int lp = 0;
    int bo = 0;
    int autoOdsetki = 0;
    std::optional<int> boIdOryg;
    // The receivable an interest document charges and what stays open on it.
    std::optional<int> odsIdDok, odsIdDokOryg;
    std::optional<Money> odsKwotaDoRozl;

    bool operator==(const WierszDok&) const = default;
};

// The DOK columns a write names.
enum class KolDok {
    IdDok,
    IdDokTyp,
    IdOkres,
    IdKontrah,
    IdSpolki,
    IdRaport,
    NrDok,
    NrDokL,
    NrDokPelny,
    DataDok,
    DataWpr,
    DataPlatnosci,
    DataOdsetek,
    TerminPlatnosci,
    Kwota,
    KosztyUpomnienia,
    Odsetki,
    KwotaDoRozl,
    CzyKwota,
    CzyKosztyUpomnienia,
    CzyOdsetki,
    Rozliczony,
    Nal,
    Opis,
    IdDekret,
    Blokada,
    Lp,
    Bo,
    AutoOdsetki,
    BoIdOryg,
    OdsIdDok,
    OdsIdDokOryg,
    OdsKwotaDoRozl,
    Liczba
};

class KolumnyDok {
public:
    KolumnyDok(std::initializer_list<KolDok> k)
    {
        for (KolDok c : k)
            m_bity |= bit(c);
    }
    KolumnyDok operator|(KolDok c) const
    {
        KolumnyDok k = *this;
        k.m_bity |= bit(c);
        return k;
    }
    bool ma(KolDok c) const { return (m_bity & bit(c)) != 0; }
    quint64 bity() const { return m_bity; }

private:
    static quint64 bit(KolDok c) { return quint64(1) << int(c); }
    quint64 m_bity = 0;
};

// The row by id in `s`; nullopt when there is none.
std::optional<WierszDok> CzytajWierszDok(SqlSession& s, int idDok);

// Writes DOK rows in the caller's transaction; each statement is prepared once for
// the writer's life, so a run writing thousands of rows reuses it. Nothing is committed.
class ZapisDok {
public:
    explicit ZapisDok(Transaction& tr);
    ~ZapisDok();
    ZapisDok(const ZapisDok&) = delete;
    ZapisDok& operator=(const ZapisDok&) = delete;

    void wstaw(const WierszDok& w, const KolumnyDok& k);
    // By ID_DOK; returns the rows changed (0 when the row is gone).
    qint64 popraw(const WierszDok& w, const KolumnyDok& k);
    // The row inserted, or updated when its ID_DOK exists.
    void wstawLubPopraw(const WierszDok& w, const KolumnyDok& k);

    // KWOTA_DO_ROZL and ROZLICZONY set as given.
    void ustawOtwarta(int idDok, Money kwotaDoRozl, int rozliczony);
    // A settlement undone: the open amount raised by `kwota`, the state from the
    // document's value counted from its flags (0 whole, 2 nothing open, else 1).
    void oddajRozliczone(int idDok, Money kwota);
    // ODS_KWOTA_DO_ROZL raised by `kwota` (NULL counted as 0).
    void podniesPodstaweOdsetek(int idDok, Money kwota);

private:
    Query& zapytanie(int rodzaj, quint64 klucz, const std::function<QString()>& sql);
    void zwiaz(Query& q, const WierszDok& w, const KolumnyDok& k);

    Transaction& m_tr;
    QHash<QPair<int, quint64>, std::shared_ptr<Query>> m_zapytania;
};

} // namespace orven::dokumenty
