#pragma once
// What one subsystem's windows ask of another's: the registers' pickers, showing and
// printing documents, a print through an analysis. The owning subsystem fills these at
// start-up (its zarejestrujUslugi); the asking window calls them with its context and
// never includes the other subsystem's windows.
#include "common/Kontekst.h"
#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace orven {
class Transaction;
}
namespace orven::okna {
// A company chosen in the company picker.
struct WybranaSpolka {
    int idSpolki = -1;
    int idGminaZarz = -1;
    QString nazwa;
};

// A billing period chosen in the period picker.
struct WybranyOkres {
    int idOkres = 0;
    QString nazwa;
    QDate dataOd, dataDo;
};

// A locality chosen in the locality picker.
struct WybraneMiejsce {
    int idKody = 0;
    QString miejscowosc;
};

// One document shown read-only from a list that is not the document register.
struct DokumentDoPokazania {
    int idDok = 0;
    int idDokTyp = 0;
    int idOkres = 0; // the caller's selected period
    int idSpolki = 0; // the caller's selected company
    QDate okresOd, okresDo; // that period's first and last day
    QDate dataOdsetekOd; // default interest-from date handed to the document window
};

// The UDX print definitions of one analysis group offered for choice.
struct WyborDefinicjiWydruku {
    enum class Stan { BrakDefinicji, Rezygnacja, Wybrano };
    Stan stan = Stan::Rezygnacja;
    int idAn = 0;
    int idAnRaport = 0;
    QString opis;
};

struct UslugiPodsystemow {
    // Registers: the member picker; the chosen member's id.
    std::function<std::optional<int>(QWidget* owner, wspolne::Kontekst& k)> wybierzKontrahenta;
    // Registers: the company picker, starting on idSpolki (-1 none).
    std::function<std::optional<WybranaSpolka>(QWidget* owner, wspolne::Kontekst& k, int idSpolki)> wybierzSpolke;
    // Registers: the period picker, starting on idOkres.
    std::function<std::optional<WybranyOkres>(QWidget* owner, wspolne::Kontekst& k, int idOkres)> wybierzOkres;
    // Registers: one company's active bank accounts; the chosen account's id.
    std::function<std::optional<int>(QWidget* owner, wspolne::Kontekst& k, int idSpolki)> wybierzRachunekSpolki;
    // Registers: the localities of one commune (-1 every commune), starting on idKody.
    std::function<std::optional<WybraneMiejsce>(QWidget* owner, wspolne::Kontekst& k, int idGmina, int idKody)>
        wybierzMiejsce;

    // Documents: the document shown modally, in a reading transaction of its own.
    std::function<void(QWidget* owner, wspolne::Kontekst& k, const DokumentDoPokazania& d)> pokazDokument;
    // Documents: the companies' settlement report of one period, its queries read in `tr`.
    std::function<void(QWidget* owner, wspolne::Kontekst& k, Transaction& tr, int idOkres)> drukujRozliczenieSpolek;
    // Documents: the print definitions of one analysis group, read in `odczytUdx` (a UDX_SYS transaction).
    std::function<WyborDefinicjiWydruku(QWidget* owner, wspolne::Kontekst& k, Transaction& odczytUdx, int idGrupa)>
        wybierzDefinicjeWydruku;

    // Analyses: a document printed through an analysis run (mode 3); `tr` is the register's
    // transaction, in which the document's rows are read. Empty: the built-in templates print.
    std::function<void(QWidget* owner, wspolne::Kontekst& k, Transaction& tr, int idDok, int idAn, int idAnRaport,
                       bool bezPodgladu)>
        drukujPrzezAnalize;
};

} // namespace orven::okna

// The calls the asking windows make: each finds its service in the one table and
// throws a logic_error naming it when no subsystem has registered it.
namespace orven::okna {

// The one table the subsystems fill at start-up; the window registry hands it out and
// clears it with itself.
UslugiPodsystemow& tabela();

std::optional<int> wybierzKontrahenta(QWidget* owner, wspolne::Kontekst& k);
std::optional<WybranaSpolka> wybierzSpolke(QWidget* owner, wspolne::Kontekst& k, int idSpolki);
std::optional<WybranyOkres> wybierzOkres(QWidget* owner, wspolne::Kontekst& k, int idOkres);
std::optional<int> wybierzRachunekSpolki(QWidget* owner, wspolne::Kontekst& k, int idSpolki);
std::optional<WybraneMiejsce> wybierzMiejsce(QWidget* owner, wspolne::Kontekst& k, int idGmina, int idKody);
void pokazDokument(QWidget* owner, wspolne::Kontekst& k, const DokumentDoPokazania& d);
void drukujRozliczenieSpolek(QWidget* owner, wspolne::Kontekst& k, Transaction& tr, int idOkres);
WyborDefinicjiWydruku wybierzDefinicjeWydruku(QWidget* owner, wspolne::Kontekst& k, Transaction& odczytUdx,
                                              int idGrupa);

} // namespace orven::okna
