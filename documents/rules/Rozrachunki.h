#pragma once
// What the receivables view, a member's payments and a document's settlements
// read: their queries (parameters in the comments), and the totals panel's
// balance. Windows only show these.
#include "platform/data/Money.h"
#include <QString>

namespace orven::dokumenty {

// Receivables view.
QString SqlRozSpolki(); // active companies by name
QString SqlRozKontrahenci(bool wszyscy); // :ID_SPOLKI; every member, or those with something open
QString SqlRozNierozliczone(); // :ID_KONTRAH, :ID_SPOLKI, :DZIS (NULL: the server's date)
QString SqlRozSumy(); // :ID_KONTRAH, :ID_SPOLKI, :ID_OKRES
QString SqlRozOkresy(); // :ID_SPOLKI
QString SqlRozRozliczone(); // :ID_OKRES, :ID_SPOLKA, :ID_KONTRAH
QString SqlRozRozliczonePoz(); // :ID_DOK, :CZY_NALEZNOSCI
QString SqlNierozliczoneWplaty(); // :ID_SPOLKI

// A member's payments.
QString SqlWplaty(); // :ID_KONTRAH, :ID_SPOLKI
QString SqlWplatyRozliczenia(); // :ID_DOK (the payment)
QString SqlDanePomocnicze(); // :ID_SPOLKI, :ID_KONTRAH

// A document's settlements.
QString SqlPokazRozDokument(); // :ID_DOK
QString SqlPokazRozPozycje(); // :ID_DOK, :CZY_NALEZNOSC

// The balance label of the totals panel: "Do zapłaty:" in red for a positive
// balance, "Nadpłata:" in green for a negative one, nothing for none.
enum class RodzajSalda { Brak, DoZaplaty, Nadplata };
RodzajSalda Saldo(const Money& saldo);
QString EtykietaSalda(RodzajSalda r);

} // namespace orven::dokumenty
