#pragma once
// A prepared statement on a Firebird attachment (Transaction::prepare): its run, its
// fetches into rows or a row store, a long result decoded on a second thread, the rest of
// a list read ahead. Inside the binding only.
#include "FirebirdDetail.h"
#include "ReadAhead.h"
#include "Sql.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

namespace orven {

namespace detail {

struct ColumnInfo {
    unsigned type = 0;
    int scale = 0;
    unsigned length = 0;
    int subType = 0;
    unsigned charSet = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

} // namespace detail

class FbStatement final : public PreparedStatement {
public:
    FbStatement(detail::TransactionImpl* tr, const QString& sql);
    ~FbStatement() override;

    const QVector<FieldDef>& outputFields() const override { return m_fields; }
    void execute(const QVector<Value>& positional) override;
    bool fetch(Row& row) override;
    void fetchInto(RowStore& store) override;
    bool fetchInto(RowStore& store, qsizetype rows) override;
    void readAhead() override;
    qint64 rowsAffected() const override { return m_affected; }
    void closeCursor() override;

    // Drops engine handles when the connection closes or the transaction goes away; the
    // next run prepares the statement again on the connection opened again. A result
    // still open is cut short by `cutBy`, which its next fetch raises.
    void release(const std::exception_ptr& cutBy = {});
    void detachTransaction() { m_tr = nullptr; }

private:
    struct InType {
        unsigned type = 0;
        unsigned length = 0;
        int scale = 0;
        int subType = 0;
        unsigned charSet = 0;
        bool operator==(const InType&) const = default;
    };
    detail::ConnectionImpl& conn() const;
    Firebird::ITransaction* transaction() const;
    void prepareOn(Firebird::ITransaction* tra);
    void ensurePrepared();
    // Names of columns and tables come in the attachment's character set.
    QString name(const char* s) const
    {
        return s ? detail::decodeText(s, qsizetype(std::strlen(s)), m_conn->text) : QString();
    }
    // A text value in the character set a parameter of the message carries.
    QByteArray encodeParam(unsigned i, const QString& text, unsigned charSet) const;
    void buildInput(const QVector<Value>& values);
    void planParameter(unsigned i, const Value& v, unsigned textParamCharSet);
    void planText(unsigned i, const Value& v, unsigned textParamCharSet);
    void planInteger(unsigned i, const Value& v, int scale, unsigned textParamCharSet);
    void planTemporal(unsigned i, const Value& v, unsigned baseType, unsigned textParamCharSet);
    void buildInputMetadata();
    void writeInput(const QVector<Value>& values);
    bool nextMessage();
    bool fetchOpen(Row& row);
    bool fetchOpen(RowStore& store, qsizetype rows);
    // A fetch that fails cuts its result short: what it threw is raised again by every
    // fetch until the result is closed or run again, never taken for its end.
    template <typename Fetch> bool cutOnFailure(Fetch fetch);
    void decodeRow(Row& row);
    void decodeInto(RowStore& store, const unsigned char* buf);
    bool fetchHere(RowStore& store, qsizetype& n, qsizetype until);
    bool fetchOverlapped(RowStore& store, qsizetype rows, qsizetype n);
    template <typename Decode> bool takeAhead(qsizetype rows, Decode decode);
    // Blobs are read through the attachment while decoding: such a result is decoded
    // on the thread that fetches it.
    bool hasBlobs() const
    {
        return std::any_of(m_outCols.begin(), m_outCols.end(),
                           [](const detail::ColumnInfo& c) { return c.type == SQL_BLOB; });
    }
    QByteArray readBlob(ISC_QUAD id);
    ISC_QUAD writeBlob(const QByteArray& data);
    void closeBlob(Firebird::IBlob* blob);

    detail::TransactionImpl* m_tr;
    detail::ConnectionImpl* m_conn;
    QByteArray m_text; // the SQL as the engine gets it
    bool m_wlasnySilnika = false;
    Firebird::IStatement* m_stmt = nullptr;
    Firebird::IMessageMetadata* m_outMeta = nullptr;
    Firebird::IResultSet* m_cursor = nullptr;
    bool m_hasCursor = false;
    bool m_writes = false; // an insert, update, delete, procedure or DDL
    bool m_pendingRow = false;
    std::exception_ptr m_cut; // what stopped the open result before its end
    qint64 m_affected = 0;
    QVector<FieldDef> m_fields;
    std::vector<detail::ColumnInfo> m_outCols;
    std::vector<unsigned char> m_outBuf;
    // The rest of the result on the read-ahead thread, which alone calls the cursor until
    // it is joined: every use of the cursor or the statement's handles ends it first.
    struct Ahead {
        detail::Status st; // the thread's, read after the join
        detail::ReadAhead ring;
        Ahead(size_t message, Firebird::IResultSet* cursor)
            : ring(message, [this, cursor](unsigned char* m) {
                  const int r = cursor->fetchNext(&st, m);
                  return st.failed() ? -1 : r == Firebird::IStatus::RESULT_OK ? 1 : 0;
              })
        {
        }
    };
    std::unique_ptr<Ahead> m_ahead;

    std::vector<detail::ColumnInfo> m_inCols; // as the statement describes its parameters
    std::vector<InType> m_inTypes; // what the current input message carries
    Firebird::IMessageMetadata* m_inMeta = nullptr; // built for m_inTypes
    std::vector<unsigned> m_inOffsets, m_inNullOffsets;
    std::vector<unsigned char> m_inBuf;
    // How each parameter of the current run travels; kept between runs to spare the heap.
    enum class Enc { Null, Int64, Double, Date, Time, Timestamp, Bool, Text, Blob };
    std::vector<InType> m_runTypes;
    std::vector<Enc> m_runEnc;
    std::vector<std::int64_t> m_runInts;
    std::vector<QByteArray> m_runBytes;
};

} // namespace orven
