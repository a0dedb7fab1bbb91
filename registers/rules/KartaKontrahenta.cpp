#include "KartaKontrahenta.h"
#include "common/NowyKlucz.h"
#include "common/Odmowa.h"
#include "DokumentyKontrahenta.h"
#include "Kontrahenci.h"
#include "Okresy.h"
#include "WierszDzialki.h"

using namespace orven::wspolne;

namespace orven::rejestry {

namespace {

Dataset* zbior(QObject* parent, const char* nazwa, const QString& sql, SqlSession* s)
{
    auto* d = new Dataset(parent);
    d->setObjectName(QString::fromLatin1(nazwa));
    d->setSql(sql);
    d->setSession(s);
    return d;
}

int klucz(const Dataset* d, const char* pole)
{
    if (!d->hasRow())
        return 0;
    const Value v = d->value(QString::fromLatin1(pole));
    return v.isNull() ? 0 : int(v.toInt64());
}

// What the card's edit session needs of the window's context, and nothing the windows keep.
Kontekst kontekstKarty(Connection* c, int idUzytkownika, RejestrBlokad* blokady)
{
    Kontekst k;
    k.orven = c;
    k.uzytkownik.id = idUzytkownika;
    k.blokady = blokady;
    return k;
}

} // namespace

// The card's steps for the edit driver: the member row in the card's unit, the
// lists around it opened once the card is to be shown.
class KartaKontrahenta::Strona final : public StronaEdycji {
public:
    explicit Strona(KartaKontrahenta& k) : m_k(k) { }

    // How the last opening ended, and what shows the card.
    Otwarcie wynik = Otwarcie::Nic;
    std::function<void()> pokazKarte;

    void przygotuj(UnitOfWork&, const Value& klucz) override { m_k.otworzWiersz(klucz); }
    bool czytaj(UnitOfWork&, const Value& klucz) override
    {
        // Read again once locked: what another workstation committed meanwhile shows.
        const bool zaBlokada = m_k.m_sterownik.blokadaWlasna();
        if (zaBlokada)
            m_k.t_kth->open();
        if (!m_k.t_kth->locate(QStringLiteral("ID_KONTRAH"), Value(klucz.toInt64())))
            return false;
        if (zaBlokada)
            m_odczytany = m_k.t_kth->rowAt(m_k.t_kth->recNo());
        return true;
    }
    void edytuj() override { m_k.t_kth->edit(); }
    void nowy(UnitOfWork& u) override
    {
        // A generator's number is used up even when the add is abandoned and the card's
        // transaction rolled back.
        const int id = wspolne::nowyKlucz(u.transaction(), QStringLiteral("SP_GEN_KONTRAH_ID"));
        m_k.t_kth->insert();
        m_k.t_kth->setValue(QStringLiteral("ID_KONTRAH"), Value(id));
        // Whatever the card ends with is committed, as after a modify's lock.
        m_k.m_sterownik.doZatwierdzenia();
    }
    void pokaz() override
    {
        m_k.otworzListy();
        wynik = Otwarcie::Pokaz;
        if (pokazKarte)
            pokazKarte();
    }
    bool edytowany() const override { return m_k.edytowany(); }
    bool zFormularza() override
    {
        const QString blad = rejestry::sprawdzKontrahenta(*m_k.t_kth);
        if (!blad.isEmpty())
            throw Odmowa(blad);
        return true;
    }
    // The user's changes and the release of the lock go in one write.
    void zapisz(UnitOfWork&) override { m_k.m_sterownik.zapiszZeZwolnieniem(*m_k.t_kth); }
    void odrzuc() override { m_k.t_kth->cancel(); }
    // The member row posted in a transaction its connection lost: under edit again
    // against the row as read, to be written once more.
    void ponowZapis() override
    {
        if (m_k.t_kth->state() == Dataset::State::Browse && !m_odczytany.isEmpty())
            m_k.t_kth->editAgainst(m_odczytany);
    }
    void komunikat(const QString& tekst) override
    {
        if (wZapisie) {
            tekstZapisu = tekst;
            return;
        }
        wynik = tekst == tekstBlokady() ? Otwarcie::Zablokowany : Otwarcie::Zmieniony;
    }

    // What a save tells (a row changed or held after a lost connection), for the card's
    // zapisz() to refuse with once the driver has ended its work.
    bool wZapisie = false;
    QString tekstZapisu;

private:
    KartaKontrahenta& m_k;
    Row m_odczytany; // the member row as read under its lock
};

KartaKontrahenta::KartaKontrahenta(Connection& c, int idUzytkownika, QObject* parent)
    : KartaKontrahenta(kontekstKarty(&c, idUzytkownika, nullptr), parent)
{
}

KartaKontrahenta::KartaKontrahenta(const Kontekst& k, QObject* parent)
    : QObject(parent), trs(k.polaczenie()), m_odczyt(k.polaczenie()),
      m_kontekst(kontekstKarty(k.orven, k.uzytkownik.id, k.blokady)),
      m_sterownik(m_kontekst, this, QStringLiteral("KONTRAH"), QStringLiteral("ID_KONTRAH")),
      m_strona(std::make_unique<Strona>(*this))
{
    m_sterownik.ustawTransakcje(&trs, false);
    t_kth = zbior(this, "t_kth", rejestry::sqlKartaKontrahent(), &trs);
    t_kth->setUpdateTable(QStringLiteral("KONTRAH"), {QStringLiteral("ID_KONTRAH")});
    q_kody = zbior(this, "q_kody", rejestry::sqlKartaKody(), &trs);
    q_kody_kor = zbior(this, "q_kody_kor", rejestry::sqlKartaKody(), &trs);
    q_spolki = zbior(this, "q_spolki", rejestry::sqlKartaSpolki(), &trs);
    q_okr = zbior(this, "q_okr", rejestry::sqlKartaOkresy(), &trs);
    q_dzialki = zbior(this, "q_dzialki", rejestry::sqlKartaDzialki(), &trs);
    q_dok = zbior(this, "q_dok", rejestry::sqlDokumentyKontrahenta(), &trs);
    q_dok->setIndexFieldNames(rejestry::porzadekDokumentowKontrahenta());
    q_roz = zbior(this, "q_roz", rejestry::sqlRozrachunkiKontrahenta(), &m_odczyt.transaction());
}

KartaKontrahenta::~KartaKontrahenta()
{
    // Whatever was not committed by the close handler is dropped.
    try {
        m_sterownik.porzuc(*m_strona);
        for (Dataset* d : {q_roz, q_dok, q_dzialki, q_okr, q_spolki, q_kody_kor, q_kody, t_kth})
            d->close();
    } catch (const std::exception&) {
    }
}

StronaEdycji& KartaKontrahenta::strona() { return *m_strona; }

bool KartaKontrahenta::edytowany() const { return t_kth->isEditing(); }

int KartaKontrahenta::idKontrah() const { return klucz(t_kth, "ID_KONTRAH"); }
int KartaKontrahenta::idSpolki() const { return klucz(q_spolki, "ID_SPOLKI"); }
int KartaKontrahenta::idOkres() const { return klucz(q_okr, "ID_OKRES"); }

KontekstKarty KartaKontrahenta::kontekst() const
{
    const bool okres = idOkres() != 0;
    KontekstKarty k(const_cast<Transaction&>(trs), idKontrah(), idSpolki(), idOkres(),
                    okres ? q_okr->value(QStringLiteral("DATA_OD")).toDate() : QDate(),
                    okres ? q_okr->value(QStringLiteral("DATA_DO")).toDate() : QDate(), m_tryb != TrybEdycji::Pokaz);
    if (t_kth->state() == Dataset::State::Insert) {
        // Not in the database yet: the windows show the member from the card.
        const auto tekst = [](const Dataset* d, const char* pole) {
            return d->hasRow() ? d->value(QString::fromLatin1(pole)).toString() : QString();
        };
        k.ustawDodawanego(DaneCzlonka {tekst(t_kth, "NAZWISKO"), tekst(t_kth, "IMIE"), tekst(t_kth, "IMIE2"),
                                       tekst(q_kody, "KOD_POCZTOWY"), tekst(q_kody, "POCZTA"),
                                       tekst(q_kody, "MIEJSCOWOSC")});
    }
    return k;
}

KartaKontrahenta::Otwarcie KartaKontrahenta::otworz(TrybEdycji tryb, const Value& kluczKth, const QDate& dzis,
                                                    const std::function<void()>& pokaz)
{
    // The member register deletes without the card.
    if (tryb == TrybEdycji::Usun)
        return Otwarcie::Nic;
    m_tryb = tryb;
    m_dzis = dzis;
    m_strona->wynik = Otwarcie::Nic;
    m_strona->pokazKarte = pokaz;
    m_sterownik.otworz(*m_strona, tryb, kluczKth);
    return m_strona->wynik;
}

void KartaKontrahenta::otworzWiersz(const Value& kluczKth)
{
    for (Dataset* d : {t_kth, q_spolki, q_okr, q_kody, q_kody_kor, q_dzialki, q_dok, q_roz})
        d->close();
    t_kth->params().set(QStringLiteral("KLUCZ"),
                        kluczKth.isNull() ? Value::null(FieldType::Integer) : Value(kluczKth.toInt64()));
    t_kth->open();
    q_spolki->open();
    q_spolki->first();
    q_okr->params().set(QStringLiteral("ID_SPOLKI"), Value(idSpolki()));
    q_okr->open();
    const int biezacy = BiezacyOkres(*q_okr, m_dzis);
    if (biezacy != 0)
        q_okr->locate(QStringLiteral("ID_OKRES"), Value(biezacy));
}

void KartaKontrahenta::otworzKody()
{
    q_kody->params().set(QStringLiteral("ID_KODY"), t_kth->value(QStringLiteral("ID_KODY")));
    q_kody->open();
    q_kody_kor->params().set(QStringLiteral("ID_KODY"), t_kth->value(QStringLiteral("KOR_ID_KODY")));
    q_kody_kor->open();
}

void KartaKontrahenta::parametryDzialek()
{
    Params& p = q_dzialki->params();
    p.set(QStringLiteral("ID_KONTRAH"), Value(idKontrah()));
    p.set(QStringLiteral("ID_SPOLKI"), Value(idSpolki()));
    p.set(QStringLiteral("ID_OKRES"), Value(idOkres()));
    p.set(QStringLiteral("CZY_WL"), Value(m_czyWl));
    p.set(QStringLiteral("CZY_D"), Value(m_czyD));
}

void KartaKontrahenta::otworzListy()
{
    otworzKody();
    odswiezDzialki();
    odswiezDokumenty();
    odswiezRozrachunki();
}

void KartaKontrahenta::odswiezDokumenty()
{
    Params& p = q_dok->params();
    p.set(QStringLiteral("ID_SPOLKI"), Value(idSpolki()));
    p.set(QStringLiteral("ID_OKRES"), Value(idOkres()));
    p.set(QStringLiteral("ID_KONTRAH"), Value(idKontrah()));
    q_dok->refreshOrOpen();
}

void KartaKontrahenta::odswiezRozrachunki()
{
    Params& p = q_roz->params();
    p.set(QStringLiteral("ID_KONTRAH"), Value(idKontrah()));
    p.set(QStringLiteral("ID_SPOLKI"), Value(idSpolki()));
    p.set(QStringLiteral("DZIS"), Value::null(FieldType::Date));
    q_roz->refreshOrOpen();
}

void KartaKontrahenta::odswiezDzialki()
{
    parametryDzialek();
    q_dzialki->refreshOrOpen();
}

void KartaKontrahenta::spolkaZmieniona()
{
    if (!q_okr->isActive())
        return;
    const int okres = idOkres();
    q_okr->params().set(QStringLiteral("ID_SPOLKI"), Value(idSpolki()));
    q_okr->open();
    // The remembered period, or the new company's current one when it has no row for it.
    if (okres == 0 || !q_okr->locate(QStringLiteral("ID_OKRES"), Value(okres))) {
        const int biezacy = BiezacyOkres(*q_okr);
        if (biezacy != 0)
            q_okr->locate(QStringLiteral("ID_OKRES"), Value(biezacy));
    }
    okresZmieniony();
}

void KartaKontrahenta::okresZmieniony()
{
    odswiezDokumenty();
    odswiezDzialki();
    odswiezRozrachunki();
}

bool KartaKontrahenta::wybierzSpolke(int spolka)
{
    if (!q_spolki->isActive() || !q_spolki->locate(QStringLiteral("ID_SPOLKI"), Value(spolka)))
        return false;
    spolkaZmieniona();
    return true;
}

int dopiszDzialke(const KontekstKarty& k, const NowaDzialka& d)
{
    SqlSession& s = k.sesja();
    WierszDzialki w;
    w.idDzialki = nowyIdDzialki(s);
    w.idWl = k.idKontrah();
    w.nrDzialki = d.nrDzialki;
    w.idKody = d.idKody;
    w.idSpolki = k.idSpolki();
    w.powM = d.powM;
    w.powD = d.powD;
    w.pow = d.powM + d.powD;
    w.dataZakupu = k.dataOd();
    ZapisDzialki(s).wstaw(w);
    return w.idDzialki;
}

bool KartaKontrahenta::wybierzOkres(int okres)
{
    if (!q_okr->isActive() || !q_okr->locate(QStringLiteral("ID_OKRES"), Value(okres)))
        return false;
    okresZmieniony();
    return true;
}

void KartaKontrahenta::ustawRole(bool wlasne, bool dzierzawione)
{
    m_czyWl = wlasne ? 1 : 0;
    m_czyD = dzierzawione ? 1 : 0;
    odswiezDzialki();
}

void KartaKontrahenta::ustawMiejscowosc(bool korespondencyjny, int idKody)
{
    if (!edytowany())
        return;
    t_kth->setValue(korespondencyjny ? QStringLiteral("KOR_ID_KODY") : QStringLiteral("ID_KODY"), Value(idKody));
    otworzKody();
}

bool KartaKontrahenta::zapisz()
{
    m_strona->tekstZapisu.clear();
    m_strona->wZapisie = true;
    bool zapisano = false;
    try {
        zapisano = m_sterownik.zapisz(*m_strona);
    } catch (...) {
        m_strona->wZapisie = false;
        throw;
    }
    m_strona->wZapisie = false;
    if (!m_strona->tekstZapisu.isEmpty())
        throw Odmowa(m_strona->tekstZapisu);
    return zapisano;
}

void KartaKontrahenta::rezygnuj()
{
    // Also undoes every parcel, sale and division change made through the card, and
    // what a failed commit held.
    m_sterownik.rezygnuj(*m_strona);
}

std::optional<QString> KartaKontrahenta::zamknij(const std::function<QString(const DbError&)>& opis)
{
    auto blad = m_sterownik.zamknij(*m_strona, opis);
    // Not committed: the card stays with its work and its lock, to try again.
    if (!m_sterownik.zapisNieudany())
        zamknijListy();
    return blad;
}

void KartaKontrahenta::porzuc()
{
    try {
        m_sterownik.porzuc(*m_strona);
    } catch (const std::exception&) {
    }
    zamknijListy();
}

void KartaKontrahenta::zamknijListy()
{
    for (Dataset* d : {q_spolki, q_kody, q_kody_kor, q_dzialki, q_dok, q_roz})
        d->close();
}

} // namespace orven::rejestry
