/*
 * Splits an isql-style script into statements and runs them one by one in a transaction.
 * splitScript() walks the text, steps over what skipSqlLiteral() reports, cuts at the current
 * terminator and lets a SET TERM statement change that terminator. runScript() then skips isql
 * client commands, turns COMMIT into commitRetaining(), and commits after each DDL statement. A
 * failing statement is rethrown with its first line added to the engine's message, keeping the
 * engine's codes.
 */
#include "Firebird.h"

#include <QRegularExpression>

namespace orven {

namespace {

// Drops leading blanks and comments so a statement starts at its first keyword.
QString stripLeading(const QString& s)
{
    int i = 0;
    const int n = s.size();
    for (;;) {
        while (i < n && s[i].isSpace())
            ++i;
        if (i + 1 < n && s[i] == '-' && s[i + 1] == '-') {
            const int e = s.indexOf('\n', i);
            i = e < 0 ? n : e + 1;
        } else if (i + 1 < n && s[i] == '/' && s[i + 1] == '*') {
            const int e = s.indexOf(QStringLiteral("*/"), i + 2);
            i = e < 0 ? n : e + 2;
        } else {
            break;
        }
    }
    return s.mid(i).trimmed();
}

bool startsWithWord(const QString& s, const char* word)
{
    static const QRegularExpression ws(QStringLiteral("\\s+"));
    // Only the first whitespace-separated word is compared, case-insensitively, so "create table"
    // matches CREATE but "CREATED" does not.
    return s.section(ws, 0, 0).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isDdl(const QString& s)
{
    for (const char* w : {"CREATE", "ALTER", "DROP", "RECREATE", "DECLARE", "COMMENT", "GRANT", "REVOKE"})
        if (startsWithWord(s, w))
            return true;
    // SET GENERATOR and SET STATISTICS are committed like DDL.
    static const QRegularExpression setGen(QStringLiteral("^SET\\s+(GENERATOR|STATISTICS)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    return setGen.match(s).hasMatch();
}

// isql commands that have no meaning through the client API.
bool isClientCommand(const QString& s)
{
    static const QRegularExpression re(
        QStringLiteral(
            "^(SET\\s+(SQL\\s+DIALECT|NAMES|AUTODDL|ECHO|LIST|BAIL|HEADING|COUNT|STATS|PLAN|TIME|WARNINGS|BLOB)|CONNECT|CREATE\\s+DATABASE|INPUT|OUTPUT|SHOW|QUIT|EXIT)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(s).hasMatch();
}

} // namespace

QStringList splitScript(const QString& script)
{
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    QString term = QStringLiteral(";");
    const int n = script.size();
    int start = 0;
    int i = 0;
    auto flush = [&](int end) {
        const QString stmt = stripLeading(script.mid(start, end - start));
        if (stmt.isEmpty())
            return;
        // SET TERM ^ is never run itself: it only makes ^ the terminator, so later semicolons
        // inside a procedure body no longer cut.
        const auto m = setTerm.match(stmt);
        if (m.hasMatch())
            term = m.captured(1);
        else
            out.append(stmt);
    };
    while (i < n) {
        // When skipSqlLiteral() returns a position, scanning resumes there, so the text it steps
        // over is never checked for the terminator.
        if (const int j = skipSqlLiteral(script, i); j >= 0) {
            i = j;
        } else if (QStringView(script).mid(i).startsWith(term)) {
            const int len = term.size(); // flush may change the terminator
            flush(i);
            i += len;
            start = i;
        } else {
            ++i;
        }
    }
    // The text after the last terminator is still emitted as a statement.
    flush(n);
    return out;
}

void runScript(Transaction& tr, const QString& script)
{
    for (const QString& stmt : splitScript(script)) {
        if (isClientCommand(stmt))
            continue;
        if (startsWithWord(stmt, "COMMIT")) {
            // commitRetaining() keeps the transaction running for the statements that follow.
            tr.commitRetaining();
            continue;
        }
        try {
            tr.ensureActive();
            auto ps = tr.prepare(stmt);
            ps->execute({});
            ps->closeCursor();
            // Later statements must see the new objects.
            if (isDdl(stmt))
                tr.commitRetaining();
        } catch (const DbError& e) {
            const QString firstLine = stmt.section('\n', 0, 0).trimmed();
            throw DbError(QStringLiteral("Błąd polecenia skryptu: %1\n%2").arg(firstLine, e.text()), e.gdsCode(),
                          e.sqlCode());
        }
    }
}

} // namespace orven
