#pragma once
// The parcel window's work without widgets: one DZIALKI row opened in one of
// five modes on the opener's session (the member card's lent transaction, or
// the parcel register's), checked and written there; nothing is committed or
// rolled back here.
#include "common/TrybEdycji.h"
#include "platform/data/Money.h"
#include "platform/data/Sql.h"
#include "platform/data/Value.h"
#include "registers/rules/Dzialki.h"
#include "registers/rules/WierszDzialki.h"
#include <QDate>
#include <QString>
#include <functional>

namespace orven::rejestry {
class KontekstKarty;

class EdycjaDzialki {
public:
    // What a parcel is opened for: a mode and, when adding, whether the card's member
    // becomes its owner or its lessee.
    struct Otwieranie {
        Otwieranie(wspolne::TrybEdycji t, bool dzierzawca = false) : tryb(t), jakoDzierzawca(dzierzawca) { }
        wspolne::TrybEdycji tryb;
        bool jakoDzierzawca;
    };
    enum class Otwarcie { Pokaz, Nic, Zmieniony, Usunieto, Odmowa };

    using Wiersz = WierszDzialki;

    explicit EdycjaDzialki(SqlSession& s);

    // Adding needs the card's member and company (`kontekst`). Deleting asks
    // through `pytaj` and tells refusals through `informuj`. A sold parcel,
    // or one with a carried-out sale line, opens for modify as show.
    Otwarcie otworz(Otwieranie jak, int klucz, const KontekstKarty* kontekst = nullptr,
                    const std::function<bool(const QString&)>& pytaj = {},
                    const std::function<void(const QString&)>& informuj = {});

    wspolne::TrybEdycji tryb() const { return m_tryb; }
    bool edycja() const { return m_tryb == wspolne::TrybEdycji::Popraw || m_tryb == wspolne::TrybEdycji::Dodaj; }
    Wiersz& wiersz() { return m_w; }
    const Wiersz& wiersz() const { return m_w; }
    const QString& komunikat() const { return m_komunikat; }

    // The lease rule: 1 lets a lessee in; anything else drops lessee and payer.
    void ustawDzierzawe(int v);
    // "Wyczyść": the refusal or empty (lessee cleared).
    QString wyczyscDzierzawce();
    // The company's land type (TYP_GRUNTU) and its shown name ("Nieaktywna" for an inactive one).
    Value typGruntu() const { return m_typGruntu; }
    const QString& nazwaSpolki() const { return m_nazwaSpolki; }
    int idGminyZarz() const { return m_idGminyZarz; }

    // "Zapisz": the refusal (nothing written) or empty; `zmianaPowierzchni`
    // says whether the notice is to be shown first.
    QString zapisz(bool* zmianaPowierzchni = nullptr);
    // The two halves of zapisz(): the checks, which complete the row for its write,
    // and the write of a row they passed.
    QString sprawdz(bool* zmianaPowierzchni = nullptr);
    void zapiszWiersz();

    // A delete in its steps, as otworz() runs them: false when the parcel is not
    // there; the refusal told or the question asked (false: nothing deleted); the
    // delete itself (false when something came to name the parcel meanwhile).
    bool doUsuniecia(int klucz);
    bool potwierdzUsuniecie(const std::function<bool(const QString&)>& pytaj,
                            const std::function<void(const QString&)>& informuj);
    bool usun();

private:
    bool wczytaj(int klucz);
    void wczytajSpolke();

    SqlSession* m_s;
    wspolne::TrybEdycji m_tryb = wspolne::TrybEdycji::Pokaz;
    Wiersz m_w;
    Value m_powDPrzed, m_powMPrzed, m_powPrzed;
    Value m_typGruntu;
    QString m_nazwaSpolki;
    int m_idGminyZarz = 0;
    QString m_komunikat;
    int m_kluczUsuwanej = 0;
    rejestry::UsuwanieDzialki m_usuwanie = rejestry::UsuwanieDzialki::BrakDzialki;
    QString m_nrUsuwanej;
};

} // namespace orven::rejestry
