#pragma once
// Checks of what a user typed into a card or dialog before it is written: an
// amount that is not a number or has more decimals than its column, a text longer
// than its column, a date that is no date. Each gives the message shown; the
// window then stays open with what was typed.
#include "common/OdczytPol.h"
#include "platform/data/Dataset.h"
#include "platform/data/Money.h"
#include <QDate>
#include <optional>

namespace orven::rejestry {

// A figure of a data-aware field, read by the one reader of its kind; empty text is
// NULL. On a refusal, `blad` gets the message naming the field by its label.
std::optional<Value> liczbaZTekstu(const QString& tekst, const wspolne::PoleLiczbowe& pole, QString* blad);
// The first text field of the row being edited whose value is longer than its
// column, as a message; empty when every text fits.
QString zaDlugiTekst(const Dataset& ds);

} // namespace orven::rejestry
