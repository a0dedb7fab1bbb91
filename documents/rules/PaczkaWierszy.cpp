/*
 * Builds multi-row insert statements and holds rows until a batch fills. dodaj appends each row's
 * values to one flat vector and sends a run once m_rozmiar rows wait. wyslij() sends what is left.
 * Each run size gets its own statement, prepared on first use and kept in m_wstaw for the object's
 * life.
 */
#include "PaczkaWierszy.h"

namespace orven::dokumenty {

QString SqlWstawieniaWierszy(const QString& tabela, const QStringList& kolumny, qsizetype wiersze)
{
    const QString lista = kolumny.join(QStringLiteral(", "));
    if (wiersze <= 1) {
        QStringList p;
        for (const QString& c : kolumny)
            p << QLatin1Char(':') + c;
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, lista, p.join(QStringLiteral(", ")));
    }
    QStringList wartosci;
    for (const QString& c : kolumny)
        wartosci << QStringLiteral("CAST(:%1 AS TYPE OF COLUMN %2.%1)").arg(c, tabela);
    const QString wiersz = QStringLiteral("SELECT %1 FROM RDB$DATABASE").arg(wartosci.join(QStringLiteral(", ")));
    QStringList w;
    for (qsizetype i = 0; i < wiersze; ++i)
        w << wiersz;
    return QStringLiteral("INSERT INTO %1 (%2) %3").arg(tabela, lista, w.join(QStringLiteral(" UNION ALL ")));
}

PaczkaWierszy::PaczkaWierszy(Transaction& tr, const QString& tabela, const QStringList& kolumny, qsizetype rozmiar)
    : m_tr(tr), m_tabela(tabela), m_kolumny(kolumny), m_rozmiar(rozmiar)
{
}

PaczkaWierszy::~PaczkaWierszy() = default;

void PaczkaWierszy::dodaj(const QVector<Value>& wiersz)
{
    m_wartosci += wiersz;
    if (++m_wierszy >= m_rozmiar)
        wyslij(m_rozmiar);
}

void PaczkaWierszy::wyslij()
{
    // After dodaj at most rozmiar-1 rows wait. With rozmiar 50 and 120 rows added, two 50-row runs
    // have already gone, and the last 20 go in one run with a 20-row statement.
    while (m_wierszy > 0)
        wyslij(std::min(m_wierszy, m_rozmiar));
}

void PaczkaWierszy::wyslij(qsizetype wiersze)
{
    auto& q = m_wstaw[wiersze];
    if (!q)
        q = std::make_unique<Query>(m_tr, SqlWstawieniaWierszy(m_tabela, m_kolumny, wiersze));
    const qsizetype n = wiersze * m_kolumny.size();
    const QVector<Value> v = m_wartosci.first(n);
    // Taken off before the run: rows that failed are not sent again by a later call.
    m_wartosci.remove(0, n);
    m_wierszy -= wiersze;
    q->exec(v);
}

} // namespace orven::dokumenty
