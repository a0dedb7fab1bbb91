#pragma once
// A member's documents as the member card and the receivables view list them:
// the open settlements of a company with their days overdue, and the documents
// of one period with their settlement state.
#include <QString>

namespace orven::rejestry {

// Whole days from a due date to `dzis`, less one, never below 0; NULL without a
// due date. Both arguments are SQL expressions (a column, a bound date).
QString sqlDniPoTerminie(const QString& termin, const QString& dzis);

// Today for the lists: the bound :DZIS, or the database server's date when it is NULL.
QString sqlDzisSerwera();

// The member's documents of a company not yet settled (ROZLICZONY < 2) whose kind
// takes part in settlements, every period. Parameters :ID_KONTRAH, :ID_SPOLKI, :DZIS.
QString sqlRozrachunkiKontrahenta();

// The member's documents of a company and period, any kind and state.
// Parameters :ID_OKRES, :ID_KONTRAH, :ID_SPOLKI.
QString sqlDokumentyKontrahenta();
// Their starting order.
QString porzadekDokumentowKontrahenta();

// "Dotyczy" of a document aliased `d`: the code and number of the document it
// refers to (an interest document its receivable, any other its opening-balance
// original); joins as `<d>_R` and `<d>_RT` come from sqlJoinDotyczy.
QString sqlDotyczy(const char* d);
QString sqlJoinDotyczy(const char* d);

// A document's value: amount, reminder costs and interest each where its flag is 1.
QString sqlWartoscDokumentu(const char* d);

} // namespace orven::rejestry
