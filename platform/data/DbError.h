#pragma once
#include "Error.h"
#include "KodyBledow.h"
#include <QString>

namespace orven {

// A database error with the engine's codes. gdsCode is the first GDS code of the
// status vector (335544347 not null, 335544349 / 335544665 unique key, ...).
class DbError : public Error {
public:
    DbError(const QString& text, long gdsCode = 0, int sqlCode = 0) : Error(text), m_gds(gdsCode), m_sql(sqlCode) { }
    // An error the engine raised: its text is the engine's own words as they came.
    static DbError fromEngine(const QString& words, long gdsCode, int sqlCode)
    {
        DbError e(words, gdsCode, sqlCode);
        e.m_engine = true;
        return e;
    }
    // A sentence of ours quoting the engine's words after it: the text holds both (a
    // blank line between), ownText() and engineWords() each apart.
    static DbError quoting(const QString& own, const QString& words, long gdsCode, int sqlCode)
    {
        DbError e(words.isEmpty() ? own : own + QStringLiteral("\n\n") + words, gdsCode, sqlCode);
        e.m_own = own;
        e.m_words = words;
        return e;
    }
    long gdsCode() const { return m_gds; }
    int sqlCode() const { return m_sql; }
    // The server went away (the engine's network and shutdown codes).
    bool connectionLost() const { return KodBledu::polaczenieUtracone(m_gds); }
    // The user was asked about it already (a reconnection they declined): nothing more to show.
    bool shown() const { return m_shown; }
    DbError& markShown()
    {
        m_shown = true;
        return *this;
    }
    // The engine's own words behind a text of ours: for whoever helps the user, never in
    // the user's box itself.
    const QString& detail() const { return m_detail; }
    DbError& withDetail(const QString& detail)
    {
        m_detail = detail;
        return *this;
    }
    // What of the text is ours (nothing of an error the engine raised as it came), and the
    // engine's own words: those of such an error, those a text of ours quotes, else the
    // detail behind a text of ours. A box shows the one, its detail the other.
    QString ownText() const { return m_engine ? QString() : m_words.isEmpty() ? text() : m_own; }
    QString engineWords() const { return m_engine ? text() : m_words.isEmpty() ? m_detail : m_words; }
    // The connection went while a commit was on its way: the server may have committed
    // it, so nobody may say the work was not written.
    bool outcomeUnknown() const { return m_outcomeUnknown; }
    DbError& markOutcomeUnknown()
    {
        m_outcomeUnknown = true;
        return *this;
    }

private:
    long m_gds;
    int m_sql;
    bool m_shown = false;
    bool m_outcomeUnknown = false;
    bool m_engine = false;
    QString m_detail;
    QString m_own, m_words; // a text of ours quoting the engine's words
};

} // namespace orven
