// The SQL script splitter (SET TERM, comments, quoted texts) and the :NAME parameter scanner.
#include "FuzzInput.h"
#include "platform/data/Firebird.h"
#include "platform/data/Sql.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = orven::test::text(data, size);
    for (const QString& statement : orven::splitScript(text)) {
        try {
            (void)orven::parseNamedParams(statement);
        } catch (const orven::DbError&) {
        }
    }
    try {
        (void)orven::parseNamedParams(text);
    } catch (const orven::DbError&) {
    }
    return 0;
}
