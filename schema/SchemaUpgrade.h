#pragma once
// Upgrade of the ORVEN schema from an older version to the one this program
// works with, one step per version. Usable without windows (installer, demo tool).
#include "platform/data/Firebird.h"
#include <QString>
#include <QStringList>
#include <optional>

namespace orven::schemat {

constexpr int kWersjaBazy = 16; // schema version this program works with
constexpr int kWersjaUdx = 17; // UDX engine number

// The first password of the built-in ADMIN account, kept as a setting
// ([RUN_APP] HasloAdministratora of the settings file); this is its default.
QString defaultAdminPassword();

// The legal basis printed above and below a payment demand (SPOLKI.PODSTAWA_PRAWNA_1
// and _2), as the upgrade gives every company that had none.
QString podstawaPrawnaGora();
QString podstawaPrawnaDol();

struct UpgradeOptions {
    QString adminPassword = defaultAdminPassword(); // hashed when user 1 is seeded
};

// One statement of a step; `existsCheck`, when set, is a select that returns a row
// when the object is there already, and the statement is then skipped, so that a
// step whose data part failed can run again.
struct UpgradeStatement {
    QString sql;
    QString existsCheck;
    Params params;
};

struct UpgradeStep {
    int version = 0;
    QVector<UpgradeStatement> firstPart;
    QVector<UpgradeStatement> dataPart; // empty for steps without one
};

// The statements of step `version` (2..16); nullopt for any other number.
std::optional<UpgradeStep> upgradeStep(int version, const UpgradeOptions& opt = {});

// The version of the first WERSJA_DB row (started on `tr` when needed).
int readSchemaVersion(Transaction& tr);

// Runs one step on `tr`, which it takes as its own: what `tr` held is rolled back
// and it starts afresh (the start-up's transaction holds only reads). The first part is
// committed, then the data part together with the new version; a step without a
// data part commits its first part with the version. On failure: rolls back,
// fills `error` with the engine's text and returns false; the version stays where
// the last commit left it, and a failed step is offered again.
// A number without a step does nothing and returns true.
bool runUpgradeStep(Transaction& tr, int version, QString* error, const UpgradeOptions& opt = {});

// Brings the database from `fromVersion` to kWersjaBazy, stopping at the first
// failing step; `failedStep` gets its number (0 when all went well).
bool upgradeDatabase(Transaction& tr, int fromVersion, QString* error, const UpgradeOptions& opt = {},
                     int* failedStep = nullptr);
bool upgradeDatabase(Connection& c, int fromVersion, QString* error, const UpgradeOptions& opt = {},
                     int* failedStep = nullptr);

// DOK_ROZEPNIJ_SPLATY of a database already at the program's version replaced by
// the one whose document state follows the value its flags make up (the same
// rule as SET_ROZLICZENIE_DOK); nothing happens when it is the current one.
// Commits on `tr`; run by the upgrade and at every start-up. Throws DbError.
void naprawRozepnijSplaty(Transaction& tr);

// The descending indexes on DOK through which GEN_NR_DOK walks down to a kind's
// highest number, as a new database has them, made where an older database lacks
// them or holds an older form under the same name. Each change is committed in a
// transaction of its own on `c`; run by the upgrade and at every start-up. Throws DbError.
void naprawIndeksyNumeracji(Connection& c);

// True when USERS.HASLO is wide enough for a password hash.
bool passwordColumnHoldsHash(Transaction& tr);

// The user's password stored as a fresh hash of `password`. Nothing is committed.
void storePassword(Transaction& tr, int idUser, const QString& password);

// A clear password, or a hash made at another cost, found at login replaced by a fresh
// hash, where the column can hold one and the row still holds `stored`; false when the
// column is too narrow. Nothing is committed.
bool replaceStoredPassword(Transaction& tr, int idUser, const QString& password, const QString& stored);

// The UDX registry row `idDefDb` given the ORVEN database's path where its path differs
// (a NULL too), committed in a unit of its own on the UDX_SYS connection. Its server,
// protocol, user and password stay as they are: one row cannot hold every workstation's
// address, and the program's analyses reach ORVEN with the workstation's own settings.
void updateUdxRegistry(Connection& udx, int idDefDb, const QString& path);

// USERS.HASLO widened to hold password hashes (a database converted by an older
// program kept clear passwords in 20 characters). Commits on `tr`.
void ensurePasswordColumn(Transaction& tr);

// Runs SQL text as it stands (procedure bodies carry their own :variables).
void execRaw(SqlSession& s, const QString& sql);

} // namespace orven::schemat
