#pragma once
// The IN and PSTR macros of analysis SQL: replaced by literal SQL text built from
// the records of an earlier query of the same run, just before a query opens.
#include "platform/data/RowStore.h"
#include "platform/data/Sql.h"
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>

namespace orven::analizy {

// A failure of a macro, with the text the user sees.
class BladMakra : public std::runtime_error {
public:
    explicit BladMakra(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) { }
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// A query a macro may refer to: found by name; open or not yet. Its records are read
// where they are kept, so a large query is not copied row by row.
struct ZrodloMakra {
    bool otwarte = false;
    const QVector<FieldDef>* pola = nullptr;
    const RowStore* zbior = nullptr;

    qsizetype liczbaWierszy() const { return zbior ? zbior->size() : 0; }
    Value wartosc(qsizetype wiersz, int pole) const { return zbior->value(wiersz, pole); }
};
// Looks a query up by name (upper-cased on both sides); nullopt when the run has none.
using SzukajZrodla = std::function<std::optional<ZrodloMakra>(const QString& tabela)>;

// Writes one value as an SQL literal: texts and dates quoted with the quote doubled,
// numbers with a point, NULL as NULL, so that no value changes the structure of the SQL.
QString literalSql(const Value& v);
// The text of one value inside a packed PSTR argument (numbers with a point, dates
// yyyy-MM-dd), before the whole argument is quoted.
QString tekstPola(const Value& v);

// What the database a query runs in takes of an IN list. Firebird 3 takes at most
// 1 500 values in one bracketed list and 64 kB of statement text; a longer list is
// handed over another way, which must mean the same after IN and NOT IN alike.
class CelListyIN {
public:
    virtual ~CelListyIN() = default;
    virtual int maksWartosci() const = 0; // values of one bracketed list
    virtual int maksBajtow() const = 0; // bytes of the whole statement
    // Longest text that wartosciPodzapytaniem returns.
    virtual int dlugoscPodzapytania() const = 0;
    // Hands the values of `makro` over where the statement can read them and returns the
    // bracketed select that stands for the list; BladMakra when the database cannot.
    virtual QString wartosciPodzapytaniem(const QString& makro, const FieldDef& pole, const QVector<Value>& wartosci)
        = 0;
};

// Expand every macro of their kind in the lines; true when at least one was replaced.
// Throw BladMakra with the user's text. Without a target the IN lists have no limit.
bool rozwinIN(QStringList& linie, const SzukajZrodla& szukaj, CelListyIN* cel = nullptr);
bool rozwinPSTR(QStringList& linie, const SzukajZrodla& szukaj);

} // namespace orven::analizy
