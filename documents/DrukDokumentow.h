#pragma once
// Document printing with the built-in templates of the print data module: one
// document, every listed document in order, envelopes and acknowledgements of
// receipt. The register's print actions call this; the values the templates show
// come from the rules in documents/rules/WydrukDokumentow.
#include "common/Kontekst.h"
#include "documents/rules/WydrukDokumentow.h"
#include <QDate>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

class QWidget;
class TDM_Raporty;
namespace orven {
class Dataset;
class Transaction;
} // namespace orven
namespace orven::wydruk {
class Report;
}

namespace orven::dokumenty {

// A company that prints a kind through analyses (DRUK_UDX = 1) has its documents
// printed by the analyses' service (window/UslugiPodsystemow.h, drukujPrzezAnalize)
// in the register's transaction; while none is registered, they print with the
// built-in templates.

// Whether the Enter key is held down now (events are let through first, so a
// press made during a long print is seen).
bool KlawiszEnterWcisniety();

class DrukDokumentow {
public:
    // The print queries go on `tr` (the register's transaction) for every print.
    DrukDokumentow(wspolne::Kontekst& k, TDM_Raporty& dm, Transaction& tr, QWidget* parent = nullptr);

    QString wersja; // "Wersja"; the context's program version by default
    QString uzytkownik; // "UZYTKOWNIK"; the context's user name by default
    bool podglad = true; // false: prepare only (the pages stay in the reports)
    QDate dzis; // today, for the days overdue
    std::function<bool()> przerwij = KlawiszEnterWcisniety; // asked before each document
    std::function<void(int)> postep; // documents done so far

    // "Drukuj dokument": a fresh preview of the one document. False when its kind
    // has no template (nothing printed) or the document does not exist.
    bool drukujDokument(int idDok);
    // "Dokumenty": the listed documents in order; afterwards the contribution,
    // reminder and demand-letter pages, each kind in one preview.
    WynikSerii drukujDokumenty(const QVector<int>& idDok);
    WynikSerii drukujDokumenty(const QVector<DokumentDoDruku>& lista);
    // "Koperty" / "Potwierdzenie odbioru" for every row of the register's list
    // (NAZWISKO_IMIE, NAZWISKO_IMIE_ID, ADRES, S_POCZTA, KOR_ADRES, KOR_S_POCZTA).
    void drukujKoperty(Dataset& lista, int idSpolki);
    void drukujPotwierdzeniaOdbioru(Dataset& lista);

    // The print definition for a document printed through analyses: none shows the
    // missing-configuration error; one is taken without asking; several are offered
    // in "Wydruk dokumentu". Empty when nothing is to be printed.
    std::optional<std::pair<int, int>> wybierzDefinicje(int idDok, const QString& nazwaSpolki);

private:
    void drukujPrzezAnalize(int idDok, const QString& nazwaSpolki, bool bezPodgladu);
    // Opens the document's queries; false when there is no such document.
    bool otworz(int idDok);
    wydruk::Report* szablon(SzablonDokumentu s) const;
    void ustawZmienne(wydruk::Report* r, SzablonDokumentu s);
    int pokaz(wydruk::Report* r);

    wspolne::Kontekst& m_k;
    TDM_Raporty& m_dm;
    Transaction& m_tr;
    QWidget* m_parent;
    int m_spolkaKont = -1; // company whose accounts qrep_dok_spolki holds
};

} // namespace orven::dokumenty
