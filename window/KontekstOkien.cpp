/*
 * Each service passes its settings from the context to the overload that takes them explicitly:
 * the read-only and button colours, the layout file with its local path, and the program version
 * that tags it.
 */
#include "window/KontekstOkien.h"
#include "window/UslugiOkien.h"

using namespace orven::wspolne;

namespace orven::okna {

void ustawFormatke(const Kontekst& k, QWidget* okno, bool tylkoOdczyt)
{
    ustawFormatke(okno, tylkoOdczyt, k.wyglad.kolorTylkoDoOdczytu, k.wyglad.kolorPrzyciskow);
}

QString sciezkaLokalna(const QString& path) { return path.startsWith(QLatin1String(".\\")) ? path.mid(2) : path; }

void wczytajUkladSiatek(const Kontekst& k, QWidget* okno)
{
    // Loading is skipped when the context turns grid layouts off; saving below has no such check.
    if (k.wyglad.ukladySiatek)
        wczytajUkladSiatek(okno, sciezkaLokalna(k.ustawienia.plikUkladow), k.ustawienia.wersjaProgramu);
}

void zapiszUkladSiatek(const Kontekst& k, QWidget* okno)
{
    zapiszUkladSiatek(okno, sciezkaLokalna(k.ustawienia.plikUkladow), k.ustawienia.wersjaProgramu);
}

DbError przetlumaczony(const DbError& e, const QObject* sender)
{
    return DbError(tlumaczBladBazy(e, sender), e.gdsCode(), e.sqlCode());
}

} // namespace orven::okna
