/*
 * The window-free rules behind the configuration window. pola holds the edit texts: zaladuj fills
 * it from a SystemSettings file, and ustawienia builds a SystemSettings back from it for zapisz.
 * polaczenie chooses the path, server and login for one of the three databases, and both the tests
 * and the registry row use that one result. PolaczenieSprawdzone is set only by a passed ORVEN
 * test, is cleared by zaladuj and zmianaPol, and must be set before aktualizujRejestr reads DEF_DB
 * through the UdxSys connection and rewrites the chosen row.
 */
#include "KonfiguracjaPolaczen.h"

#include "platform/ui/Messages.h"

using namespace orven::ini;
using namespace orven::ui;
using namespace orven::wspolne;

namespace orven::konfiguracja {

using ui::DlgType;

namespace {

QString nazwaBazy(Baza b)
{
    switch (b) {
    case Baza::Orven: return QStringLiteral("ORVEN");
    case Baza::UdxSys: return QStringLiteral("UDX_SYS");
    case Baza::UdxWyn: return QStringLiteral("UDX_WYN");
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

QString bladPolaczenia(Baza b, const QString& tresc)
{
    return QStringLiteral("Błąd połączenia z bazą ") + nazwaBazy(b) + QStringLiteral(".\nTreść:\n ") + tresc;
}

ServerSection sekcja(const QString& serwer, const QString& prot, const QString& user, const QString& haslo)
{
    ServerSection s;
    s.serwer = serwer;
    s.protocol = prot;
    s.userName = user;
    s.password = haslo;
    return s;
}

} // namespace

KonfiguracjaPolaczen::KonfiguracjaPolaczen() = default;
KonfiguracjaPolaczen::~KonfiguracjaPolaczen() = default;

// Reading into a local first means a failed load leaves pola, PlikUstawien and the stored admin
// password and timeout unchanged.
bool KonfiguracjaPolaczen::zaladuj(const QString& path)
{
    SystemSettings s;
    try {
        s = SystemSettings::load(path, SettingsReader::ConfigProgram);
    } catch (const IniError& e) {
        ui::MessageDlg(QStringLiteral("Błąd odczytu pliku ustawień.\nTreść:\n ") + e.text(), DlgType::Error, {ui::Ok});
        return false;
    }
    PlikUstawien = path;
    Pola p;
    // Any stored value other than 1 means separate servers.
    p.wspolny = s.wspolnySerwer == 1;
    p.wspSerwer = s.wspolny.serwer;
    p.wspProt = s.wspolny.protocol;
    p.wspUser = s.wspolny.userName;
    p.wspHaslo = s.wspolny.password;
    p.qebSer = s.orven.serwer;
    p.qebProt = s.orven.protocol;
    p.qebUser = s.orven.userName;
    p.qebPass = s.orven.password;
    p.qebBaza = s.databaseOrven;
    p.udxSer = s.udx.serwer;
    p.udxProt = s.udx.protocol;
    p.udxUser = s.udx.userName;
    p.udxPass = s.udx.password;
    p.udxBazaSys = s.databaseSys;
    p.udxBazaWyn = s.databaseWyn;
    p.idBazy = QString::number(s.idBazaOrvenUdx);
    p.prgUser = s.uzytkownik;
    p.prgPass = s.haslo;
    pola = p;
    hasloAdministratora = s.adminPassword;
    limitCzasuPolaczenia = s.limitCzasuPolaczenia;
    // The loaded values were never tested, so an earlier ORVEN test no longer counts.
    PolaczenieSprawdzone = false;
    return true;
}

SystemSettings KonfiguracjaPolaczen::ustawienia() const
{
    SystemSettings s;
    bool ok = false;
    // The text is trimmed and read in base 10, so " 12 " gives 12. "", "2a" or a value too big for
    // int make ok false and throw before anything is written.
    s.idBazaOrvenUdx = pola.idBazy.trimmed().toInt(&ok, 10);
    if (!ok)
        throw IniError(QStringLiteral("Identyfikator bazy ORVEN \"%1\" nie jest liczbą całkowitą.").arg(pola.idBazy));
    s.wspolnySerwer = pola.wspolny ? 1 : 0;
    s.wspolny = sekcja(pola.wspSerwer, pola.wspProt, pola.wspUser, pola.wspHaslo);
    s.orven = sekcja(pola.qebSer, pola.qebProt, pola.qebUser, pola.qebPass);
    s.databaseOrven = pola.qebBaza;
    s.udx = sekcja(pola.udxSer, pola.udxProt, pola.udxUser, pola.udxPass);
    s.databaseSys = pola.udxBazaSys;
    s.databaseWyn = pola.udxBazaWyn;
    s.uzytkownik = pola.prgUser;
    s.haslo = pola.prgPass;
    return s;
}

bool KonfiguracjaPolaczen::zapisz()
{
    // Answering No returns false and shows no further message.
    if (ui::MessageDlg(QStringLiteral("Czy zapisać ustawienia do pliku?\nPlik: ") + PlikUstawien, DlgType::Confirmation,
                       {ui::Yes, ui::No})
        != ui::Yes)
        return false;
    try {
        // Every value is checked before the file is touched, and the file is replaced
        // whole: a bad database id leaves it as it was.
        ustawienia().save(PlikUstawien);
    } catch (const IniError& e) {
        ui::MessageDlg(QStringLiteral("Błąd zapisu do pliku ustawień.\nTreść:\n ") + e.text(), DlgType::Error,
                       {ui::Ok});
        return false;
    }
    ui::ShowMessage(QStringLiteral("Dane zostały zapisane."));
    return true;
}

DbSettings KonfiguracjaPolaczen::polaczenie(Baza b) const
{
    DbSettings d;
    switch (b) {
    case Baza::Orven: d.baza = pola.qebBaza; break;
    case Baza::UdxSys: d.baza = pola.udxBazaSys; break;
    case Baza::UdxWyn: d.baza = pola.udxBazaWyn; break;
    }
    // With the shared server, all three databases use the common login and only the file path
    // differs. Otherwise ORVEN uses its own fields, and UDX_SYS and UDX_WYN share the UDX fields.
    // Example: unshared, UdxWyn gives udxSer and udxBazaWyn.
    if (pola.wspolny) {
        d.uzytkownik = pola.wspUser;
        d.haslo = pola.wspHaslo;
        d.protokol = pola.wspProt;
        d.serwer = pola.wspSerwer;
    } else if (b == Baza::Orven) {
        d.uzytkownik = pola.qebUser;
        d.haslo = pola.qebPass;
        d.protokol = pola.qebProt;
        d.serwer = pola.qebSer;
    } else {
        d.uzytkownik = pola.udxUser;
        d.haslo = pola.udxPass;
        d.protokol = pola.udxProt;
        d.serwer = pola.udxSer;
    }
    // The admin-password fallback is applied last, so the tests and the registry row get the same
    // credentials.
    return d.withAdminFallback(hasloAdministratora);
}

QStringList KonfiguracjaPolaczen::parametry(Baza b) const
{
    return connectionList(polaczenie(b), ListOrder::ConfigProgram);
}

bool KonfiguracjaPolaczen::testuj(Baza b)
{
    // The previous test connection is dropped before the attempt, so after a failed test none
    // stays open.
    con_db.reset();
    try {
        auto c = std::make_unique<Connection>();
        ConnectionParams p = ConnectionParams::fromList(parametry(b));
        p.connectTimeoutSeconds = limitCzasuPolaczenia;
        c->open(p);
        // Stored only after open succeeds, so con_db never holds a connection that failed to open.
        con_db = std::move(c);
    } catch (const DbError& e) {
        ui::MessageDlg(bladPolaczenia(b, e.text()), DlgType::Error, {ui::Ok});
        return false;
    } catch (const std::exception& e) {
        ui::MessageDlg(bladPolaczenia(b, QString::fromUtf8(e.what())), DlgType::Error, {ui::Ok});
        return false;
    }
    ui::ShowMessage(QStringLiteral("Połączenie zostało nawiązane."));
    // The UDX tests do not touch the flag, and a failed ORVEN test leaves it as it was.
    if (b == Baza::Orven)
        PolaczenieSprawdzone = true;
    return true;
}

bool KonfiguracjaPolaczen::polaczenieTestoweOtwarte() const { return con_db && con_db->isOpen(); }

DbSettings KonfiguracjaPolaczen::wierszOrven() const
{
    // The registry row gets exactly what the ORVEN test connects with.
    return polaczenie(Baza::Orven);
}

// The column order is what aktualizujRejestr reads by index into WierszRejestru: id, name, server,
// protocol, file. Only active rows with driver 'IB' are listed.
QString KonfiguracjaPolaczen::sqlListyRejestru()
{
    return QStringLiteral("select d.ID_DEF_DB as \"ID\", d.NAZWA as \"Nazwa bazy\", d.DB_SERVER as \"Serwer\", "
                          "d.DB_PROTOCOL as \"Protokól\", d.DB_NAME as \"Plik bazy danych\" "
                          "from DEF_DB d where d.aktywna = 1 and d.db_driver_id = 'IB'");
}

bool KonfiguracjaPolaczen::aktualizujRejestr(const WyborWiersza& wybierz)
{
    if (!PolaczenieSprawdzone) {
        ui::MessageDlg(QStringLiteral("Należy przeprowadzić test połączenia z bazą ORVEN."), DlgType::Error, {ui::Ok});
        return false;
    }
    // The registry lives in UDX_SYS, so it is reached with that test's parameters and the loaded
    // timeout.
    ConnectionParams params = ConnectionParams::fromList(parametry(Baza::UdxSys));
    params.connectTimeoutSeconds = limitCzasuPolaczenia;
    // Computed before connecting, so the row gets exactly the values of the ORVEN test that set
    // the flag.
    const DbSettings wiersz = wierszOrven();
    try {
        Connection con_an;
        con_an.open(params);
        QList<WierszRejestru> wiersze;
        {
            Transaction tr(con_an);
            tr.start();
            Query q_def_db(tr, sqlListyRejestru());
            const ResultSet rs = q_def_db.fetchAll();
            for (const Row& r : rs.rows)
                wiersze.append({r.value(0), r.value(1).toString(), r.value(2).toString(), r.value(3).toString(),
                                r.value(4).toString()});
            // The inner block ends the read transaction before the choice dialog runs, but the
            // connection stays open for the update.
            tr.commit();
        }
        const std::optional<int> wybor = wybierz(wiersze);
        if (!wybor)
            return false;
        // An index of -1 or out of range gives an empty name and a null id. The update is then
        // skipped and reported as not found.
        const bool jest = *wybor >= 0 && *wybor < wiersze.size();
        const QString nazwa = jest ? wiersze[*wybor].nazwa : QString();
        const Value id = jest ? wiersze[*wybor].id : Value();
        if (ui::MessageDlg(QStringLiteral("Czy rozpocząć aktualizację definicji bazy danych ORVEN w systemie UDX?\n\n"
                                          "Nazwa bazy do aktualizacji: ")
                               + nazwa
                               + QStringLiteral("\n\nPo wybraniu opcji Yes nastąpi zmiana parametrów połączeń do bazy "
                                                "ORVEN w systemie UDX."),
                           DlgType::Confirmation, {ui::Yes, ui::No})
            != ui::Yes)
            return false;
        Transaction trn_an(con_an);
        trn_an.start();
        qint64 zmienione = 0;
        if (!id.isNull()) {
            Query upd(trn_an,
                      QStringLiteral(
                          "update DEF_DB set DB_SERVER = :DB_SERVER, DB_NAME = :DB_NAME, DB_PROTOCOL = :DB_PROTOCOL, "
                          "DB_USER = :DB_USER, DB_PASS = :DB_PASS where ID_DEF_DB = :ID_DEF_DB"));
            upd.bind("DB_SERVER", wiersz.serwer)
                .bind("DB_NAME", wiersz.baza)
                .bind("DB_PROTOCOL", wiersz.protokol)
                .bind("DB_USER", wiersz.uzytkownik)
                .bind("DB_PASS", wiersz.haslo)
                .bind("ID_DEF_DB", id);
            // exec returns the number of rows changed, which is 0 when no row has that ID.
            zmienione = upd.exec();
        }
        // Nothing was changed, so the transaction is rolled back and the (possibly empty) id is
        // reported.
        if (zmienione == 0) {
            trn_an.rollback();
            ui::MessageDlg(QStringLiteral("Podana baza o ID = ") + id.toString()
                               + QStringLiteral(" nie została znaleziona."),
                           DlgType::Error, {ui::Ok});
            return false;
        }
        trn_an.commit();
        return true;
    } catch (const DbError& e) {
        // The transaction rolls back as it goes out of scope; the connection closes with it.
        ui::MessageDlg(bladPolaczenia(Baza::UdxSys, e.text()), DlgType::Error, {ui::Ok});
    } catch (const std::exception& e) {
        // Errors that are not DbError are reported the same way, under the UDX_SYS name.
        ui::MessageDlg(bladPolaczenia(Baza::UdxSys, QString::fromUtf8(e.what())), DlgType::Error, {ui::Ok});
    }
    return false;
}

} // namespace orven::konfiguracja
