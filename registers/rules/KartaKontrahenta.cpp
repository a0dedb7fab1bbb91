#include "KartaKontrahenta.h"
#include "common/Odmowa.h"
#include "DokumentyKontrahenta.h"
#include "Kontrahenci.h"
#include "Okresy.h"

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
    if (!d->isActive() || (d->isEmpty() && d->state() != Dataset::State::Insert))
        return 0;
    const Value v = d->value(QString::fromLatin1(pole));
    return v.isNull() ? 0 : int(v.toInt64());
}

Kontekst kontekstKarty(Connection& c, int idUzytkownika)
{
    Kontekst k;
    k.orven = &c;
    k.uzytkownik.id = idUzytkownika;
    return k;
}

} // namespace

KartaKontrahenta::KartaKontrahenta(Connection& c, int idUzytkownika, QObject* parent)
    : QObject(parent), trs(c), m_odczyt(c), m_idUzytkownika(idUzytkownika), m_kontekst(kontekstKarty(c, idUzytkownika)),
      m_edycja(m_kontekst, this, QStringLiteral("KONTRAH"), QStringLiteral("ID_KONTRAH"))
{
    m_sesja.ustawTransakcje(&trs, false);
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
        if (edytowany())
            t_kth->cancel();
        for (Dataset* d : {q_roz, q_dok, q_dzialki, q_okr, q_spolki, q_kody_kor, q_kody, t_kth})
            d->close();
        m_sesja.porzuc();
    } catch (const std::exception&) {
    }
}

bool KartaKontrahenta::edytowany() const
{
    return t_kth->state() == Dataset::State::Edit || t_kth->state() == Dataset::State::Insert;
}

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
            return d->isActive() && (!d->isEmpty() || d->state() == Dataset::State::Insert)
                ? d->value(QString::fromLatin1(pole)).toString()
                : QString();
        };
        k.ustawDodawanego(DaneCzlonka {tekst(t_kth, "NAZWISKO"), tekst(t_kth, "IMIE"), tekst(t_kth, "IMIE2"),
                                       tekst(q_kody, "KOD_POCZTOWY"), tekst(q_kody, "POCZTA"),
                                       tekst(q_kody, "MIEJSCOWOSC")});
    }
    return k;
}

KartaKontrahenta::Otwarcie KartaKontrahenta::otworz(TrybEdycji tryb, int kluczKth, const QDate& dzis)
{
    m_tryb = tryb;
    for (Dataset* d : {t_kth, q_spolki, q_okr, q_kody, q_kody_kor, q_dzialki, q_dok, q_roz})
        d->close();
    m_sesja.rozpocznij();

    t_kth->params().set(QStringLiteral("KLUCZ"),
                        tryb == TrybEdycji::Dodaj ? Value::null(FieldType::Integer) : Value(kluczKth));
    t_kth->open();
    q_spolki->open();
    q_spolki->first();
    q_okr->params().set(QStringLiteral("ID_SPOLKI"), Value(idSpolki()));
    q_okr->open();
    const int biezacy = BiezacyOkres(*q_okr, dzis);
    if (biezacy != 0)
        q_okr->locate(QStringLiteral("ID_OKRES"), Value(biezacy));

    const QString id = QStringLiteral("ID_KONTRAH");
    switch (tryb) {
    case TrybEdycji::Pokaz:
        if (!t_kth->locate(id, Value(kluczKth)))
            return Otwarcie::Nic;
        otworzListy();
        return Otwarcie::Pokaz;
    case TrybEdycji::Popraw: {
        if (!t_kth->locate(id, Value(kluczKth)))
            return Otwarcie::Zmieniony;
        if (!t_kth->value(QStringLiteral("BLOKADA")).isNull() && t_kth->value(QStringLiteral("BLOKADA")).toInt64() != 0)
            return Otwarcie::Zablokowany;
        // Committed at once, so every workstation sees the member held.
        switch (m_sesja.zalozBlokade(Value(kluczKth))) {
        case RecordLock::Wynik::BrakRekordu: return Otwarcie::Zmieniony;
        case RecordLock::Wynik::Zablokowana: return Otwarcie::Zablokowany;
        case RecordLock::Wynik::Zalozona: break;
        }
        t_kth->open();
        otworzListy();
        DoZatwierdzenia = true;
        if (!t_kth->locate(id, Value(kluczKth)))
            return Otwarcie::Zmieniony;
        t_kth->edit();
        return Otwarcie::Pokaz;
    }
    case TrybEdycji::Dodaj: {
        // A generator's number is used up even when the add is abandoned and the card's
        // transaction rolled back.
        StoredProc gen(m_sesja.jednostka().transaction(), QStringLiteral("SP_GEN_KONTRAH_ID"), {});
        gen.execute();
        t_kth->insert();
        t_kth->setValue(id, gen.output(QStringLiteral("ID")));
        otworzListy();
        DoZatwierdzenia = true;
        return Otwarcie::Pokaz;
    }
    default: return Otwarcie::Nic;
    }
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
    StoredProc gen(s, QStringLiteral("SP_GEN_DZIALKI_ID"), {});
    gen.execute();
    const int id = int(gen.output(QStringLiteral("ID")).toInt64());
    Query q(
        s,
        QStringLiteral("INSERT INTO DZIALKI (ID_DZIALKI, ID_KONTRAH_WL, ID_KONTRAH_DZ, DZIERZAWA, PLATNIK_DZIERZAWCA, "
                       "NR_DZIALKI, ID_KODY, ID_SPOLKI, AKTYWNA, POW_M, POW_D, POW, UZYTA, DATA_ZAKUPU, SPRZEDANA) "
                       "VALUES (:ID, :WL, 0, 0, 0, :NR, :KODY, :S, 1, :PM, :PD, :P, 0, :ZAKUP, 0)"));
    q.bind(QStringLiteral("ID"), id)
        .bind(QStringLiteral("WL"), k.idKontrah())
        .bind(QStringLiteral("NR"), d.nrDzialki)
        .bind(QStringLiteral("KODY"), d.idKody ? Value(d.idKody) : Value::null(FieldType::Integer))
        .bind(QStringLiteral("S"), k.idSpolki())
        .bind(QStringLiteral("PM"), d.powM)
        .bind(QStringLiteral("PD"), d.powD)
        .bind(QStringLiteral("P"), d.powM + d.powD)
        .bind(QStringLiteral("ZAKUP"), k.dataOd().isValid() ? Value(k.dataOd()) : Value::null(FieldType::Date));
    q.exec();
    return id;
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

void KartaKontrahenta::zapisz()
{
    if (!edytowany())
        return;
    const QString blad = rejestry::sprawdzKontrahenta(*t_kth);
    if (!blad.isEmpty())
        throw Odmowa(blad);
    // The user's changes and the release of the lock go in one write.
    m_edycja.zapiszZeZwolnieniem(*t_kth);
    DoZatwierdzenia = true;
}

void KartaKontrahenta::rezygnuj()
{
    if (m_sesja.zapisNieudany()) {
        // What the failed commit held goes, then the lock is released as by any cancel.
        if (edytowany())
            t_kth->cancel();
        m_sesja.cofnij();
        m_sesja.zwolnijBlokade();
        DoZatwierdzenia = true;
        return;
    }
    if (!edytowany())
        return;
    const bool bylaEdycja = t_kth->state() == Dataset::State::Edit;
    t_kth->cancel();
    // Also undoes every parcel, sale and division change made through the card.
    m_sesja.cofnij();
    if (bylaEdycja)
        m_sesja.zwolnijBlokade();
    DoZatwierdzenia = true;
}

std::optional<QString> KartaKontrahenta::zamknij(const std::function<QString(const DbError&)>& opis)
{
    std::optional<QString> blad;
    if (DoZatwierdzenia) {
        if (edytowany()) {
            t_kth->cancel();
            m_sesja.cofnij();
        }
        m_sesja.zwolnijBlokade();
        blad = m_sesja.zatwierdz(opis);
        // Not committed: the card stays with its work and its lock, to try again.
        if (m_sesja.zapisNieudany())
            return blad;
        DoZatwierdzenia = false;
    }
    m_sesja.zapomnijBlokade();
    for (Dataset* d : {q_spolki, q_kody, q_kody_kor, q_dzialki, q_dok, q_roz})
        d->close();
    return blad;
}

void KartaKontrahenta::porzuc()
{
    try {
        if (edytowany())
            t_kth->cancel();
    } catch (const std::exception&) {
    }
    try {
        m_sesja.porzuc();
    } catch (const std::exception&) {
    }
    DoZatwierdzenia = false;
    for (Dataset* d : {q_spolki, q_kody, q_kody_kor, q_dzialki, q_dok, q_roz})
        d->close();
}

} // namespace orven::rejestry
