/*
 * Runs one prepared SQL statement on a Firebird attachment and turns its messages into the
 * program's values. The constructor encodes and prepares the SQL, recording the input and output
 * column descriptions, the output FieldDefs and a buffer for one output message. execute plans
 * each parameter's wire type (buildInput, then planParameter, buildInputMetadata and writeInput),
 * then either opens a cursor or runs the statement once, keeping a single output row in
 * m_pendingRow. Rows are read one at a time into a Row by decodeRow, or in bulk into a RowStore by
 * decodeInto, either on this thread, through a BatchRing with a decoder thread, or from the
 * read-ahead that readAhead starts. A fetch failure is kept in m_cut and thrown again by every
 * later fetch until closeCursor clears it.
 */
#include "FbStatement.h"
#include "RowStore.h"
#include "BatchRing.h"
#include "DecimalText.h"
#include "RunningParameterNames.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>
#include <thread>

namespace orven {
using namespace Firebird;
using namespace detail;

namespace {

// Character set ids as charSetId gives them: OCTETS marks raw bytes, UTF8 and UNICODE_FSS widen a
// column's byte length per character, and WIN1250 selects the code-page path.
constexpr unsigned kCsOctets = 1;
constexpr unsigned kCsUnicodeFss = 3;
constexpr unsigned kCsUtf8 = 4;
constexpr unsigned kCsWin1250 = 51;
// A fetch decodes on a second thread only past its first this many rows (a list's slice
// of 256, a document's positions, a picker's first screen never do).
constexpr qsizetype kOverlapFrom = 2048;

// A column's or parameter's character set id as the message names it (the high byte
// can carry the collation).
unsigned charSetId(unsigned cs) { return cs & 0xffu; }

// The engine's texts of one column: WIN1250 through the table, the rest as UTF-8 (the
// client sets UTF8 and UNICODE_FSS, and NONE, which we always sent as UTF-8).
ClientText textOfColumn(unsigned cs) { return charSetId(cs) == kCsWin1250 ? ClientText::Win1250 : ClientText::Utf8; }

// A type is read first and the character set or subtype second. An integer type with a negative
// scale is an exact decimal: a NUMERIC(15,2) arrives as SQL_INT64 with scale -2 and gives Numeric.
// CHAR and VARCHAR in OCTETS and any BLOB not of subtype 1 give Blob. Any other type gives
// Unknown.
FieldType fieldTypeOf(unsigned type, int scale, int subType, unsigned charSet)
{
    switch (type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: return scale < 0 ? FieldType::Numeric : FieldType::Integer;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return FieldType::Double;
    case SQL_TYPE_DATE: return FieldType::Date;
    case SQL_TYPE_TIME: return FieldType::Time;
    case SQL_TIMESTAMP: return FieldType::Timestamp;
    case SQL_TEXT:
    case SQL_VARYING: return charSet == kCsOctets ? FieldType::Blob : FieldType::String;
    case SQL_BLOB: return subType == 1 ? FieldType::String : FieldType::Blob;
    case SQL_BOOLEAN: return FieldType::Boolean;
    default: return FieldType::Unknown;
    }
}

// The most bytes one character can take, so a UTF8 VARCHAR(10), whose declared length is 40 bytes,
// gets a size of 10. Every other set counts one byte per character.
int bytesPerChar(unsigned charSet) { return charSet == kCsUtf8 ? 4 : charSet == kCsUnicodeFss ? 3 : 1; }

QDate decodeDate(ISC_DATE d)
{
    unsigned y, m, day;
    util()->decodeDate(d, &y, &m, &day);
    return QDate(int(y), int(m), int(day));
}

QTime decodeTime(ISC_TIME t)
{
    unsigned h, m, s, frac;
    util()->decodeTime(t, &h, &m, &s, &frac);
    // The engine's fraction is in 1/10 000 s, so dividing by 10 gives milliseconds and drops the
    // last digit: 12345 becomes 1234 ms.
    return QTime(int(h), int(m), int(s), int(frac / 10));
}

ISC_DATE encodeDate(const QDate& d)
{
    return util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
}
ISC_TIME encodeTime(const QTime& t)
{
    // Milliseconds times 10 give the engine's units back, so 1234 ms is written as 12340.
    return util()->encodeTime(unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()), unsigned(t.msec()) * 10);
}

// memcpy reads a value at any offset of a message buffer without assuming its alignment.
template <typename T> T readAt(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T> void writeAt(unsigned char* p, T v) { std::memcpy(p, &v, sizeof v); }

// Picks the store's UTF-8 or CP1250 text setter by the column's character set, as textOfColumn
// decides.
void setText(RowStore& store, qsizetype row, int col, const char* s, qsizetype len, unsigned charSet)
{
    if (textOfColumn(charSet) == ClientText::Utf8)
        store.setTextUtf8(row, col, s, len);
    else
        store.setTextCp1250(row, col, s, len);
}

} // namespace

// The SQL is coded once, in the connection's client text, into m_text, which ensurePrepared
// reuses. A text that cannot be coded is raised before anything is prepared.
FbStatement::FbStatement(TransactionImpl* tr, const QString& sql) : m_tr(tr), m_conn(&tr->connection())
{
    if (const auto e = encodeSql(m_conn->text, sql, m_text))
        m_conn->raise(*e);
    prepareOn(tr->tra);
}

// Prepares again after release has freed the statement. When the statement has been cut from its
// connection, or opening the transaction left no attachment, it throws statementClosed instead.
void FbStatement::ensurePrepared()
{
    if (m_stmt)
        return;
    if (!m_conn)
        throw statementClosed();
    // Starts the transaction, opening a lost connection again first.
    ITransaction* tra = transaction();
    if (!m_conn->att)
        throw statementClosed();
    prepareOn(tra);
}

void FbStatement::prepareOn(ITransaction* tra)
{
    Status st;
    // The flag given to every later poZakonczeniu call on this statement's handles is taken here,
    // at preparation.
    m_wlasnySilnika = m_conn->silnik != nullptr;
    m_stmt = m_conn->att->prepare(&st, tra, unsigned(m_text.size()), m_text.constData(), SQL_DIALECT_V6,
                                  IStatement::PREPARE_PREFETCH_METADATA);
    if (st.failed())
        m_conn->raise(st);
    // The cursor flag chooses the path in execute: openCursor for a result set, otherwise a single
    // execute.
    m_hasCursor = (m_stmt->getFlags(&st) & IStatement::FLAG_HAS_CURSOR) != 0;
    // Only these statement types count as writes; execute adds the flag, as 0 or 1, to the
    // transaction's writes on each run.
    switch (m_stmt->getType(&st)) {
    case isc_info_sql_stmt_insert:
    case isc_info_sql_stmt_update:
    case isc_info_sql_stmt_delete:
    case isc_info_sql_stmt_ddl:
    case isc_info_sql_stmt_exec_procedure:
    case isc_info_sql_stmt_set_generator: m_writes = true; break;
    default: m_writes = false; break;
    }

    // The declared input metadata is read only for its column descriptions and released at once.
    // The metadata actually sent is built for each set of run types in buildInputMetadata.
    IMessageMetadata* in = m_stmt->getInputMetadata(&st);
    if (st.failed()) {
        release();
        m_conn->raise(st);
    }
    const unsigned inCount = in->getCount(&st);
    m_inCols.resize(inCount);
    for (unsigned i = 0; i < inCount; ++i) {
        ColumnInfo& c = m_inCols[i];
        // Clearing the low bit drops the nullable flag of an engine type code, so every later
        // comparison is against the base type: 497 (SQL_VARYING with the flag) becomes 496.
        c.type = in->getType(&st, i) & ~1u;
        c.scale = in->getScale(&st, i);
        c.length = in->getLength(&st, i);
        c.subType = in->getSubType(&st, i);
        c.charSet = in->getCharSet(&st, i);
    }
    in->release();

    // The output metadata stays held: cursor opening and execute use it, and the offsets below
    // point into m_outBuf.
    m_outMeta = m_stmt->getOutputMetadata(&st);
    if (st.failed()) {
        release();
        m_conn->raise(st);
    }
    const unsigned outCount = m_outMeta->getCount(&st);
    m_outCols.resize(outCount);
    m_fields.resize(int(outCount));
    for (unsigned i = 0; i < outCount; ++i) {
        ColumnInfo& c = m_outCols[i];
        c.type = m_outMeta->getType(&st, i) & ~1u;
        c.scale = m_outMeta->getScale(&st, i);
        c.length = m_outMeta->getLength(&st, i);
        c.subType = m_outMeta->getSubType(&st, i);
        c.charSet = m_outMeta->getCharSet(&st, i);
        c.offset = m_outMeta->getOffset(&st, i);
        c.nullOffset = m_outMeta->getNullOffset(&st, i);
        FieldDef& f = m_fields[int(i)];
        // The alias wins over the column name, so "SELECT x AS total" gives a field named total.
        f.name = name(m_outMeta->getAlias(&st, i));
        if (f.name.isEmpty())
            f.name = name(m_outMeta->getField(&st, i));
        f.origin = name(m_outMeta->getRelation(&st, i));
        f.type = fieldTypeOf(c.type, c.scale, c.subType, c.charSet);
        // A negative engine scale becomes a positive count of decimals: -2 gives 2.
        f.scale = c.scale < 0 ? -c.scale : 0;
        // Text columns get a size in characters and integer columns a size in bytes; other types
        // set neither.
        if (c.type == SQL_TEXT || c.type == SQL_VARYING)
            f.size = int(c.length) / bytesPerChar(c.charSet);
        else if (c.type == SQL_SHORT || c.type == SQL_LONG || c.type == SQL_INT64)
            f.bytes = int(c.length);
        f.required = !m_outMeta->isNullable(&st, i);
        f.displayLabel = f.name;
    }
    // The buffer holds exactly one message, zeroed. A failure of any metadata call made with st so
    // far is caught here, and the statement is freed before the raise.
    m_outBuf.assign(m_outMeta->getMessageLength(&st), 0);
    if (st.failed()) {
        release();
        m_conn->raise(st);
    }
    // Registered with both the connection and the transaction, so they can reach the statement;
    // the destructor removes it from both.
    m_conn->statements.insert(this);
    m_tr->statements.insert(this);
}

FbStatement::~FbStatement()
{
    release();
    if (m_conn)
        m_conn->statements.remove(this);
    if (m_tr)
        m_tr->statements.remove(this);
}

void FbStatement::release(const std::exception_ptr& cutBy)
{
    // The cutting exception is kept only when a cursor or read-ahead was live, so a later fetch
    // throws that reason instead of quietly ending.
    if (cutBy && (m_cursor || m_ahead))
        m_cut = cutBy;
    // The read-ahead, built on this cursor, is dropped before the cursor is closed.
    m_ahead.reset();
    Status st;
    if (m_cursor) {
        m_cursor->close(&st);
        poZakonczeniu(st, m_cursor, m_wlasnySilnika);
        m_cursor = nullptr;
        // The status is cleared so freeing the statement reports only its own outcome.
        st.clear();
    }
    if (m_inMeta) {
        m_inMeta->release();
        m_inMeta = nullptr;
        m_inTypes.clear();
    }
    if (m_outMeta) {
        m_outMeta->release();
        m_outMeta = nullptr;
    }
    // m_conn and m_tr stay set, so ensurePrepared can prepare the statement again later.
    if (m_stmt) {
        m_stmt->free(&st);
        poZakonczeniu(st, m_stmt, m_wlasnySilnika);
        m_stmt = nullptr;
    }
}

ConnectionImpl& FbStatement::conn() const
{
    // Every use of the attachment after release or detachment ends here with statementClosed
    // rather than a null statement.
    if (!m_conn || !m_stmt)
        throw statementClosed();
    return *m_conn;
}

ITransaction* FbStatement::transaction() const
{
    if (!m_tr)
        conn().raise(DbError(QStringLiteral("Transakcja polecenia SQL już nie istnieje.")));
    // The transaction is started if needed; one marked lost is raised as the connection's
    // lost-transaction error rather than used.
    m_tr->ensureActive();
    if (m_tr->lost)
        m_conn->raise(m_conn->lostTransaction());
    return m_tr->tra;
}

void FbStatement::closeCursor()
{
    // Unlike release, this also clears the pending row and the kept failure, so the next execute
    // starts with no cut.
    m_ahead.reset();
    m_pendingRow = false;
    m_cut = nullptr;
    if (m_cursor) {
        Status st;
        m_cursor->close(&st);
        poZakonczeniu(st, m_cursor, m_wlasnySilnika);
        m_cursor = nullptr;
    }
}

// Writes the bytes as a new BLOB in this statement's transaction, in segments of 32768 bytes: 70
// 000 bytes go as 32768, 32768 and 4464. Empty data gives an empty BLOB. The id returned goes into
// the input message.
ISC_QUAD FbStatement::writeBlob(const QByteArray& data)
{
    Status st;
    ISC_QUAD id {};
    IBlob* blob = conn().att->createBlob(&st, transaction(), &id, 0, nullptr);
    if (st.failed())
        conn().raise(st);
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0 && !st.failed()) {
        const unsigned n = unsigned(std::min<qsizetype>(left, 32768));
        blob->putSegment(&st, n, p);
        p += n;
        left -= n;
    }
    // On a failed segment the BLOB is cancelled, not closed, and the first failure is raised.
    if (st.failed()) {
        Status st2;
        blob->cancel(&st2);
        poZakonczeniu(st2, blob, m_wlasnySilnika);
        conn().raise(st);
    }
    closeBlob(blob);
    return id;
}

void FbStatement::closeBlob(IBlob* blob)
{
    Status st;
    blob->close(&st);
    poZakonczeniu(st, blob, m_wlasnySilnika);
    if (st.failed())
        conn().raise(st);
}

// Reads a whole BLOB through a 32 KB buffer. RESULT_SEGMENT means the segment did not fit and more
// of it follows; any other non-OK result ends the loop after appending what came. On failure the
// BLOB is released without closing and the error raised.
QByteArray FbStatement::readBlob(ISC_QUAD id)
{
    Status st;
    IBlob* blob = conn().att->openBlob(&st, transaction(), &id, 0, nullptr);
    if (st.failed())
        conn().raise(st);
    QByteArray out;
    char buf[32768];
    for (;;) {
        unsigned len = 0;
        const int r = blob->getSegment(&st, sizeof buf, buf, &len);
        if (st.failed())
            break;
        out.append(buf, qsizetype(len));
        if (r != IStatus::RESULT_OK && r != IStatus::RESULT_SEGMENT)
            break;
    }
    if (st.failed()) {
        blob->release();
        conn().raise(st);
    }
    closeBlob(blob);
    return out;
}

namespace {

bool isNumberValue(const Value& v)
{
    const FieldType t = v.type();
    // Boolean counts as a number here, so a true or false value takes the numeric encodings below
    // rather than the text one.
    return !v.isNull()
        && (t == FieldType::Integer || t == FieldType::Numeric || t == FieldType::Double || t == FieldType::Boolean);
}

// The value as an exact decimal when it is a number or text that reads as one.
std::optional<Decimal> exactNumber(const Value& v)
{
    // Text is trimmed before it is read, so " 12.50 " gives a decimal; dates, times and BLOBs give
    // nothing.
    if (isNumberValue(v))
        return v.toDecimal();
    if (v.type() == FieldType::String)
        return detail::parseDecimal(v.toString().trimmed());
    return std::nullopt;
}

} // namespace

QByteArray FbStatement::encodeParam(unsigned i, const QString& text, unsigned charSet) const
{
    // UTF8, UNICODE_FSS, NONE and every set other than WIN1250 receive UTF-8.
    if (textOfColumn(charSet) == ClientText::Utf8)
        return text.toUtf8();
    QByteArray out;
    // A character outside WIN1250 raises a DbError, coded Transliteracja, naming the parameter by
    // its running name and the character. buildInput codes every text before writeInput writes any
    // BLOB, so such a text writes nothing.
    if (qsizetype bad = 0; !ini::cp1250::encode(text, out, &bad)) {
        const QString pole = detail::RunningParameterNames::name(int(i));
        m_conn->raise(DbError(QStringLiteral("Pole \"%1\" zawiera znak „%2”, którego baza danych nie może zapisać "
                                             "(strona kodowa WIN1250). Nic nie zostało zapisane.")
                                  .arg(pole, ini::cp1250::characterAt(text, bad)),
                              KodBledu::Transliteracja, sqlCodeOf(KodBledu::Transliteracja)));
    }
    return out;
}

namespace {

// An untyped parameter (e.g. "? IS NULL") travels as the value's own type.
unsigned untypedType(const Value& v, int& scale)
{
    // A Numeric travels as SQL_INT64 with its own scale: a Decimal of 12345 with scale 2 gives
    // scale -2. Strings and any type not listed travel as VARCHAR.
    switch (v.type()) {
    case FieldType::Integer: scale = 0; return SQL_INT64;
    case FieldType::Numeric: scale = -v.toDecimal().scale; return SQL_INT64;
    case FieldType::Double: return SQL_DOUBLE;
    case FieldType::Boolean: return SQL_BOOLEAN;
    case FieldType::Date: return SQL_TYPE_DATE;
    case FieldType::Time: return SQL_TYPE_TIME;
    case FieldType::Timestamp: return SQL_TIMESTAMP;
    default: return SQL_VARYING;
    }
}

} // namespace

void FbStatement::buildInput(const QVector<Value>& values)
{
    // The value count must match the statement's parameter count exactly, or a DbError is raised
    // before anything is planned.
    ConnectionImpl& c = conn();
    const unsigned count = unsigned(m_inCols.size());
    if (unsigned(values.size()) != count)
        c.raise(
            DbError(QStringLiteral("Polecenie SQL oczekuje %1 parametrów, podano %2.").arg(count).arg(values.size())));

    // Each parameter travels in the form that keeps it exact; the engine converts the rest
    // (text to dates or numbers) and reports what it cannot. Every text is coded here,
    // before the first BLOB is written, so a text the database cannot hold writes nothing.
    const unsigned textParamCharSet = c.text == ClientText::Win1250 ? kCsWin1250 : kCsUtf8;
    m_runTypes.resize(count);
    m_runEnc.resize(count);
    m_runInts.resize(count);
    m_runBytes.resize(count);
    for (unsigned i = 0; i < count; ++i)
        planParameter(i, values[int(i)], textParamCharSet);
    // The input metadata is built again only when this run's types differ from the last built
    // ones. Repeated runs with the same shapes reuse m_inMeta and m_inBuf, but a text longer than
    // the last one changes its planned length and rebuilds.
    if (!m_inMeta || m_runTypes != m_inTypes)
        buildInputMetadata();
    writeInput(values);
}

void FbStatement::planParameter(unsigned i, const Value& v, unsigned textParamCharSet)
{
    // Each parameter starts from its declared column type; the cases below replace it when the
    // value needs another encoding.
    const ColumnInfo& col = m_inCols[i];
    InType& s = m_runTypes[i];
    s = InType {col.type, col.length, col.scale, col.subType, col.charSet};
    // A NULL keeps its declared type with only the null flag set. An untyped NULL, as in "? IS
    // NULL", gets VARCHAR(1) so the message still has a type for it.
    if (v.isNull()) {
        m_runEnc[i] = Enc::Null;
        if (col.type == SQL_NULL)
            s = InType {SQL_VARYING, 1, 0, 0, textParamCharSet};
        return;
    }
    int scale = col.scale;
    // SQL_NULL marks a parameter the engine gave no type, so its type comes from the value, and
    // scale may be set too.
    const unsigned baseType = col.type == SQL_NULL ? untypedType(v, scale) : col.type;
    switch (baseType) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: planInteger(i, v, scale, textParamCharSet); break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        // Numbers and texts that read as numbers travel as DOUBLE; any other value goes as text
        // for the engine to convert or refuse.
        if (isNumberValue(v) || exactNumber(v)) {
            m_runEnc[i] = Enc::Double;
            s = InType {SQL_DOUBLE, 8, 0, 0, 0};
        } else {
            planText(i, v, textParamCharSet);
        }
        break;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TIMESTAMP: planTemporal(i, v, baseType, textParamCharSet); break;
    case SQL_BOOLEAN:
        if (isNumberValue(v)) {
            m_runEnc[i] = Enc::Bool;
            s = InType {SQL_BOOLEAN, 1, 0, 0, 0};
        } else {
            planText(i, v, textParamCharSet);
        }
        break;
    case SQL_BLOB:
        m_runEnc[i] = Enc::Blob;
        // Binary values, and any value for a non-text BLOB, go as their bytes; a text for a
        // subtype 1 BLOB is coded in the column's character set.
        m_runBytes[i] = (v.type() == FieldType::Blob || col.subType != 1) ? v.toBytes()
                                                                          : encodeParam(i, v.toString(), col.charSet);
        // Length 8 is the size of the BLOB id that writeInput puts in the message.
        s = InType {SQL_BLOB, 8, 0, col.subType, col.charSet};
        break;
    default: planText(i, v, textParamCharSet); break;
    }
}

// A text column keeps its own character set; every other column receives the connection's. The
// length is the largest of declared length, byte count and 1: a UTF8 VARCHAR(10) (40 bytes) with a
// 5-byte text is planned as 40; with a 60-byte text, as 60; an empty text still gets 1.
void FbStatement::planText(unsigned i, const Value& v, unsigned textParamCharSet)
{
    const ColumnInfo& col = m_inCols[i];
    const bool textColumn = col.type == SQL_TEXT || col.type == SQL_VARYING;
    const unsigned cs = textColumn ? col.charSet : textParamCharSet;
    m_runEnc[i] = Enc::Text;
    m_runBytes[i] = v.type() == FieldType::Blob ? v.toBytes() : encodeParam(i, v.toString(), cs);
    const unsigned declared = textColumn ? col.length : 0;
    m_runTypes[i] = InType {SQL_VARYING, std::max<unsigned>({declared, unsigned(m_runBytes[i].size()), 1u}), 0, 0, cs};
}

// Non-numeric values fall back to text. A number is rescaled to the column's scale: "12.5" for
// NUMERIC(10,2) is unscaled 125 with scale 1 and becomes 1250. The 128-bit result lets a value
// beyond 64 bits be detected and raised with the parameter's 1-based number.
void FbStatement::planInteger(unsigned i, const Value& v, int scale, unsigned textParamCharSet)
{
    const auto d = exactNumber(v);
    if (!d) {
        planText(i, v, textParamCharSet);
        return;
    }
    const __int128 u = detail::rescale(d->unscaled, d->scale, -scale);
    if (u > std::numeric_limits<std::int64_t>::max() || u < std::numeric_limits<std::int64_t>::min())
        conn().raise(
            DbError(QStringLiteral("Parametr %1: wartość %2 jest poza zakresem.").arg(i + 1).arg(v.toString())));
    m_runEnc[i] = Enc::Int64;
    m_runInts[i] = std::int64_t(u);
    m_runTypes[i] = InType {SQL_INT64, 8, scale, 0, 0};
}

// Date and Timestamp values are sent in the column's own temporal type; a Time value only to a
// TIME column. Any other value goes as text. Length is 8 for a timestamp and 4 for a date or time.
void FbStatement::planTemporal(unsigned i, const Value& v, unsigned baseType, unsigned textParamCharSet)
{
    const FieldType t = v.type();
    const bool temporal
        = t == FieldType::Date || t == FieldType::Timestamp || (t == FieldType::Time && baseType == SQL_TYPE_TIME);
    if (!temporal) {
        planText(i, v, textParamCharSet);
        return;
    }
    m_runEnc[i] = baseType == SQL_TYPE_DATE ? Enc::Date : baseType == SQL_TYPE_TIME ? Enc::Time : Enc::Timestamp;
    m_runTypes[i] = InType {baseType, baseType == SQL_TIMESTAMP ? 8u : 4u, 0, 0, 0};
}

// The input message's metadata for the types of this run, with its offsets and buffer.
void FbStatement::buildInputMetadata()
{
    ConnectionImpl& c = conn();
    const unsigned count = unsigned(m_runTypes.size());
    Status st;
    // The builder starts from the statement's own input metadata, so the parameter count stays,
    // and each parameter is overwritten with its planned type.
    IMessageMetadata* base = m_stmt->getInputMetadata(&st);
    if (st.failed())
        c.raise(st);
    IMetadataBuilder* b = base->getBuilder(&st);
    base->release();
    if (st.failed())
        c.raise(st);
    for (unsigned i = 0; i < count; ++i) {
        b->setType(&st, i, m_runTypes[i].type);
        b->setLength(&st, i, m_runTypes[i].length);
        b->setScale(&st, i, m_runTypes[i].scale);
        b->setSubType(&st, i, m_runTypes[i].subType);
        b->setCharSet(&st, i, m_runTypes[i].charSet);
    }
    IMessageMetadata* meta = b->getMetadata(&st);
    b->release();
    if (st.failed())
        c.raise(st);
    // The old metadata is released only once the new one exists, so a failure above leaves the
    // previous state intact. m_inTypes records what was built for the comparison in buildInput.
    if (m_inMeta)
        m_inMeta->release();
    m_inMeta = meta;
    m_inTypes = m_runTypes;
    m_inOffsets.resize(count);
    m_inNullOffsets.resize(count);
    for (unsigned i = 0; i < count; ++i) {
        m_inOffsets[i] = meta->getOffset(&st, i);
        m_inNullOffsets[i] = meta->getNullOffset(&st, i);
    }
    // Offsets and the zeroed buffer are taken from the new metadata, since changed lengths move
    // every later parameter.
    m_inBuf.assign(meta->getMessageLength(&st), 0);
    if (st.failed())
        c.raise(st);
}

// The values into the input message as planned.
void FbStatement::writeInput(const QVector<Value>& values)
{
    unsigned char* buf = m_inBuf.data();
    const unsigned count = unsigned(m_runEnc.size());
    for (unsigned i = 0; i < count; ++i) {
        const Value& v = values[int(i)];
        unsigned char* p = buf + m_inOffsets[i];
        // Every parameter gets its null indicator, -1 for NULL and 0 otherwise, before its data is
        // written.
        writeAt<ISC_SHORT>(buf + m_inNullOffsets[i], m_runEnc[i] == Enc::Null ? -1 : 0);
        switch (m_runEnc[i]) {
        case Enc::Null: break;
        case Enc::Int64: writeAt<std::int64_t>(p, m_runInts[i]); break;
        case Enc::Double:
            // A non-number value is written as its decimal's unscaled value over 10 to the power
            // of its scale: unscaled 1250 with scale 2 gives 12.5.
            writeAt<double>(
                p, isNumberValue(v) ? v.toDouble() : v.toDecimal().unscaled / std::pow(10.0, v.toDecimal().scale));
            break;
        case Enc::Bool: writeAt<FB_BOOLEAN>(p, v.toBool() ? FB_TRUE : FB_FALSE); break;
        case Enc::Date: writeAt<ISC_DATE>(p, encodeDate(v.toDate())); break;
        case Enc::Time: writeAt<ISC_TIME>(p, encodeTime(v.toTime())); break;
        case Enc::Timestamp: {
            const QDateTime dt = v.toDateTime();
            ISC_TIMESTAMP ts {encodeDate(dt.date()), encodeTime(dt.time())};
            writeAt<ISC_TIMESTAMP>(p, ts);
            break;
        }
        case Enc::Text: {
            const QByteArray& b = m_runBytes[i];
            // VARCHAR layout: a 2-byte length, then the bytes. The planned length is at least the
            // byte count, so the bytes fit.
            writeAt<ISC_USHORT>(p, ISC_USHORT(b.size()));
            std::memcpy(p + 2, b.constData(), size_t(b.size()));
            break;
        }
        case Enc::Blob:
            // The BLOB is created only now, in the transaction, after every text has been coded;
            // its id goes into the message.
            writeAt<ISC_QUAD>(p, writeBlob(m_runBytes[i]));
            m_runBytes[i] = QByteArray(); // a large BLOB is not kept until the next run
            break;
        }
    }
}

void FbStatement::execute(const QVector<Value>& positional)
{
    // The order matters: the old cursor and its kept failure go first, then the statement is
    // prepared again if needed, and the transaction is started before any BLOB parameter is
    // written into it.
    closeCursor();
    m_affected = 0;
    ensurePrepared();
    ConnectionImpl& c = conn();
    ITransaction* tra = transaction();
    buildInput(positional);
    Status st;
    // A cursor statement reports no affected rows: m_affected stays 0.
    if (m_hasCursor) {
        m_cursor = m_stmt->openCursor(&st, tra, m_inMeta, m_inBuf.data(), m_outMeta, 0);
        if (st.failed()) {
            m_cursor = nullptr;
            c.raise(st);
        }
        m_tr->writes += m_writes;
        return;
    }
    // Without a cursor, output columns mean one row comes back with the execute; it waits in
    // m_outBuf for the next fetch.
    const bool outputs = !m_outCols.empty();
    m_stmt->execute(&st, tra, m_inMeta, m_inBuf.data(), outputs ? m_outMeta : nullptr,
                    outputs ? m_outBuf.data() : nullptr);
    if (st.failed())
        c.raise(st);
    m_tr->writes += m_writes;
    m_pendingRow = outputs;
    // A failure to read the affected count is not raised; the count is just 0.
    m_affected = qint64(m_stmt->getAffectedRecords(&st));
    if (st.failed())
        m_affected = 0;
}

// Once a fetch has failed, every later fetch throws the same exception, until closeCursor in the
// next execute clears it.
template <typename Fetch> bool FbStatement::cutOnFailure(Fetch fetch)
{
    if (m_cut)
        std::rethrow_exception(m_cut);
    try {
        return fetch();
    } catch (...) {
        m_cut = std::current_exception();
        throw;
    }
}

bool FbStatement::fetch(Row& row)
{
    return cutOnFailure([&] { return fetchOpen(row); });
}

bool FbStatement::fetchOpen(Row& row)
{
    // The row of a single execute comes first and only once.
    if (m_pendingRow) {
        m_pendingRow = false;
        decodeRow(row);
        return true;
    }
    if (m_ahead) {
        // A read-ahead message is copied into m_outBuf so decodeRow reads it as it would a fetched
        // one.
        if (!takeAhead(1, [&](const unsigned char* m) { std::memcpy(m_outBuf.data(), m, m_outBuf.size()); }))
            return false;
        decodeRow(row);
        return true;
    }
    if (!m_cursor || !nextMessage())
        return false;
    decodeRow(row);
    return true;
}

// The next row into the message buffer; false (the cursor closed) once the result has
// ended. The engine's error closes the cursor and is raised.
bool FbStatement::nextMessage()
{
    Status st;
    // A non-OK result without failure means the result has ended: the cursor is closed and false
    // returned.
    const int r = m_cursor->fetchNext(&st, m_outBuf.data());
    if (st.failed()) {
        closeCursor();
        conn().raise(st);
    }
    if (r != IStatus::RESULT_OK) {
        closeCursor();
        return false;
    }
    return true;
}

// Reads every remaining row; whether the result ended is not reported.
void FbStatement::fetchInto(RowStore& store) { fetchInto(store, std::numeric_limits<qsizetype>::max()); }

bool FbStatement::fetchInto(RowStore& store, qsizetype rows)
{
    return cutOnFailure([&] { return fetchOpen(store, rows); });
}

bool FbStatement::fetchOpen(RowStore& store, qsizetype rows)
{
    qsizetype n = 0;
    // A pending single row counts as the first of `rows`; with rows 0 it is left pending.
    if (m_pendingRow && rows > 0) {
        m_pendingRow = false;
        decodeInto(store, m_outBuf.data());
        ++n;
    }
    if (m_ahead)
        return takeAhead(rows - n, [&](const unsigned char* m) { decodeInto(store, m); });
    if (!m_cursor)
        return false;
    // The first rows on this thread: a result that turns out short (most are) never pays
    // for a second one.
    if (!fetchHere(store, n, rows - n > kOverlapFrom ? n + kOverlapFrom : rows))
        return false;
    // True means `rows` were delivered and the result may have more; false means it has ended.
    if (n == rows)
        return true;
    // BLOB columns are read through the attachment while decoding, so those results stay on this
    // thread.
    if (hasBlobs())
        return fetchHere(store, n, rows);
    return fetchOverlapped(store, rows, n);
}

// Rows fetched and decoded on this thread, counted in `n`, up to `until`; false once the
// result has ended.
bool FbStatement::fetchHere(RowStore& store, qsizetype& n, qsizetype until)
{
    // n counts across calls, so the caller knows how many rows were delivered when this returns
    // false.
    for (; n < until; ++n) {
        if (!nextMessage())
            return false;
        decodeInto(store, m_outBuf.data());
    }
    return true;
}

// A long fetch: the engine fills a ring of message batches while a second thread decodes
// the filled ones into the store, so decoding texts and touching the store's new memory
// no longer add to the engine's time. Rows come in the engine's order, and a failure
// keeps every row fetched before it, as the one-thread loop does. Blobs are read through
// the attachment while decoding, so results with blobs never come here.
bool FbStatement::fetchOverlapped(RowStore& store, qsizetype rows, qsizetype n)
{
    // Each ring slot holds one message of this statement's size, and the engine fetches straight
    // into the slots.
    detail::BatchRing ring(m_outBuf.size());
    Status st;
    bool ended = false, failed = false;
    {
        std::thread decoder;
        // Made before the thread starts: however the fetch ends, it is joined.
        detail::JoinDecoder join {ring, decoder};
        try {
            decoder = std::thread([&] { ring.decodeAll([&](const unsigned char* m) { decodeInto(store, m); }); });
        } catch (const std::system_error&) {
            return fetchHere(store, n, rows); // no thread to be had: every row on this one
        }
        while (n < rows && !ended && !failed) {
            unsigned char* base = ring.nextFree();
            // Without a free batch, filling stops; the ring's failure, if any, is checked once the
            // decoder is joined.
            if (!base)
                break;
            qsizetype c = 0;
            for (; c < ring.batchRows() && n + c < rows; ++c) {
                const int r = m_cursor->fetchNext(&st, base + size_t(c) * ring.stride());
                failed = st.failed();
                ended = !failed && r != IStatus::RESULT_OK;
                if (failed || ended)
                    break;
            }
            // A partial batch is handed over too, so rows fetched before an end or failure still
            // reach the store.
            ring.filled(c);
            n += c;
        }
    }
    // This runs only after the decoder has been joined, so every filled row is in the store. A
    // decoder's exception is raised ahead of the engine's error, and any ending closes the cursor.
    if (ring.failure() || failed || ended)
        closeCursor();
    if (ring.failure())
        std::rethrow_exception(ring.failure());
    if (failed)
        conn().raise(st);
    return !ended;
}

// A list shown on its first rows: the engine gives the rest to a thread while the window
// paints; results with blobs are taken as they come.
void FbStatement::readAhead()
{
    // Skipped with no cursor, an already running read-ahead, a pending single row, or BLOB
    // columns. A failure to start the thread leaves m_ahead empty, and later fetches read the
    // cursor directly.
    if (!m_cursor || m_ahead || m_pendingRow || hasBlobs())
        return;
    try {
        m_ahead = std::make_unique<Ahead>(m_outBuf.size(), m_cursor);
    } catch (const std::system_error&) {
        // No thread to be had: the rest is taken as it is asked for, on the caller's thread.
    }
}

// Up to `rows` of the read-ahead's messages to `decode`. Short of them, the result has ended:
// the thread is joined and the cursor closed, and a failure is raised once every row before
// it is taken, as the fetch on this thread does. False once the result has ended.
template <typename Decode> bool FbStatement::takeAhead(qsizetype rows, Decode decode)
{
    // Fewer messages than asked means the result has ended; with rows 0 this returns true at once.
    if (m_ahead->ring.take(rows, decode) == rows)
        return true;
    // The read-ahead is moved out first, because closeCursor resets m_ahead, while its failure and
    // status are still needed below. The ring is stopped before the cursor is closed, since the
    // read-ahead fetches from that cursor.
    const std::unique_ptr<Ahead> ahead = std::move(m_ahead);
    ahead->ring.stop();
    closeCursor();
    if (ahead->ring.failure())
        std::rethrow_exception(ahead->ring.failure());
    if (ahead->ring.failed())
        conn().raise(ahead->st);
    return false;
}

// The message buffer straight into the store: no Value or QString per value.
void FbStatement::decodeInto(RowStore& store, const unsigned char* buf)
{
    // Engine dates count days from 17 November 1858 (Julian day 2400001); times are in 1/10 000 s.
    constexpr std::int64_t kJulianOfDayZero = 2400001;
    // A row is appended before any column is read, so a row with every column NULL still counts.
    const int n = int(m_outCols.size());
    const qsizetype row = store.appendRow();
    for (int i = 0; i < n; ++i) {
        const ColumnInfo& c = m_outCols[size_t(i)];
        if (readAt<ISC_SHORT>(buf + c.nullOffset) != 0)
            continue; // a new row is all NULL
        const unsigned char* p = buf + c.offset;
        switch (c.type) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            const std::int64_t v = c.type == SQL_SHORT ? readAt<ISC_SHORT>(p)
                : c.type == SQL_LONG                   ? readAt<ISC_LONG>(p)
                                                       : readAt<ISC_INT64>(p);
            // A scaled integer is stored unscaled with its decimals: 12345 at scale -2 is 123.45.
            if (c.scale < 0)
                store.setDecimal(row, i, v, -c.scale);
            else
                store.setInteger(row, i, v);
            break;
        }
        case SQL_FLOAT: store.setReal(row, i, double(readAt<float>(p))); break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT: store.setReal(row, i, readAt<double>(p)); break;
        // Dates are stored as Julian days: engine day 0 is Julian 2400001, engine day 1 is
        // 2400002. Times are stored in milliseconds.
        case SQL_TYPE_DATE: store.setDate(row, i, readAt<ISC_DATE>(p) + kJulianOfDayZero); break;
        case SQL_TYPE_TIME: store.setTime(row, i, readAt<ISC_TIME>(p) / 10); break;
        case SQL_TIMESTAMP: {
            const ISC_TIMESTAMP ts = readAt<ISC_TIMESTAMP>(p);
            store.setTimestamp(row, i, ts.timestamp_date + kJulianOfDayZero, ts.timestamp_time / 10);
            break;
        }
        case SQL_BOOLEAN: store.setBoolean(row, i, readAt<FB_BOOLEAN>(p) != 0); break;
        case SQL_TEXT: {
            const char* s = reinterpret_cast<const char*>(p);
            if (c.charSet == kCsOctets) {
                // An OCTETS CHAR is kept whole; trailing blanks there are data, not padding.
                store.setValue(row, i, Value(QByteArray(s, qsizetype(c.length))));
                break;
            }
            qsizetype len = qsizetype(c.length);
            // Trailing blanks of other CHAR values are padding and are trimmed before decoding.
            while (len > 0 && s[len - 1] == ' ')
                --len;
            setText(store, row, i, s, len, c.charSet);
            break;
        }
        case SQL_VARYING: {
            const ISC_USHORT len = readAt<ISC_USHORT>(p);
            const char* s = reinterpret_cast<const char*>(p + 2);
            if (c.charSet == kCsOctets)
                store.setValue(row, i, Value(QByteArray(s, len)));
            else
                setText(store, row, i, s, len, c.charSet);
            break;
        }
        case SQL_BLOB: {
            // readBlob uses the attachment; the overlapped path never sees BLOB columns, so this
            // runs on the fetching thread.
            const QByteArray data = readBlob(readAt<ISC_QUAD>(p));
            if (c.subType == 1)
                setText(store, row, i, data.constData(), data.size(), c.charSet);
            else
                store.setValue(row, i, Value(data));
            break;
        }
        default: break;
        }
    }
}

void FbStatement::decodeRow(Row& row)
{
    const unsigned char* buf = m_outBuf.data();
    const int n = int(m_outCols.size());
    // Every column gets a Value; a NULL carries its field's type, so a NULL Numeric stays Numeric.
    row.resize(n);
    for (int i = 0; i < n; ++i) {
        const ColumnInfo& c = m_outCols[size_t(i)];
        const FieldType ft = m_fields[i].type;
        if (readAt<ISC_SHORT>(buf + c.nullOffset) != 0) {
            row[i] = Value::null(ft);
            continue;
        }
        const unsigned char* p = buf + c.offset;
        switch (c.type) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            const std::int64_t v = c.type == SQL_SHORT ? readAt<ISC_SHORT>(p)
                : c.type == SQL_LONG                   ? readAt<ISC_LONG>(p)
                                                       : readAt<ISC_INT64>(p);
            // A negative scale gives an exact decimal: 12345 at scale -2 is 123.45; scale 0 gives
            // an integer.
            row[i] = c.scale < 0 ? Value(Decimal {v, -c.scale}) : Value(v);
            break;
        }
        case SQL_FLOAT: row[i] = Value(double(readAt<float>(p))); break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT: row[i] = Value(readAt<double>(p)); break;
        // Dates and times go through the engine's decoders into Qt types, where decodeInto uses
        // Julian day numbers instead.
        case SQL_TYPE_DATE: row[i] = Value(decodeDate(readAt<ISC_DATE>(p))); break;
        case SQL_TYPE_TIME: row[i] = Value(decodeTime(readAt<ISC_TIME>(p))); break;
        case SQL_TIMESTAMP: {
            const ISC_TIMESTAMP ts = readAt<ISC_TIMESTAMP>(p);
            row[i] = Value(QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time)));
            break;
        }
        case SQL_BOOLEAN: row[i] = Value(readAt<FB_BOOLEAN>(p) != 0); break;
        case SQL_TEXT: {
            const char* s = reinterpret_cast<const char*>(p);
            if (c.charSet == kCsOctets) {
                row[i] = Value(QByteArray(s, qsizetype(c.length)));
                break;
            }
            // CHAR comes padded with blanks: trailing ones are not part of the value.
            qsizetype len = qsizetype(c.length);
            while (len > 0 && s[len - 1] == ' ')
                --len;
            row[i] = Value(decodeText(s, len, textOfColumn(c.charSet)));
            break;
        }
        case SQL_VARYING: {
            const ISC_USHORT len = readAt<ISC_USHORT>(p);
            const char* s = reinterpret_cast<const char*>(p + 2);
            row[i] = c.charSet == kCsOctets ? Value(QByteArray(s, len))
                                            : Value(decodeText(s, len, textOfColumn(c.charSet)));
            break;
        }
        case SQL_BLOB: {
            const QByteArray data = readBlob(readAt<ISC_QUAD>(p));
            row[i] = c.subType == 1 ? Value(decodeText(data.constData(), data.size(), textOfColumn(c.charSet)))
                                    : Value(data);
            break;
        }
        // A type with no decoding becomes a typed NULL rather than leaving the previous value in
        // the row.
        default: row[i] = Value::null(ft); break;
        }
    }
}

} // namespace orven
