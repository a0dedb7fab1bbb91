#pragma once
// IN lists longer than a Firebird database takes as they stand: the values go,
// bound, into a global temporary table of that database, and the macro becomes a
// select of them. The select means what the list means after IN and NOT IN alike,
// NULLs included (a NULL among the values leaves NOT IN true for no row); a list is
// never empty here, as an empty source keeps its one-value list.
#include "analyses/rules/MakraSql.h"
#include "platform/data/Firebird.h"
#include <QHash>

namespace orven::analizy {

class TabelaWartosciIN : public CelListyIN {
public:
    // The tables the values go into, one per kind of value, named from this: rows
    // private to the transaction that writes them, gone at its end; each created, with
    // its index, the first time a database needs it.
    static const QString kTabela;

    // tr: the transaction the query runs in; zapytanie: its NAZWA_Q for the refusal.
    TabelaWartosciIN(Transaction& tr, const QString& zapytanie) : m_tr(tr), m_zapytanie(zapytanie) { }

    int maksWartosci() const override { return 1500; }
    int maksBajtow() const override { return 65535; }
    int dlugoscPodzapytania() const override { return 140; }
    QString wartosciPodzapytaniem(const QString& makro, const FieldDef& pole, const QVector<Value>& wartosci) override;

private:
    bool istnieje(const QString& tabela);
    void utworz(const QString& skrypt); // throws what the engine said

    Transaction& m_tr;
    QString m_zapytanie;
    QHash<QString, QString> m_napisane; // a macro written twice into one statement is written once
};

} // namespace orven::analizy
