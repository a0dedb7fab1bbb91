#include "Odsetki.h"
#include <cmath>

namespace orven::dokumenty {

namespace {

// 1/365 as the calculation has always used it, also in leap years.
constexpr long double kDzienRoku = 0.002739726027397260274L;

long double potega10(int n)
{
    long double p = 1.0L;
    for (int i = 0; i < n; ++i)
        p *= 10.0L;
    return p;
}

// The year's rate: the period starting in that year, else the latest period.
float stopaRoku(const StawkiOdsetek& s, int rok)
{
    const OkresStopyOdsetek* w = nullptr;
    for (const OkresStopyOdsetek& o : s.okresy) {
        if (o.rok == rok) {
            w = &o;
            break;
        }
    }
    if (!w && !s.okresy.isEmpty())
        w = &s.okresy.back();
    if (!w || !w->odsetki)
        return 0.0f;
    // The rate is held in single precision, as the stored calculation does: the
    // results depend on it (0.06 becomes 0.0599999986...).
    return static_cast<float>(static_cast<long double>(w->odsetki->units()) / 10000.0L * 0.01L);
}

} // namespace

Money ZaokraglijOdsetki(long double x, int cyfra)
{
    // Below the four decimals money keeps, the money rounding is the last one.
    const int c = cyfra < -Money::kScale ? -Money::kScale : cyfra;
    const long double y0 = c < 0 ? x * potega10(-c) : x / potega10(c);
    // Half to even, whatever rounding mode the process is in.
    long double y = std::floor(y0);
    const long double reszta = y0 - y;
    if (reszta > 0.5L || (reszta == 0.5L && std::fmod(y, 2.0L) != 0.0L))
        y += 1.0L;
    return Money::fromUnits(std::llroundl(y * potega10(c + Money::kScale)));
}

QVector<OkresOdsetek> OkresyOdsetek(const NaleznoscOdsetek& n, const StawkiOdsetek& s, Money kwota, const QDate& od,
                                    const QDate& doDnia)
{
    QVector<OkresOdsetek> okresy;
    if (!n.naliczac)
        return okresy;

    QDate start = od;
    Money podstawa = kwota;
    if (n.dataPoprzednichOdsetek) {
        start = *n.dataPoprzednichOdsetek;
        podstawa = n.kwotaPoprzednichOdsetek;
    }
    const QDate koniec = doDnia.addDays(-1);
    if (!start.isValid() || !koniec.isValid() || start >= koniec)
        return okresy;

    // Calendar years from the start's to the end's.
    for (int rok = start.year(); rok <= koniec.year(); ++rok) {
        OkresOdsetek o;
        o.dataOd = rok == start.year() ? start : QDate(rok, 1, 1);
        o.dataDo = rok == koniec.year() ? koniec : QDate(rok, 12, 31);
        o.rok = static_cast<quint16>(rok);
        o.podstawa = podstawa;
        o.stopa = stopaRoku(s, rok);
        okresy.push_back(o);
    }

    // Settlements: the base is the document's total less everything settled up to
    // each sub-period's first day, with a boundary at every settlement date inside.
    if (!n.rozliczenia.isEmpty()) {
        for (OkresOdsetek& o : okresy)
            o.podstawa = n.sumaDokumentu;
        Money rozliczono;
        for (const RozliczenieOdsetek& r : n.rozliczenia) {
            rozliczono += r.kwota;
            for (qsizetype i = 0; i < okresy.size(); ++i) {
                OkresOdsetek& o = okresy[i];
                if (o.dataOd < r.data && r.data <= o.dataDo) {
                    OkresOdsetek dalej = o;
                    dalej.dataOd = r.data;
                    o.dataDo = r.data.addDays(-1);
                    okresy.insert(i + 1, dalej);
                    break;
                }
            }
            for (OkresOdsetek& o : okresy)
                if (o.dataOd >= r.data)
                    o.podstawa = n.sumaDokumentu - rozliczono;
        }
    }

    // The day count is the difference of the two dates, one fewer than the
    // calendar days. The base goes through single precision and the product is
    // formed in extended precision, as the stored calculation does.
    for (OkresOdsetek& o : okresy) {
        const qint64 dni = o.dataOd.daysTo(o.dataDo);
        if (dni < 1) {
            o.odsetki = Money();
            continue;
        }
        const float podstawaF = static_cast<float>(static_cast<long double>(o.podstawa.units()) / 10000.0L);
        const long double x = static_cast<long double>(podstawaF) * static_cast<long double>(o.stopa) * kDzienRoku
            * static_cast<long double>(dni);
        o.odsetki = ZaokraglijOdsetki(x, s.zaokr);
    }
    return okresy;
}

Money LiczOdsetki(const NaleznoscOdsetek& n, const StawkiOdsetek& s, Money kwota, const QDate& od, const QDate& doDnia)
{
    Money suma;
    for (const OkresOdsetek& o : OkresyOdsetek(n, s, kwota, od, doDnia))
        suma += o.odsetki;
    return suma;
}

CzytnikOdsetek::CzytnikOdsetek(Transaction& trs) : m_tr(trs)
{
    // The kind's flag, or the carried-over document's kind's flag when BO_ID_ORYG
    // names an existing document; the receivable flag and the document's total.
    m_czy = std::make_unique<Query>(
        m_tr,
        QStringLiteral(
            "SELECT COALESCE(CASE WHEN o.ID_DOK IS NOT NULL THEN ot.CZY_NALICZAC_ODSETKI ELSE t.CZY_NALICZAC_ODSETKI END, 0) AS ODS_TAK, "
            "COALESCE(t.CZY_NALEZNOSC, 0) AS CZY_NALEZNOSC, "
            "CASE WHEN d.CZY_KWOTA = 1 THEN COALESCE(d.KWOTA, 0) ELSE 0 END + "
            "CASE WHEN d.CZY_KOSZTY_UPOMNIENIA = 1 THEN COALESCE(d.KOSZTY_UPOMNIENIA, 0) ELSE 0 END + "
            "CASE WHEN d.CZY_ODSETKI = 1 THEN COALESCE(d.ODSETKI, 0) ELSE 0 END AS KWOTA_DOK "
            "FROM DOK d JOIN DOK_TYPY t ON t.ID_DOK_TYP = d.ID_DOK_TYP "
            "LEFT JOIN DOK o ON o.ID_DOK = d.BO_ID_ORYG "
            "LEFT JOIN DOK_TYPY ot ON ot.ID_DOK_TYP = o.ID_DOK_TYP "
            "WHERE d.ID_DOK = :ID_DOK"));
    // The latest interest document charged on the receivable.
    m_daty = std::make_unique<Query>(
        m_tr,
        QStringLiteral("SELECT FIRST 1 ODS_KWOTA_DO_ROZL, DATA_DOK FROM DOK WHERE ODS_ID_DOK = :ID_DOK "
                       "ORDER BY DATA_DOK DESC, ID_DOK DESC"));
    m_okresy = std::make_unique<Query>(
        m_tr,
        QStringLiteral("SELECT EXTRACT(YEAR FROM o.DATA_OD) AS ROK, o.DATA_OD, o.DATA_DO, so.ODSETKI, s.ZAOKR_ODS "
                       "FROM DOK_OKRES o "
                       "LEFT JOIN SPOLKI_OKR so ON so.ID_OKRES = o.ID_OKRES AND so.ID_SPOLKI = :ID_SPOLKI "
                       "LEFT JOIN SPOLKI s ON s.ID_SPOLKI = :ID_SPOLKI "
                       "ORDER BY o.DATA_OD, o.ID_OKRES"));
    m_roz = std::make_unique<Query>(
        m_tr,
        QStringLiteral(
            "SELECT DATA, SUM(KWOTA) AS KWOTA FROM ROZRACHUNKI WHERE ID_NAL = :ID_DOK GROUP BY DATA ORDER BY DATA"));
}

CzytnikOdsetek::~CzytnikOdsetek() = default;

NaleznoscOdsetek CzytnikOdsetek::naleznosc(int idDok)
{
    NaleznoscOdsetek n;
    m_czy->bind(QStringLiteral("ID_DOK"), idDok);
    if (m_czy->fetchOne().isEmpty() || m_czy->value(QStringLiteral("ODS_TAK")).toInt() != 1)
        return n;
    n.naliczac = true;
    const bool naleznosc = m_czy->value(QStringLiteral("CZY_NALEZNOSC")).toInt() == 1;
    n.sumaDokumentu = m_czy->value(QStringLiteral("KWOTA_DOK")).toMoney();

    m_daty->bind(QStringLiteral("ID_DOK"), idDok);
    if (!m_daty->fetchOne().isEmpty()) {
        n.kwotaPoprzednichOdsetek = m_daty->value(QStringLiteral("ODS_KWOTA_DO_ROZL")).toMoney();
        n.dataPoprzednichOdsetek = m_daty->value(QStringLiteral("DATA_DOK")).toDate();
    }
    if (naleznosc) {
        m_roz->bind(QStringLiteral("ID_DOK"), idDok);
        const ResultSet rs = m_roz->fetchAll();
        const int iData = rs.column(QStringLiteral("DATA")), iKwota = rs.column(QStringLiteral("KWOTA"));
        for (const Row& row : rs.rows)
            n.rozliczenia.push_back({row.value(iData).toDate(), row.value(iKwota).toMoney()});
    }
    return n;
}

StawkiOdsetek CzytnikOdsetek::stawki(int idSpolki)
{
    StawkiOdsetek s;
    m_okresy->bind(QStringLiteral("ID_SPOLKI"), idSpolki);
    const ResultSet rs = m_okresy->fetchAll();
    const int iRok = rs.column(QStringLiteral("ROK")), iOd = rs.column(QStringLiteral("DATA_OD"));
    const int iDo = rs.column(QStringLiteral("DATA_DO")), iOdsetki = rs.column(QStringLiteral("ODSETKI"));
    for (const Row& row : rs.rows) {
        OkresStopyOdsetek o;
        o.rok = row.value(iRok).toInt();
        o.dataOd = row.value(iOd).toDate();
        o.dataDo = row.value(iDo).toDate();
        if (!row.value(iOdsetki).isNull())
            o.odsetki = row.value(iOdsetki).toMoney();
        s.okresy.push_back(o);
    }
    if (!rs.rows.isEmpty())
        s.zaokr = rs.rows.front().value(rs.column(QStringLiteral("ZAOKR_ODS"))).toInt();
    return s;
}

Money LiczOdsetki(int idDok, int idSpolki, Money kwota, const QDate& od, const QDate& doDnia, Transaction& trs)
{
    CzytnikOdsetek c(trs);
    const NaleznoscOdsetek n = c.naleznosc(idDok);
    if (!n.naliczac)
        return Money();
    return LiczOdsetki(n, c.stawki(idSpolki), kwota, od, doDnia);
}

} // namespace orven::dokumenty
