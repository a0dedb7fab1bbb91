#pragma once
// A member's (or company's) address line, the one way every list and printout
// builds it: locality, ", ul. " and the street, a blank and the house number,
// "/" and the flat. A street or flat that is null, empty or only spaces is none.
#include <QAnyStringView>
#include <QString>
#include <QStringView>

namespace orven::rejestry {

// The line as an SQL expression (in parentheses) of the locality row `m`
// (its MIEJSCOWOSC) and the street, house and flat columns given whole.
QString sql(QAnyStringView m, QAnyStringView ulica, QAnyStringView dom, QAnyStringView lokal);

// The same of the member row `k` (ADR_ULICA, ADR_NR_DOMU, ADR_NR_LOKALU).
QString sql(QAnyStringView k, QAnyStringView m);

// The first part of an envelope line on printouts (the company's or a member's):
// "ul. " and the street followed by `poUlicy`, or the locality of the row `m` where
// there is no street.
QString sqlUlicaLubMiejscowosc(QAnyStringView m, QAnyStringView ulica, QAnyStringView poUlicy = {});

// The line appended to `out`; a null part is passed as an empty view.
void dopisz(QString& out, QStringView miejscowosc, QStringView ulica, QStringView dom, QStringView lokal);

// The line on its own.
QString linia(QStringView miejscowosc, QStringView ulica, QStringView dom, QStringView lokal);

} // namespace orven::rejestry
