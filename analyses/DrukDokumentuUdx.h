#pragma once
// Printing a document through an analysis: the engine run (mode 3) of a print
// definition, its input parameters filled by name from the document's, company's and
// period's rows. Registered with document printing at start-up.
#include "platform/data/Sql.h"
#include <QStringList>
#include <memory>

class QObject;

namespace orven {
class Transaction;
}
namespace orven::wspolne {
struct Kontekst;
}

namespace orven::analizy {
class TDM_An;

// The rows a print's parameters are taken from, searched in this order.
struct ZrodlaDruku {
    ResultSet dokument, spolka, okres;
};
// Read in the caller's transaction (the register's), so a document it has not
// committed yet prints too. Empty sets when there is no such document.
ZrodlaDruku WczytajZrodlaDruku(Transaction& tr, int idDok);

// Every parameter whose name is a field of the document row, else of the company row,
// else of the period row, gets that field's value (NULL included), not required; a
// parameter matching no field keeps what the engine set.
void UstawParametryDruku(TDM_An& an, const QStringList& nazwy, const ZrodlaDruku& z);

// The whole print on a created engine: test flag 0, the parameters, the run in mode 3;
// a failed run shows the engine's Komunikat as an error. Returns the run's success.
bool DrukujPrzezAnalize(TDM_An& an, Transaction& tr, int idDok, int idAn, int idAnRaport, bool bezPodgladu);

// The engine as document printing creates it (UtworzSilnik over the given context).
std::unique_ptr<TDM_An> UtworzSilnikDruku(const wspolne::Kontekst& k, QObject* owner);

} // namespace orven::analizy
