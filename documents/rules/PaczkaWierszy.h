#pragma once
// Rows of one table kept by their writer and sent many to a statement run: the engine
// takes each run as a whole, so a batch costs a fraction of a run a row. The writer
// (ZapisDokPoz, GeneratorDekretow) owns the table's one insert; this holds its rows and
// its statements, prepared once for the writer's life.
#include "platform/data/Firebird.h"
#include <QString>
#include <QStringList>
#include <QVector>
#include <map>
#include <memory>

namespace orven::dokumenty {

// The insert of `wiersze` rows of `kolumny` into `tabela`, each column given as :NAME.
// One row: VALUES. More: each row a select of its values typed as the columns, joined
// by UNION ALL.
QString SqlWstawieniaWierszy(const QString& tabela, const QStringList& kolumny, qsizetype wiersze);

class PaczkaWierszy {
public:
    // `rozmiar`: the rows a statement run takes at most.
    PaczkaWierszy(Transaction& tr, const QString& tabela, const QStringList& kolumny, qsizetype rozmiar);
    ~PaczkaWierszy();
    PaczkaWierszy(const PaczkaWierszy&) = delete;
    PaczkaWierszy& operator=(const PaczkaWierszy&) = delete;

    // One row's values in the order of the columns; a full batch is sent at once.
    void dodaj(const QVector<Value>& wiersz);
    // What is kept, sent now.
    void wyslij();

private:
    void wyslij(qsizetype wiersze);

    Transaction& m_tr;
    QString m_tabela;
    QStringList m_kolumny;
    qsizetype m_rozmiar;
    QVector<Value> m_wartosci; // the rows kept, one after another
    qsizetype m_wierszy = 0;
    std::map<qsizetype, std::unique_ptr<Query>> m_wstaw; // by the rows a statement writes
};

} // namespace orven::dokumenty
