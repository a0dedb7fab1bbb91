#pragma once
// The current billing period, the one rule every window that shows a period uses.
#include <QDate>
#include <QVector>

namespace orven {
class Dataset;
class SqlSession;
} // namespace orven
namespace orven::rejestry {
struct OkresDaty {
    int idOkres = 0;
    QDate dataOd;
    QDate dataDo;
};

// The first period in DATA_OD order with DATA_OD <= dzis <= DATA_DO (both ends
// included); the last one when none contains the day; 0 when there are none.
int BiezacyOkres(const QVector<OkresDaty>& okresy, const QDate& dzis = QDate::currentDate());
// The same over the rows of an open dataset with ID_OKRES, DATA_OD and DATA_DO
// (every row, whatever the dataset's own order).
int BiezacyOkres(const Dataset& okresy, const QDate& dzis = QDate::currentDate());

// The same over one company's periods (those with a SPOLKI_OKR row of the company).
int BiezacyOkresSpolki(SqlSession& s, int idSpolki, const QDate& dzis = QDate::currentDate());

} // namespace orven::rejestry
