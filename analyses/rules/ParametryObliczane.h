#pragma once
// Input parameter values without windows: reading a control's text by the
// parameter's type, the types' defaults, and the computed parameters ([Name]
// references replaced by the other parameters' values, then the parser).
#include "analyses/rules/ParametrWejsciowy.h"
#include <optional>
#include <vector>

namespace orven::analizy {

// The text a formula gets for a value: numbers with the decimal comma, dates in the
// system's date format. A null value has no text: DbError with the conversion message.
QString tekstDoWzoru(const Value& v);

// Replaces every [Name] (compared in upper case with the parameters' Nazwa, first match
// wins) by the value's text. One pass from left to right: inserted text is never searched
// again, so a value holding "[...]" cannot loop. An unknown name: DbError
// "Błąd obliczania parametru " + nazwaWyswietlana + "ze wzoru.".
QString PodstawParametry(const QString& wzor, const std::vector<ParametrWejsciowy>& parametry,
                         const QString& nazwaWyswietlana);

// Evaluates the computed parameters in order; later ones see earlier results. The
// parser's failures pass through unchanged.
void ObliczParametry(std::vector<ParametrWejsciowy>& parametry);

// The default value of a type (today's date for dates, 0 for numbers, "" for texts).
Value wartoscDomyslna(int typ);

// A value typed into the parameter window: 32-bit integers (an empty edit is 0), numbers with
// the decimal comma (a point is refused), texts as typed. nullopt: does not convert.
std::optional<Value> wartoscZEdycji(int typ, const QString& tekst);
// The message for a value that does not convert: the parameter, then the conversion's error.
QString bladWartosci(const ParametrWejsciowy& p, const QString& tekst);

} // namespace orven::analizy
